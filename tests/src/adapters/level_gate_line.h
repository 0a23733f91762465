// The line a vibration adapter logs when the running-level gate stopped its
// module: "level L mm/s below the gate G mm/s: rotor lines not evaluated".
#pragma once

#include <cmath>
#include <regex>
#include <string>

struct GateLines {
    int count = 0;       // lines of that form in the log
    double level = NAN;  // mm/s, as the last of them names it
    std::string gate;    // the gate as the last of them names it
};

inline GateLines gate_lines(const std::string& log) {
    const std::regex line(R"(level (\d+\.\d\d) mm/s below the gate (\d+\.\d\d) mm/s: rotor lines not evaluated\n)");
    GateLines found;
    for (auto m = std::sregex_iterator(log.begin(), log.end(), line); m != std::sregex_iterator(); ++m) {
        ++found.count;
        found.level = std::stod((*m)[1].str());
        found.gate = (*m)[2].str();
    }
    return found;
}
