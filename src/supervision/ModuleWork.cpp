#include "supervision/ModuleWork.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "func/time_text.h"
#include "log/PrintLog.h"
#include "storage/DataBase.h"

ModuleWork::ModuleWork(DataBase* db, PrintLog* log, const ModuleTypes& types) : log(log), db(db), types_(&types) {
    read();
    db->getOrganization(organizations);
}

void ModuleWork::read() {
    db->readModule(modules);
    for (const module_data& m : modules) {
        std::cout << (std::to_string(m.source) + " " + std::to_string(m.broadcasting_period) + " " +
                      std::to_string(m.gateway_id) + " " + " " + m.utc + " " + m.organization_alias + "\n");
    }
}

int64_t ModuleWork::deciding_source(const std::function<bool(const module_data&)>& belongs) const {
    std::optional<int64_t> own;
    std::optional<int64_t> plant;
    for (const module_data& m : modules) {
        plant = std::min(plant.value_or(m.source), m.source);
        if (belongs(m)) own = std::min(own.value_or(m.source), m.source);
    }
    return own.value_or(plant.value_or(0));
}

bool ModuleWork::owns_gateway(int gateway_id) const {
    if (!owns_source_) return true;
    return owns(deciding_source([gateway_id](const module_data& m) { return m.gateway_id == gateway_id; }));
}

bool ModuleWork::owns_organization(const std::string& alias) const {
    if (!owns_source_) return true;
    return owns(deciding_source([&alias](const module_data& m) { return m.organization_alias == alias; }));
}

std::vector<std::pair<int, int>> ModuleWork::readChannelControlPoint(long source) {
    return db->read_module_links(source);
}

int ModuleWork::count_recent_packets(const module_data& module, int64_t minutes) {
    // The module's clock: UTC when its data are stamped in UTC, else its
    // organization's offset (empty: local time).
    const std::string now = time_now(2, module.data_in_utc_0 ? "+0:00" : module.utc);
    return db->count_recent_packets(module.source, now, minutes);
}

Notice ModuleWork::module_notice(const module_data& module, int status) {
    Notice n;
    n.source = module.source;
    n.time = time_now(2, "+0:00");
    n.status = status;
    n.level = kConnectionMessageType;
    n.organization_alias = module.organization_alias;
    return n;
}

void ModuleWork::raise_module_lost(const module_data& module, const std::vector<std::pair<int, int>>& links) {
    Notice lost = module_notice(module, 0);
    for (const auto& [channel, control_point] : links) {
        lost.channel = channel;
        lost.control_point = control_point;
        db->raise(message_code::kModuleLost, lost);
    }
}

void ModuleWork::raise_module_restored(const module_data& module, const std::vector<std::pair<int, int>>& links) {
    Notice restored = module_notice(module, 1);
    for (const auto& [channel, control_point] : links) {
        restored.channel = channel;
        restored.control_point = control_point;
        db->raise(message_code::kModuleRestored, restored);
        db->close(message_code::kModuleLost, restored);
    }
}

void ModuleWork::setConnectionStatusModule(long source, int status) {
    for (const module_data& m : modules) {
        if (m.source != source) continue;
        if (status == 1) raise_module_restored(m, readChannelControlPoint(source));
        module_states_[source] = 0;
        mark_module_connected(m);
    }
}

void ModuleWork::mark_module_connected(const module_data& module) {
    db->setConnectionStatus("MODULE", module.id, 0);
    log->print("restoration of communication with the module: " + std::to_string(module.source) + "\n");
}

void ModuleWork::recover_lost_module(long source) {
    const int state = module_state(source);
    if (state > 0) setConnectionStatusModule(source, state);
}

int ModuleWork::module_state(long source) const {
    const auto held = module_states_.find(source);
    return held == module_states_.end() ? 0 : held->second;
}

std::optional<int> ModuleWork::organization_status(const std::string& alias) const {
    const auto found = organizations.find(alias);
    if (found == organizations.end()) return std::nullopt;
    return found->second;
}
