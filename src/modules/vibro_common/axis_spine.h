// The evaluation shared by the zt430 and kw870 entries of one, two or three
// axes: conversion with sensor check, trend removal and integration per
// axis, the statistics table, the rotor search per axis, the disagreement
// check and the level gate, then the bearing lines or the oil whirl, the
// rotor lines, the imbalance and the defect rules, and the status words.
// Each entry fills the packet from its own arguments and copies the results
// into its own records.
#pragma once

#include <array>
#include <cstdint>

#include "modules/vibro_common/records.h"
#include "modules/vibro_common/vibration_settings.h"
#include "numeric/common.h"
#include "numeric/vibration_parameters/output_table.h"

namespace vibro_common {

using numeric::coder::array;

// How the raw samples of an axis become acceleration in g.
enum class AxisSensor {
    ads131,         // 24-bit counts, upper half c - 16777216, mV / sensitivity
    ads131_single,  // the same with c - 16777215
    iis3dwb,        // 16-bit counts times full scale / 32768; no sensor check, no trend removal
    kw87x,          // samples / 1000000
};

template <int A>
struct AxisPacket {
    const array<double, 2>* rows[A];
    double N;
    double fd;
    double p;
    BearingGeometry geometry;
    AxisSensor sensor;
    double scale[A];  // sensitivity (mV/g) per axis, or the full scale (g) of each axis
    const double* limits;
    std::uint32_t config;
    VibrationSettings settings;  // the plant's, whole
    // Of the settings, as the numeric routines take them: the supply of the
    // mains-fed search and the supply line, and how the packet's transforms
    // and zoom-DFT grids are computed.
    numeric::Mains mains;
    numeric::TransformContext zoom;
};

// The evaluation's input, built here for every entry and for the service:
// what the caller read of its packet, and the settings.
template <int A>
AxisPacket<A> axis_packet(const std::array<const array<double, 2>*, A>& rows, double N, double fd, double p,
                          const BearingGeometry& geometry, AxisSensor sensor, const std::array<double, A>& scale,
                          const double* limits, std::uint32_t config, const VibrationSettings& settings = {}) {
    AxisPacket<A> packet{};
    for (int k = 0; k < A; ++k) {
        packet.rows[k] = rows[static_cast<std::size_t>(k)];
        packet.scale[k] = scale[static_cast<std::size_t>(k)];
    }
    packet.N = N;
    packet.fd = fd;
    packet.p = p;
    packet.geometry = geometry;
    packet.sensor = sensor;
    packet.limits = limits;
    packet.config = config;
    packet.settings = settings;
    packet.mains = numeric::mains_of(settings.supply_hz);
    packet.zoom = numeric::TransformContext::of_zoom_method(settings.zoom_method);
    return packet;
}

// Where the results go: the entry's own records.
template <int A>
struct AxisOutputs {
    numeric::coder::d_table_axes<A>* table;
    BearingResult* bearing;
    double* frm;
    RotorLines* lines[A];
    double* imbalance[A];
    std::uint32_t* defect_status;  // 20 words
    std::uint32_t* fault;
    std::uint32_t* bits;
};

// Every output is written on every call. A packet whose N, fd or scale
// cannot be used gives the statistics-only outputs with a table of NaN
// statistics, fault 0 and status word 0. A level below the gate (the
// caller's, else 0.6 mm/s) gives rotor frequency 0 and the status bit
// kBelowRunningLevel. A converter-fed call with the family search whose
// axes do not all find a convincing shaft gives rotor frequency 0 and the
// status bit kRotorFrequencyUnknown, and measures nothing at the rotor
// frequency, as the gate does.
template <int A>
void evaluate_axes(const AxisPacket<A>& packet, const AxisOutputs<A>& outputs);

}  // namespace vibro_common
