#include "service/packet_sequence.h"

#include "log/PrintLog.h"
#include "pipeline/run_packet.h"
#include "service/Calculation.h"
#include "storage/DataBase.h"
#include "supervision/ModuleWork.h"

namespace {

// The main loop's run of a packet: the live run, or the reprocessing of a
// stored one (run_mode.h).
PacketRunMode main_loop_mode(const PacketServices& services, const PacketPass& pass) {
    int32_t median_window = 0;
    if (pass.window != 0 && pass.averaging_due)
        median_window = pass.reprocessing && pass.window == 100 ? 10 : pass.window;
    SourceSelection owns_source = [&services, filter = pass.source_filter](int64_t source, int32_t module_id) {
        const bool instance_source = services.instance->enableCalcSource(source);
        if (!instance_source)
            services.log->print("module : " + std::to_string(module_id) + " : " + std::to_string(source) + " skip\n");
        return filter != 0 ? filter == source : instance_source;
    };
    const Calculation& instance = *services.instance;
    std::optional<MessageBus> message_bus;
    if (instance.kafka_enable) message_bus = MessageBus{instance.kafka_topic, instance.kafka_client_id};
    return PacketRunMode::main_loop(pass.reprocessing, median_window, std::move(owns_source), pass.pass_clock,
                                    std::move(message_bus));
}

}  // namespace

void process_packet(const PacketServices& services, const PacketPass& pass, StatusSlots& slots,
                    const param_info& packet, PacketEnd& end) {
    services.supervisor->recover_lost_module(packet.source);
    if (packet.id == 0) return;
    end.module_type = packet.type_mod;
    end.outcome =
        run_packet(packet, main_loop_mode(services, pass), *services.db, *services.types, *services.log, slots);
}
