// Every vibration entry on real recordings, one per sampling rate, with
// zoom_method 2, and 3, against the direct sums, within the tolerance of
// zoom_tolerance.h. The recordings (tests/data/bearing_records/README.md):
// the CWRU inner-race record at 12 kHz (a four-pole motor on 60 Hz mains),
// the MFS outer-race record at 25.6 kHz (a converter-fed motor of one pole
// pair at 20 Hz) and the MFPT outer-race record at 24,414 Hz (a shaft at
// about 24.8 Hz). Each entry reads the first 8,192 samples of the record
// on every axis, axis k scaled by 1 + k / 4 (one stretch, so that the axes
// agree on the shaft and every measurement runs); the zt410 entries take a
// synthetic magnet channel of the record's supply and shaft, and the LIS344
// entry reads the samples as its fixed 2000 Hz.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/modules/output_bits/vibration_record.h"
#include "src/modules/output_bits/zoom_tolerance.h"
#include "support/npy_record.h"

#ifndef BEARING_RECORDS_DIR
#error "BEARING_RECORDS_DIR names the folder of the bearing records"
#endif

namespace output_bits {
namespace {

using vibro_test::entry;
using vibro_test::zt410;

constexpr int kSamples = 8192;

struct real_record {
    const char* name;
    double rate;
    double supply_hz;  // of the plant, and of the magnet channel
    double shaft_hz;
    double p;
    std::uint32_t config;  // 0x100: converter-fed
    vibro_common::BearingGeometry geometry;
};

// Bearing 6205 on the CWRU and MFS rigs; the MFPT rig's 8 rollers of
// 0.235 in on a 1.245 in pitch.
const real_record kRecords[] = {
    {"inner_race", 12000, 60, 29.95, 2, 0, {7.94, 39.04, 0, 9}},
    {"mfs_OR5_1200", 25600, 50, 20.0, 1, 0x100, {7.94, 39.04, 0, 9}},
    {"mfpt_OR_vload_6", 24414, 50, 24.8, 2, 0, {5.969, 31.623, 0, 8}},
};

std::vector<std::vector<double>> axes_of(const real_record& r, int count) {
    std::vector<double> g = npy_float32_record(std::string(BEARING_RECORDS_DIR) + "/" + r.name + ".npy");
    g.resize(kSamples);
    std::vector<std::vector<double>> axes;
    for (int k = 0; k < count; ++k) {
        axes.push_back(g);
        for (double& v : axes.back()) v *= 1.0 + k / 4.0;
    }
    return axes;
}

// The record's machine and plant, a low running-level gate and the zoom
// method, on a call of either kind.
template <typename Call>
void set_up(Call& call, const real_record& r, double zoom_method) {
    call.geometry = r.geometry;
    call.settings.supply_hz = r.supply_hz;
    call.settings.level_gate = 0.01;
    call.settings.zoom_method = zoom_method;
}

void run_axis_entry(entry e, const real_record& r, double zoom_method, entry_bits& bits) {
    const int axes = vibro_test::axes_of(e);
    vibro_test::axis_call call = vibro_test::call_of(e, axes_of(r, axes), r.rate, r.config);
    call.p = r.p;
    set_up(call, r, zoom_method);
    case_bits out = bits.in_case(r.name);
    record(vibro_test::run(e, call), axes, out);
}

void run_zt410_entry(zt410 model, const real_record& r, double zoom_method, entry_bits& bits) {
    vibro_test::zt410_call call = vibro_test::zt410_call_of(
        model, axes_of(r, 3), vibro_test::motor_magnet(8192, r.supply_hz, r.shaft_hz), r.config);
    call.fv = model == zt410::model_2 ? 2000 : r.rate;
    call.P2 = r.p;
    set_up(call, r, zoom_method);
    case_bits out = bits.in_case(r.name);
    record(vibro_test::run(model, call), out);
}

// Entry `index` (the six zt430 and kw870 entries, then the two zt410
// entries) on every record, with `zoom_method`, against the direct sums.
void check_real_records(int index, double zoom_method, const std::string& what) {
    const bool axis_entry = index < 6;
    const auto e = static_cast<entry>(index);
    const zt410 model = index == 6 ? zt410::model_2 : zt410::model_3;
    const std::string name = axis_entry ? std::string("vibro_") + vibro_test::name_of(e) + "_pd"
                                        : (index == 6 ? "vibro_zt410_2_pd" : "vibro_zt410_3_pd");
    entry_bits direct(name);
    entry_bits other(name);
    for (const real_record& r : kRecords) {
        if (axis_entry) {
            run_axis_entry(e, r, 1, direct);
            run_axis_entry(e, r, zoom_method, other);
        } else {
            run_zt410_entry(model, r, 1, direct);
            run_zt410_entry(model, r, zoom_method, other);
        }
    }
    check_chirp_z(other, direct, name + " on the real records" + what);
}

class RealRecordsChirpZ : public testing::TestWithParam<int> {};

TEST_P(RealRecordsChirpZ, WithinToleranceOfTheDirectSums) { check_real_records(GetParam(), 2, ""); }

INSTANTIATE_TEST_SUITE_P(Entries, RealRecordsChirpZ, testing::Range(0, 8));

// zoom_method 3: the chirp-z grids and every transform by the mixed-radix
// transform.
class RealRecordsMixedRadix : public testing::TestWithParam<int> {};

TEST_P(RealRecordsMixedRadix, WithinToleranceOfTheDirectSums) {
    check_real_records(GetParam(), 3, ", mixed-radix transforms");
}

INSTANTIATE_TEST_SUITE_P(Entries, RealRecordsMixedRadix, testing::Range(0, 8));

}  // namespace
}  // namespace output_bits
