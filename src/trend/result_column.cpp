#include "trend/result_column.h"

#include <string>

#include "storage/DataBase.h"
#include "storage/unit_of_work.h"

namespace {

const char* column_name(ResultColumn column) {
    switch (column) {
        case ResultColumn::middle: return "middle";
        case ResultColumn::trend: return "trend";
        case ResultColumn::monotone: return "monotone";
    }
    return "middle";
}

}  // namespace

void write_result_column(DataBase* db, ResultColumn column, const std::vector<result_temp>& rows) {
    if (rows.empty()) return;
    UnitOfWork work(db);
    // Rows a failed job of the same transaction left behind must not join.
    db->writeData("TRUNCATE TABLE result_temp");
    const std::string ids = db->writeResultTmp(rows);
    db->writeData(std::string("UPDATE RESULT_BASE SET ") + column_name(column) +
                  "=result_temp.value FROM result_temp WHERE result_base.visualization_id IN (" + ids +
                  ") AND result_base.visualization_id=result_temp.v_id AND "
                  "result_base.receipt_date=result_temp.receipt_date");
    work.commit();
}
