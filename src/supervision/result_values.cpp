#include "supervision/result_values.h"

#include "log/PrintLog.h"
#include "storage/notification_store.h"
#include "storage/result_store.h"

void store_result_values(ResultStore& results, NotificationStore& notices, PrintLog& log,
                         const std::string& organization_alias, const calc_result& result, bool check) {
    if (results.writeResultBase(organization_alias, result, check)) return;
    log.print("error duplicate data\n");
    notice raised;
    raised.source = result.source;
    raised.time = result.receipt_date;
    raised.level = 2;
    raised.organization_alias = organization_alias;
    raised.channel = result.channel;
    raised.control_point = result.control_point;
    notices.raise(message_code::kDuplicateResult, raised);
}
