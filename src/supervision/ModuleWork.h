// Connectivity supervision of sensor modules, gateways and organizations:
// decides from the stored packets and synchronisation times which of them
// are lost or back, stores their connection status and raises and closes
// the connection notifications. Used by the main thread only.
//
// Several instances share the plant: each looks after the modules of the
// sources it owns, the gateways whose smallest module source it owns and
// the organizations whose smallest module source it owns (a gateway or an
// organization without modules goes with the plant's smallest module
// source), so that each is looked after by one instance. The others'
// gateways count with the status their instance stored.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "types/module_type.h"
#include "types/notice.h"
#include "types/types.h"

class DataBase;
class PrintLog;

// Per module source: the status the main loop consults for each packet
// (0 connected, 1 lost, 2 lost with its gateway).
using ModuleStates = std::map<long, int>;

class ModuleWork {
public:
    // `types` outlives the supervision: its rows say what a lost module
    // leaves of its equipment's running mode.
    ModuleWork(DataBase* db, PrintLog* log, const ModuleTypes& types);

    // Re-reads every module and lists each on standard output.
    void read();
    // Gateway pass: sync-time gateways, then organizations, then the
    // gateways judged by their modules' data.
    void analyze_gateway();
    // Module pass: every module with a broadcasting period.
    void analyze();
    // Channel and control-point ids of the active links of a module.
    std::vector<std::pair<int, int>> readChannelControlPoint(long source);
    // Marks a module connected again when one of its packets is processed.
    void setConnectionStatusModule(long source, int status);
    // Marks the module of a packet connected again when the supervision
    // holds it as lost.
    void recover_lost_module(long source);

    // Whether this instance owns a source; none: every source.
    void set_owner(std::function<bool(int64_t source)> owns_source) { owns_source_ = std::move(owns_source); }
    // What the supervision holds of each module source, for a unit of work
    // that may be rolled back to take back.
    const ModuleStates& module_states() const { return module_states_; }
    void restore_module_states(ModuleStates states) { module_states_ = std::move(states); }
    // The status held of a source; 0 for one it holds nothing of.
    int module_state(long source) const;
    // The connection status of an organization by its alias; none when it
    // is not known.
    std::optional<int> organization_status(const std::string& alias) const;
    // The gateways judged by their modules' data, as the last pass left them.
    const std::vector<gateway>& data_gateways() const { return gateways_data; }

private:
    // Message type of every module and gateway connection notification.
    static constexpr int kConnectionMessageType = 4;
    // Seconds since synchronisation before a gateway is lost.
    static constexpr int kGatewayTimeout = 1200;

    PrintLog* log;
    DataBase* db;
    const ModuleTypes* types_;
    std::vector<gateway> gateways_sync;
    std::vector<gateway> gateways_data;
    std::map<std::string, int> organizations;  // alias to connection status
    std::vector<module_data> modules;
    ModuleStates module_states_;
    std::function<bool(int64_t source)> owns_source_;

    bool owns(int64_t source) const { return !owns_source_ || owns_source_(source); }
    // The source that decides who looks after a gateway or an organization:
    // the smallest of its modules' (or of the plant's) sources.
    int64_t deciding_source(const std::function<bool(const module_data&)>& belongs) const;
    bool owns_gateway(int gateway_id) const;
    bool owns_organization(const std::string& alias) const;
    // Packets of the module received within the last `minutes` of its own clock.
    int count_recent_packets(const module_data& module, int64_t minutes);
    bool gateway_lost(int gateway_id) const;
    // Module notifications "1" (lost) and "8" with the closing of "1" (back),
    // one per active link.
    void raise_module_lost(const module_data& module, const std::vector<std::pair<int, int>>& links);
    void raise_module_restored(const module_data& module, const std::vector<std::pair<int, int>>& links);
    // Stores MODULE status 0 and logs the restoration.
    void mark_module_connected(const module_data& module);
    void judge_sync_gateways();
    void judge_organizations();
    void judge_data_gateways();
    // Notices of the connectivity: of a module now, of a gateway at `time`.
    static Notice module_notice(const module_data& module, int status);
    static Notice gateway_notice(const gateway& g, const std::string& time, int status);
    void gateway_lost_notice(const gateway& g);
    void gateway_restored_notice(const gateway& g);
};
