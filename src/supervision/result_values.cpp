#include "supervision/result_values.h"

#include "log/PrintLog.h"
#include "storage/notification_store.h"
#include "storage/result_store.h"

void store_result_values(ResultStore& results, NotificationStore& notices, PrintLog& log,
                         const std::string& organization_alias, const calc_result& result, bool check) {
    if (results.writeResultBase(organization_alias, result, check)) return;
    log.print("error duplicate data\n");
    notices.notificationSystemSave("27", result.source, result.receipt_date, 0, 0, "", 2, organization_alias,
                                   result.channel, result.control_point);
}
