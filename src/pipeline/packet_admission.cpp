#include "pipeline/packet_admission.h"

#include "func/telemetry_text.h"
#include "log/PrintLog.h"

bool processed_pair(int tp, int tm) {
    const auto in = [](int value, int low, int high) { return value >= low && value <= high; };
    return (in(tp, 0, 8) && (tm == 1 || tm == 2 || tm == 8 || tm == 9)) || (in(tp, 0, 21) && tm == 3) ||
           (in(tp, 0, 6) && in(tm, 5, 7)) || (in(tp, 0, 10) && tm == 10) || (in(tp, 0, 1) && tm == 11) ||
           (tp == 4 && (tm == 101 || tm == 102)) || (tp == 1 && in(tm, 103, 106)) || tp == 200 || tp == 201 || tm == 12;
}

bool verify(const DataParsing& packet, PrintLog& log) {
    const bool accepted = processed_pair(packet.type_param, packet.type_mod);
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
