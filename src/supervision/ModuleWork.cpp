#include "supervision/ModuleWork.h"

#include <iostream>

#include "storage/DataBase.h"
#include "PrintLog.h"
#include "func/time_text.h"

namespace {

bool isLink(const std::vector<int>& row) { return row.size() == 2; }

}  // namespace

ModuleWork::ModuleWork(DataBase* db, PrintLog* log) : log(log), db(db) {
    read();
    db->getOrganization(organizations);
}

void ModuleWork::read() {
    db->readModule(modules);
    for (const module_data& m : modules) {
        std::cout << (std::to_string(m.source) + " " + std::to_string(m.broadcasting_period) + " " +
                      std::to_string(m.gateway_id) + " " + " " + m.utc + " " +
                      m.organization_alias + "\n");
    }
}

std::vector<std::vector<int>> ModuleWork::readChannelControlPoint(long source) {
    std::vector<std::vector<int>> rows;
    db->getValue(
        "SELECT channel_id, control_point_id FROM module JOIN channel c on module.source = "
        "c.source JOIN channel_contol_point ccp on c.id = ccp.channel_id JOIN control_point cp on "
        "ccp.control_point_id = cp.id WHERE c.source = " +
            std::to_string(source) + " and ccp.active",
        rows);
    return rows;
}

int ModuleWork::countRecentPackets(const module_data& module, int64_t minutes) {
    // The module's clock: UTC when its data are stamped in UTC, else its
    // organization's offset (empty: local time).
    const std::string now = time_now(2, module.data_in_utc_0 ? "+0:00" : module.utc);
    return db->getValueInt("SELECT COUNT(*) FROM PARAM_INFO WHERE SOURCE = " +
                           std::to_string(module.source) + " AND RECEIPT_DATE >= (TO_TIMESTAMP('" +
                           now + "','yy-mm-dd hh24:mi:ss') - INTERVAL '" +
                           std::to_string(minutes) + "' MINUTE)");
}

void ModuleWork::raiseModuleLost(const module_data& module,
                                 const std::vector<std::vector<int>>& links) {
    const std::string now = time_now(2, "+0:00");
    for (const std::vector<int>& link : links) {
        if (!isLink(link)) continue;
        db->notificationSystemSave("1", module.source, now, 0, 0, "", kConnectionMessageType,
                                   module.organization_alias, link[0], link[1]);
    }
}

void ModuleWork::raiseModuleRestored(const module_data& module,
                                     const std::vector<std::vector<int>>& links) {
    const std::string now = time_now(2, "+0:00");
    for (const std::vector<int>& link : links) {
        if (!isLink(link)) continue;
        db->notificationSystemSave("8", module.source, now, 1, 0, "", kConnectionMessageType,
                                   module.organization_alias, link[0], link[1]);
        db->setNotificationStatus("1", module.source, now, 1, 0, kConnectionMessageType,
                                  module.organization_alias, link[0], link[1]);
    }
}

void ModuleWork::setConnectionStatusModule(long source, int status) {
    for (const module_data& m : modules) {
        if (m.source != source) continue;
        if (status == 1) raiseModuleRestored(m, readChannelControlPoint(source));
        moduleState[source] = 0;
        markModuleConnected(m);
    }
}

void ModuleWork::markModuleConnected(const module_data& module) {
    db->setConnectionStatus("MODULE", module.id, 0);
    log->print("restoration of communication with the module: " + std::to_string(module.source) +
               "\n");
}
