// The module pass of the connectivity supervision.
#include <cstdint>

#include "log/PrintLog.h"
#include "storage/DataBase.h"
#include "supervision/ModuleWork.h"

bool ModuleWork::gateway_lost(int gateway_id) const {
    for (const std::vector<gateway>* list : {&gateways_sync, &gateways_data}) {
        for (const gateway& g : *list) {
            if (g.id == gateway_id && g.connection_status == 1) return true;
        }
    }
    return false;
}

void ModuleWork::analyze() {
    db->readModule(modules);
    for (const module_data& m : modules) {
        if (m.broadcasting_period == 0 || !owns(m.source)) continue;  // not supervised here
        int state = m.connection_status;
        const std::string source = std::to_string(m.source);
        if (gateway_lost(m.gateway_id)) {
            db->setConnectionStatus("MODULE", m.id, 2);
            log->print(source + " - error communication gatewey\n");
        } else {
            // Two periods without a packet make a module lost; the window is
            // computed in 64 bits so a large period cannot overflow it.
            const int64_t window = int64_t{2} * m.broadcasting_period;
            const int recent = count_recent_packets(m, window);
            const std::vector<std::pair<int, int>> links = readChannelControlPoint(m.source);
            if (recent == 0) {
                raise_module_lost(m, links);
                db->setConnectionStatus("MODULE", m.id, 1);
                log->print("error communication module: " + source + "\n");
                const ModuleType* type = module_type(*types_, m.type_module);
                if (type != nullptr && type->lost_leaves_mode_unknown) {
                    const int aggregate = db->read_aggregate_of_module(m.source);
                    if (aggregate != 0) {
                        db->writeAggregateMode(aggregate, 0);
                        log->print("aggregate: " + std::to_string(aggregate) + ", state: unknown\n");
                    }
                }
            } else if (state == 1) {
                raise_module_restored(m, links);
                mark_module_connected(m);
                state = 0;
            } else if (state == 2) {
                db->setConnectionStatus("MODULE", m.id, 0);
                log->print(source + " - restoration of communication gatewey\n");
                state = 0;
            }
        }
        module_states_[m.source] = state;
    }
}
