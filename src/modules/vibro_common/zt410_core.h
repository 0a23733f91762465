// The evaluation shared by the two zt410 entries: three accelerometer axes
// and a magnet channel. The motor estimate on the magnet channel and the
// rotor search of the three axes are checked against each other; where the
// axes agree better, they correct the slip, the rotor frequency and the
// speed. Then the side lines of the magnet channel, the bearing bands or the
// oil whirl, the rotor lines and the imbalance of each axis.
#pragma once

#include <array>
#include <cstdint>

#include "modules/vibro_common/records.h"
#include "modules/vibro_common/vibration_settings.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_common {

using numeric::coder::array;

// The two sensor models: LIS344 axes at a fixed 2000 Hz and a magnet
// channel at 500 Hz, or IIS3DWB axes at fv and a magnet channel at fm.
enum class Zt410Model { lis344, iis3dwb };

struct Zt410Packet {
    Zt410Model model;
    // NaN samples of these four rows are set to 0 in place: the entry passes
    // the caller's rows, or a copy of a row it must not change.
    array<double, 2>* magnet;
    array<double, 2>* rows[3];
    double Lv;
    double fv;  // 2000 for the LIS344 model
    double Lm;
    double fm;        // 500 for the LIS344 model
    double ku;        // LIS344 gain divisor
    double scale[3];  // LIS344 divisor per axis, or the IIS3DWB full scale (g)
    double power;
    double P2;
    BearingGeometry geometry;
    std::uint32_t config;
    // The plant's, whole. The zt410 models read the running-level gate, the
    // supply, the bearing method (the LIS344 model measures on its
    // envelope, prewhitened for the method 3) and the zoom method.
    VibrationSettings settings;
    // Of the settings, as the numeric routines take them: the supply the
    // motor estimate and the axes' search assume, and how the packet's
    // transforms and zoom-DFT grids are computed.
    numeric::Mains mains;
    numeric::TransformContext zoom;
};

// The evaluation's input, built here for both entries and for the service:
// what the caller read of its packet, and the settings.
Zt410Packet zt410_packet(Zt410Model model, array<double, 2>* magnet, const std::array<array<double, 2>*, 3>& rows,
                         double Lv, double fv, double Lm, double fm, double ku, const std::array<double, 3>& scale,
                         double power, double P2, const BearingGeometry& geometry, std::uint32_t config,
                         const VibrationSettings& settings = {});

struct Zt410Outputs {
    numeric::coder::d_table_3* table;
    BearingResult* bearing;
    double* FREAL;
    double* Amp_Freal;
    double* FRM;
    double* SAD;
    double* SPEED;
    RotorLines* lines[3];
    double* imbalance[3];
    double* side_lines_1;  // 4 values
    double* side_lines_2;  // 4 values
    std::uint32_t* fault;
    std::uint32_t* bits;
};

// Every output is written on every call. Axes whose count, rate or divisors
// cannot be used give a table of NaN statistics and the statistics-only
// outputs; a magnet channel whose count or rate cannot be used gives the
// statistics-only outputs beside a computed table. Once the motor estimate
// has given a supply frequency, a level below the gate (the caller's, else
// 1.2 mm/s) sets the status bit kBelowRunningLevel.
void evaluate_zt410(const Zt410Packet& packet, const Zt410Outputs& outputs);

}  // namespace vibro_common
