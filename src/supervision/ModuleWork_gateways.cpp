// The gateway pass of the connectivity supervision.
#include <cstdint>

#include "func/time_text.h"
#include "log/PrintLog.h"
#include "storage/DataBase.h"
#include "supervision/ModuleWork.h"

namespace {

constexpr const char* kTimeFormat = "%Y-%m-%d %H:%M:%S";
// A synchronisation time further back than this is missing or implausible.
constexpr int64_t kImplausibleAge = 946000000;
constexpr int kOrganizationMessageType = 5;

Notice organization_notice(const std::string& alias, const std::string& time, int status) {
    Notice n;
    n.time = time;
    n.status = status;
    n.level = kOrganizationMessageType;
    n.organization_alias = alias;
    return n;
}

}  // namespace

Notice ModuleWork::gateway_notice(const gateway& g, const std::string& time, int status) {
    Notice n;
    n.gateway = g.id;
    n.time = time;
    n.status = status;
    n.level = kConnectionMessageType;
    n.organization_alias = g.organization_alias;
    return n;
}

void ModuleWork::analyze_gateway() {
    judge_sync_gateways();
    judge_organizations();
    judge_data_gateways();
}

void ModuleWork::judge_sync_gateways() {
    gateways_sync.clear();
    db->getGateway(1, gateways_sync);
    const int64_t now = stringToSec(time_now(2), kTimeFormat);
    for (const gateway& g : gateways_sync) {
        if (!owns_gateway(g.id)) continue;
        const int64_t age = now - stringToSec(g.sync_time, kTimeFormat);
        if (age > kImplausibleAge) {
            db->raise(message_code::kGatewayTimeImplausible, gateway_notice(g, time_now(1, "+0:00"), 1));
        } else if (age > kGatewayTimeout) {
            gateway_lost_notice(g);
        } else if (g.connection_status == 1) {
            gateway_restored_notice(g);
        }
        // The records keep the status as read: the organizations below are
        // judged on it, and the changes are read back at the next pass.
    }
}

void ModuleWork::judge_organizations() {
    for (auto& [alias, status] : organizations) {
        if (!owns_organization(alias)) continue;
        int gateways = 0;
        int lost = 0;
        for (const gateway& g : gateways_sync) {
            if (g.organization_alias != alias) continue;
            ++gateways;
            if (g.connection_status == 1) ++lost;
        }
        if (gateways == 0) continue;
        const std::string now = time_now(1, "+0:00");
        if (lost == gateways) {
            db->setConnectionStatusOrganization(alias, 1);
            status = 1;
            db->raise(message_code::kOrganizationLost, organization_notice(alias, now, 0));
        } else if (status == 1) {
            const Notice restored = organization_notice(alias, now, 1);
            db->raise(message_code::kOrganizationRestored, restored);
            db->close(message_code::kOrganizationLost, restored);
            db->setConnectionStatusOrganization(alias, 0);
            status = 0;
        }
    }
}

void ModuleWork::judge_data_gateways() {
    gateways_data.clear();
    db->getGateway(2, gateways_data);
    for (gateway& g : gateways_data) {
        if (!owns_gateway(g.id)) continue;
        std::vector<module_data> gateway_modules;
        db->getModulesGateway(g.id, gateway_modules);
        if (gateway_modules.empty()) continue;
        bool all_silent = true;
        for (const module_data& m : gateway_modules) {
            if (count_recent_packets(m, m.broadcasting_period) != 0) {
                all_silent = false;
                break;
            }
        }
        if (all_silent) {
            g.connection_status = 1;
            gateway_lost_notice(g);
            log->print("error communication gateway: " + std::to_string(g.id) + "\n");
        } else if (g.connection_status == 1) {
            g.connection_status = 0;
            gateway_restored_notice(g);
        }
    }
}

void ModuleWork::gateway_lost_notice(const gateway& g) {
    db->raise(message_code::kGatewayLost, gateway_notice(g, time_now(1, "+0:00"), 0));
    db->setConnectionStatus("GATEWAY", g.id, 1);
}

void ModuleWork::gateway_restored_notice(const gateway& g) {
    const std::string now = time_now(1, "+0:00");
    const Notice restored = gateway_notice(g, now, 1);
    db->raise(message_code::kGatewayRestored, restored);
    db->close(message_code::kGatewayLost, restored);
    db->setConnectionStatus("GATEWAY", g.id, 0);
}
