// What the adapter of the electrical module (module type 3) gathers beside
// the waveforms: the calibration settings "rk", "ku" and "rn" of the six
// channels, and the named values each packet type carries.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "types/types.h"

// Settings of the voltage or the current channels by sub-channel letter; a
// letter without a setting reads 0.
struct ChannelSettings {
    std::map<std::string, double> rk;
    std::map<std::string, double> ku;
    std::map<std::string, double> rn;
};

struct ElectricalSettings {
    ChannelSettings voltage;
    ChannelSettings current;
};

// The settings from the voltage (form 5) and current (form 6) raw rows;
// when a row holds a setting out of its range and the packet has a settings
// text, from the packet's settings (each in its range) too; when one of
// those is still out of range, from the module parameters (untested). A
// settings entry names its channel by the letter and "u" or "i": "bi" is
// the current of sub-channel b; an empty sub-channel text names none.
ElectricalSettings gather_electrical_settings(const std::vector<raw>& raws, const std::string& param_settings,
                                              const std::vector<param_setting>& settings,
                                              const std::vector<module_param>& module_params);

// A setting of one channel: 0 when none was gathered.
double channel_setting(const std::map<std::string, double>& settings, const std::string& letter);

// Outputs of the module that become named values.
struct ElectricalOutputs {
    double U_A, U_B, U_C, U_AB, U_BC, U_CA;
    double THD_U_A, THD_U_B, THD_U_C;
    double I_A, I_B, I_C;
    double THD_I_A, THD_I_B, THD_I_C;
    double P;  // total active power, W
};

// The named values of a packet type in the order they are written; "P" in
// kW.
std::vector<std::pair<std::string, double>> electrical_values(int type_param, const ElectricalOutputs& outputs);

// Low-current rule: with bit 0x100000 of the module's option word (as read)
// a phase-A current below a third of the motor's rated current (integer
// division) means the motor stands: currents and power read 0. A NaN
// current never does.
bool below_running_current(uint32_t config, double I_A, int32_t motor_current);
