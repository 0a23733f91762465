#include "supervision/equipment_status.h"

#include <string>

#include "log/PrintLog.h"
#include "storage/notification_store.h"
#include "storage/status_store.h"

void calculateStatus(Aggregate& aggregate, StatusStore& statuses, NotificationStore& notices) {
    double sum = 0.0;
    int count = 0;
    int max_point = 0;
    for (const auto& [point, kz] : aggregate.control_point_kz) {
        float stored = 0.0f;
        statuses.readStatusElement(point, stored);
        const double weighted = static_cast<double>(stored * kz);
        if (weighted > aggregate.status_max) {
            aggregate.status_max = weighted;
            max_point = point;
        }
        if (static_cast<double>(stored) > 0.01) {
            sum += weighted;
            ++count;
        }
    }
    aggregate.status = count != 0 ? sum / count : 1.0;

    const double judged = aggregate.status_type == 2 ? aggregate.status_max : aggregate.status;
    int message_type = 0;
    if (judged >= 2.5)
        message_type = 3;
    else if (judged >= 1.5)
        message_type = 2;
    if (message_type != 0) {
        Notice raised;
        raised.time = aggregate.date;
        raised.level = message_type;
        raised.additional_info = aggregate.name;
        raised.organization_alias = aggregate.organization_alias;
        raised.control_point = max_point;
        notices.raise(message_code::kEquipmentStatus, raised);
    }
}

void writeStatus(const Aggregate& aggregate, StatusStore& statuses, PrintLog& log) {
    statuses.writeStatusStatusAggregate(static_cast<float>(aggregate.status), aggregate.id, aggregate.date);
    log.print("write status aggregate: " + std::to_string(aggregate.status) + "\n");
}
