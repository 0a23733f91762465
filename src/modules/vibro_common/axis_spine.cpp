#include "modules/vibro_common/axis_spine.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "modules/vibro_common/axis_lines.h"
#include "modules/vibro_common/frame.h"
#include "modules/vibro_common/level_gate.h"
#include "modules/vibro_common/option_word.h"
#include "numeric/conditioning/conditioning.h"
#include "numeric/filtering/filtering.h"
#include "numeric/line_finders/line_finders.h"
#include "numeric/rotor_search/rotor_search.h"
#include "numeric/spectral/spectral.h"
#include "numeric/vibration_parameters/vibration_parameters.h"

namespace vibro_common {
namespace {

namespace nc = numeric::coder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool has_sensor_check(AxisSensor s) { return s != AxisSensor::iis3dwb; }

template <int A>
bool packet_usable(const AxisPacket<A>& packet) {
    for (int k = 0; k < A; ++k) {
        if (!is_sample_count(packet.N, *packet.rows[k])) return false;
        if (packet.sensor != AxisSensor::kw87x && !is_divisor(packet.scale[k])) return false;
    }
    return is_rate(packet.fd);
}

void convert(AxisSensor sensor, const array<double, 2>& raw, double scale, double fd, AxisSignals& s) {
    array<double, 2> copy = raw;
    array<double, 2> g;
    double zeros = 0.0;
    switch (sensor) {
        case AxisSensor::ads131: nc::v_data_ads131_v2(copy, scale, g, &zeros, &s.zero_windows); break;
        case AxisSensor::ads131_single: nc::v_data_ads131_single(copy, scale, g, &zeros, &s.zero_windows); break;
        case AxisSensor::iis3dwb: nc::v_data_IIS3DWBTR(copy, scale, g); break;
        case AxisSensor::kw87x: nc::v_data_kw_87x_x(copy, g, &zeros, &s.zero_windows); break;
    }
    if (has_sensor_check(sensor)) {
        nc::detrend(g, s.a);
    } else {
        s.a = std::move(g);
    }
    nc::ACC_VEL_DSP(s.a, fd, s.acc, s.vel, s.dsp);
}

// The rotor frequency of one axis found on its velocity in mm/s: 0 when
// the search found no valid line; unknown when the family search found no
// convincing shaft and the bearing's series named none either. A reading
// no search made (a statistics-only packet) keeps its defaults, which no
// later stage reads: not searched is not unknown, and raises no status bit.
struct AxisRotor {
    double frequency = kNaN;
    bool known = false;
    bool from_series = false;  // the speed a bearing series implies, the shaft's own family unconvincing
};

template <int A>
bool searches_family(const AxisPacket<A>& packet, std::string_view mode) {
    return mode == kControlText && family_search(packet.settings.rotor_search);
}

// The family reading: with the family search and the prewhitened envelope,
// where bearing lines are read, the bearing's own series names the speed
// where the shaft's family names none, and the bearing codes follow the
// families the lines belong to (numeric/vibration_parameters/bearing_families.h).
template <int A>
bool reads_families(const AxisPacket<A>& packet, std::string_view mode) {
    return searches_family(packet, mode) &&
           bearing_method_text(packet.config, packet.settings.bearing_method) == kPrewhitenedText &&
           (packet.config & kOilWhirl) == 0 && is_usable(packet.geometry);
}

// The rotor search of one axis. The family search reads the envelope
// spectrum of the axis's prewhitened record, formed here once for it and
// for the bearing reading, by the transform the packet's zoom_method
// chooses.
template <int A>
AxisRotor rotor_frequency(const AxisPacket<A>& packet, AxisSignals& axis, std::string_view mode) {
    array<double, 2> mm;
    to_mm(axis.vel, mm);
    if (searches_family(packet, mode)) {
        const BearingGeometry& g = packet.geometry;
        const nc::ShaftBearing bearing =
            is_usable(g) ? nc::ShaftBearing{g.d, g.D, g.phi, g.n} : nc::ShaftBearing{kNaN, kNaN, kNaN, kNaN};
        nc::prewhitened_envspectrum(axis.a, packet.fd, axis.envelope, axis.envelope_frequencies, packet.zoom);
        const nc::ShaftSearch search{packet.p,
                                     bearing,
                                     packet.mains,
                                     packet.settings.shaft_min_hz,
                                     packet.settings.shaft_max_hz,
                                     packet.settings.shaft_hz,
                                     reads_families(packet, mode)};
        const nc::ShaftFamily family =
            nc::search_shaft_family(mm, packet.fd, search, axis.envelope, axis.envelope_frequencies);
        return {family.frequency, family.known, family.from_series};
    }
    const std::int32_t size[2] = {1, static_cast<std::int32_t>(mode.size())};
    double f = 0.0;
    double amplitude = 0.0;
    nc::find_rotor_freq_base(mm, packet.fd, mode.data(), size, packet.p, &f, &amplitude, packet.mains, packet.zoom);
    return {f, true};
}

template <int A>
double disagreement(const double f[A]) {
    if constexpr (A == 3) {
        return nc::error_froot_fun_430_3(f[0], f[1], f[2]);
    } else if constexpr (A == 2) {
        return nc::error_froot_fun_430_2(f[0], f[1]);
    } else {
        return 0.0;
    }
}

template <int A>
void defect_rules(const AxisPacket<A>& packet, const AxisSignals* axes, double f_ref, double dt, std::string_view mode,
                  nc::defect_status_T& status) {
    double count = 0.0;
    const auto& v = axes;
    if constexpr (A == 2) {
        nc::deffect_module_zt_430_2(v[0].vel, v[1].vel, f_ref, dt, packet.N, packet.limits, mode, status, &count,
                                    packet.mains, packet.zoom);
    } else {
        // A single axis stands for all three.
        nc::deffect_module_zt_430_3(v[0].vel, v[A > 1 ? 1 : 0].vel, v[A > 2 ? 2 : 0].vel, f_ref, dt, packet.N,
                                    packet.limits, mode, status, &count, packet.mains, packet.zoom);
    }
}

// The results of one call, written to the entry's records at its end.
template <int A>
struct AxisResults {
    numeric::coder::d_table_axes<A> table;
    BearingResult bearing;
    double frm;
    RotorLines lines[A];
    double imbalance[A];
    std::uint32_t defect_status[20];
    std::uint32_t fault;
    std::uint32_t bits;
};

template <int A>
void preset(AxisResults<A>& r) {
    set_nan(r.bearing);
    for (int k = 0; k < A; ++k) {
        set_nan(r.lines[k]);
        r.imbalance[k] = kNaN;
    }
    for (std::uint32_t& w : r.defect_status) w = 0;
    r.frm = kNaN;
    r.fault = 0;
    r.bits = 0;
}

template <int A>
void write(const AxisResults<A>& r, const AxisOutputs<A>& out) {
    *out.table = r.table;
    *out.bearing = r.bearing;
    for (int k = 0; k < A; ++k) {
        *out.lines[k] = r.lines[k];
        *out.imbalance[k] = r.imbalance[k];
    }
    for (int w = 0; w < 20; ++w) out.defect_status[w] = r.defect_status[w];
    *out.fault = r.fault;
    *out.bits = r.bits;
    *out.frm = r.frm;
}

// The first stage of a packet: each axis converted and integrated, its
// rotor search a task of the packet's team, its statistics on this thread
// meanwhile (their padded transforms are the longest of the packet, and the
// work memory of a transform stays with the thread that ran it, so keeping
// them on the caller's thread keeps one block). The searches run when `search` is
// set.
template <int A>
void search_and_statistics(const AxisPacket<A>& packet, std::string_view mode, bool search, AxisSignals* axes,
                           AxisRotor* f, nc::d_table_axes<A>& table) {
    nc::table accTables[A];
    nc::b_table velTables[A];
    nc::c_table dspTables[A];
#pragma omp parallel
#pragma omp masked
    {
        for (int k = 0; k < A; ++k) {
            convert(packet.sensor, *packet.rows[k], packet.scale[k], packet.fd, axes[k]);
            if (search) {
#pragma omp task firstprivate(k)
                f[k] = rotor_frequency(packet, axes[k], mode);
            }
        }
        for (int k = 0; k < A; ++k) {
            nc::paramData_v(axes[k].acc, axes[k].vel, axes[k].dsp, packet.N, packet.fd, accTables[k], velTables[k],
                            dspTables[k], packet.zoom);
        }
#pragma omp taskwait
    }
    nc::d_table_table(accTables, velTables, dspTables, table);
}

// The bearing lines of one axis at rotor frequency f: the prewhitened
// method on the envelope spectrum the family search formed, where it did.
template <int A>
nc::BearingLines bearing_lines(const AxisPacket<A>& packet, const AxisSignals& axis, double f,
                               std::string_view method, std::string_view mode) {
    const BearingGeometry& g = packet.geometry;
    if (method == nc::kPrewhitenedMethod && searches_family(packet, mode)) {
        return nc::prewhitened_bearing_lines(axis.envelope, axis.envelope_frequencies, f, g.d, g.D, g.phi, g.n);
    }
    return nc::vibro_rms_bpfio(axis.a, packet.fd, packet.N, f, method, g.d, g.D, g.phi, g.n, packet.zoom);
}

// The families the reading sets aside on one axis, given its bearing lines
// at rotor frequency f; none outside the family reading.
template <int A>
std::uint32_t dismissed_on(const AxisPacket<A>& packet, const AxisSignals& axis, double f,
                           const nc::BearingLines& lines, std::string_view mode) {
    if (!reads_families(packet, mode)) return 0;
    const BearingGeometry& g = packet.geometry;
    return nc::dismissed_families(axis.envelope, axis.envelope_frequencies, f, g.d, g.D, g.phi, g.n, lines);
}

// What the second stage measures: everything at a shaft found, the bearing
// lines alone at the speed a bearing series implies (its shaft's own lines
// were not convincing, and nothing else is read at it).
enum class Measured { everything, bearing_only };

// The second stage, at the rotor frequencies f of the axes and frm of the
// packet: every measurement a task of the packet's team, the longest first.
// The imbalance of an axis is the amplitude of its 1x line: the same search
// on the same band.
template <int A>
void measure(const AxisPacket<A>& packet, const AxisSignals* axes, const double* f, double frm, std::string_view method,
             std::string_view mode, Measured what, double (*line_flags)[3], AxisResults<A>& r) {
    const double dt = 1.0 / packet.fd;
    const bool rotor = what == Measured::everything;
    const bool whirl = (packet.config & kOilWhirl) != 0;
    const bool bearing = !whirl && is_usable(packet.geometry);
    nc::BearingLines lines[A];
    std::uint32_t dismissed[A] = {};
#pragma omp parallel
#pragma omp masked
    {
        if (rotor) {
#pragma omp task
            defect_rules(packet, axes, frm, dt, mode, r.defect_status);
            for (int k = 0; k < A; ++k) {
#pragma omp task firstprivate(k)
                {
                    r.lines[k] = rotor_lines_of(axes[k].vel, f[k], dt, packet.N, packet.zoom, line_flags[k]);
                    r.imbalance[k] = r.lines[k].first;
                }
            }
        }
        if (whirl && rotor) {
#pragma omp task
            r.bearing.oil_whirl = oil_whirl(axes, f, A, dt, packet.N, packet.zoom);
        }
        for (int k = 0; k < A && bearing; ++k) {
#pragma omp task firstprivate(k)
            {
                lines[k] = bearing_lines(packet, axes[k], f[k], method, mode);
                dismissed[k] = dismissed_on(packet, axes[k], f[k], lines[k], mode);
            }
        }
#pragma omp taskwait
    }
    if (bearing) {
        combine_bearing_lines(lines, A, r.bearing);
        r.bearing.dismissed = combine_dismissed(lines, dismissed, A);
    }
}

template <int A>
void evaluate(const AxisPacket<A>& packet, AxisResults<A>& r) {
    preset(r);
    if (!packet_usable(packet)) {
        nan_table(nc::velocity_unit_cp1251, r.table);
        return;
    }
    const std::string_view method = bearing_method_text(packet.config, packet.settings.bearing_method);
    const std::string_view mode = drive_mode_text(packet.config);
    const bool search = (packet.config & kStatisticsOnly) == 0;

    AxisSignals axes[A];
    AxisRotor found[A];
    search_and_statistics(packet, mode, search, axes, found, r.table);

    double e = 0.0;
    bool below = false;
    bool unknown = false;
    bool from_series = false;
    double line_flags[A][3] = {};
    double frm = kNaN;
    if (search) {
        double f[A];
        bool known = true;
        bool series = false;
        for (int k = 0; k < A; ++k) {
            f[k] = found[k].frequency;
            known = known && found[k].known;
            series = series || found[k].from_series;
        }
        below = below_gate(vibration_level(r.table), running_level_gate(packet.settings.level_gate, kAxisLevelGate));
        // Below the gate the search is not read at all; an axis without a
        // convincing shaft leaves no frequency to compare. The speeds of
        // the axes agree as found ones must, those a series implies
        // included.
        unknown = !below && !known;
        if (known) e = disagreement<A>(f);
        if (e != 0.0 || below || unknown) {
            frm = 0.0;
        } else {
            frm = f[A > 1 ? 1 : 0];
            from_series = series;
            measure(packet, axes, f, frm, method, mode, series ? Measured::bearing_only : Measured::everything,
                    line_flags, r);
        }
    }

    if (has_sensor_check(packet.sensor)) {
        for (int k = 0; k < A; ++k) {
            if (axes[k].zero_windows != 0.0) r.bits |= 1u << k;
        }
        r.fault = r.bits != 0 ? 1u : 0u;
    }
    if (e != 0.0) r.bits |= kRotorFrequenciesDisagree;
    if (below) r.bits |= kBelowRunningLevel;
    if (unknown) r.bits |= kRotorFrequencyUnknown;
    if (from_series) r.bits |= kRotorFrequencyFromSeries;
    for (int k = 0; k < A; ++k) r.bits |= rotor_line_bits(k, line_flags[k]);
    r.frm = frm;
}

}  // namespace

template <int A>
void evaluate_axes(const AxisPacket<A>& packet, const AxisOutputs<A>& outputs) {
    AxisResults<A> r;
    evaluate(packet, r);
    write(r, outputs);
}

template void evaluate_axes<1>(const AxisPacket<1>&, const AxisOutputs<1>&);
template void evaluate_axes<2>(const AxisPacket<2>&, const AxisOutputs<2>&);
template void evaluate_axes<3>(const AxisPacket<3>&, const AxisOutputs<3>&);

}  // namespace vibro_common
