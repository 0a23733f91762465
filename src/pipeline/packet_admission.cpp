#include "pipeline/packet_admission.h"

#include "func/telemetry_text.h"
#include "log/PrintLog.h"

bool processed_pair(const ModuleTypes& types, int type_param, int type_mod) {
    if (is_parameter_packet(type_param)) return true;
    const ModuleType* type = module_type(types, type_mod);
    return type != nullptr && type->admitted.admits(type_param);
}

bool verify(const DataParsing& packet, const ModuleTypes& types, PrintLog& log) {
    const bool accepted = processed_pair(types, packet.type_param, packet.type_mod);
    if (!accepted && packet.type_param != 0) log.print("type_mod/type_param  will not be processed\n");
    return accepted;
}

std::string print(const DataParsing& packet) {
    std::string text = " " + packet.receipt_date + " source: " + std::to_string(packet.source) +
                       ", mod: " + std::to_string(packet.type_mod) + ", param: " + std::to_string(packet.type_param);
    bool complete = packet.type_param == 0;
    for (const char* name : kTelemetryFields) complete = complete && packet.telemetry.count(name) != 0;
    if (complete) {
        text += " tu:";
        for (const char* name : kTelemetryFields) text += " " + std::to_string(packet.telemetry.at(name));
    }
    return text + "\n";
}
