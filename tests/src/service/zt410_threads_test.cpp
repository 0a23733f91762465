// The main loop and a recalculation worker running the zt410 module of type
// 10 at once, each on its own thread, give the values of a serial run.
#include <string>

#include <gtest/gtest.h>

#include "src/adapters/zt410_rows.h"
#include "support/loop_and_worker.h"
#include "support/plant_fixture.h"
#include "support/service_plant.h"

namespace {

using namespace zt410_rows;

class Zt410Threads : public LoopAndWorker {
protected:
    Zt410Threads() {
        load_plant_fixture(db);
        db.exec(kZt410Plant);
        db.exec(kShownMotor);
        // Four equal vibration records of the type 10 source.
        for (int id = 2; id <= 5; ++id) {
            db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES (" +
                    std::to_string(id) + ", 4010, 10, 9, " + ServicePlant::hoursAgo(1 - id / 100.0) + ", 0)");
            insert_rows(db, id, Iis3dwbRecord{});
        }
    }
};

}  // namespace

TEST_F(Zt410Threads, MainLoopAndWorkerAtOnceGiveTheSerialValues) {
    expectSerialValuesAtOnce(4010, 3);  // FREAL, FRM, SPEED
}
