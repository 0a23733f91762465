#include "pipeline/Aggregate.h"

#include <algorithm>

#include "storage/DataBase.h"
#include "PrintLog.h"

Aggregate::Aggregate(DataBase* db, long source, PrintLog* log, std::string date, DataCache* cache)
    : db(db), source(source), log(log), cache(cache), date(std::move(date)) {
    readAggregate();
}

void Aggregate::readAggregate() {
    db->readChannel(source, channels);
    if (channels.empty()) {
        log->print("no channels for module " + std::to_string(source) + "\n");
        no_channels = true;
        return;
    }

    const auto linked = std::find_if(channels.begin(), channels.end(),
                                     [](const channel& c) { return c.control_point_id != 0 && c.active; });
    const int point = linked == channels.end() ? 0 : linked->control_point_id;
    int node_id = 0;
    db->readAggregate(point, id, node_id, type_aggregate_id, type_equipment_id, status_type, rul_days, trend_start,
                      name, organization_alias);
    if (id == 0) return;

    db->readControlPoint(id, control_point_kz);
    for (const auto& c : channels) {
        if (!c.active) continue;
        control_point p;
        p.id = c.control_point_id;
        if (type_equipment_id != 8 && type_equipment_id != 11) readLinks(p);
        const auto listed = std::find_if(control_points.begin(), control_points.end(),
                                         [&](const control_point& q) { return q.id == c.control_point_id; });
        if (listed != control_points.end()) {
            listed->channel_ids.push_back(c.id);
        } else if (p.id != 0) {
            p.channel_ids = {c.id};
            control_points.push_back(p);
        }
    }
}

void Aggregate::readLinks(control_point& point) {
    const std::string id_text = std::to_string(point.id);
    std::vector<std::vector<int>> rows;
    db->getValue("SELECT motor_id FROM control_point_motor WHERE control_point_id = " + id_text, rows);
    if (!rows.empty() && !rows.front().empty()) point.motor_id = rows.front().front();

    rows.clear();
    db->getValue("SELECT bearing_id FROM control_point_bearing WHERE control_point_id = " + id_text, rows);
    for (const auto& row : rows)
        if (!row.empty()) point.bearing_ids.push_back(row.front());
}

void Aggregate::calculateStatus() {
    double sum = 0.0;
    int count = 0;
    int max_point = 0;
    for (const auto& [point, kz] : control_point_kz) {
        float stored = 0.0f;
        db->readStatusElement(point, stored);
        const double weighted = static_cast<double>(stored * kz);
        if (weighted > status_max) {
            status_max = weighted;
            max_point = point;
        }
        if (static_cast<double>(stored) > 0.01) {
            sum += weighted;
            ++count;
        }
    }
    status = count != 0 ? sum / count : 1.0;

    const double judged = status_type == 2 ? status_max : status;
    int message_type = 0;
    if (judged >= 2.5)
        message_type = 3;
    else if (judged >= 1.5)
        message_type = 2;
    if (message_type != 0)
        db->notificationSystemSave("30", 0, date, 0, 0, name, message_type, organization_alias, 0, max_point);
}

void Aggregate::writeStatus() {
    db->writeStatusStatusAggregate(static_cast<float>(status), id, date);
    log->print("write status aggregate: " + std::to_string(status) + "\n");
}
