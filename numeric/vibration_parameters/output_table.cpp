#include "numeric/vibration_parameters/output_table.h"

#include <array>
#include <cstring>

namespace numeric::coder {

namespace {

constexpr std::array<std::string_view, acc_rows> acc_names = {
    "mean", "std", "skewness", "kurtosis", "peak2peak", "peak2rms", "rms_cf_1", "rms_cf_2", "rms_cf_3"};
constexpr std::array<std::string_view, acc_rows> acc_units = {"-", "-",      "-",      "-",     "g",
                                                              "-", "g(RMS)", "g(RMS)", "g(RMS)"};
constexpr std::array<std::string_view, vel_rows> vel_names = {
    "mean", "std", "skewness", "kurtosis", "peak2peak", "peak2rms", "rms_cf_1", "rms_cf_4", "rms_cf_5", "rms_cf_6"};
constexpr std::array<std::string_view, dsp_rows> dsp_names = {"mean", "std", "skewness", "kurtosis", "peak2peak"};

// Writes the fields back to back, without terminators.
template <std::size_t R>
void pack(const std::array<std::string_view, R>& fields, char* out) {
    for (std::string_view f : fields) {
        std::memcpy(out, f.data(), f.size());
        out += f.size();
    }
}

// The field of a packed text block at a row position; empty outside.
template <std::size_t R>
std::string_view field(const std::array<std::string_view, R>& fields, const char* block, int row) {
    if (row < 0 || row >= static_cast<int>(R)) return {};
    std::size_t offset = 0;
    for (int r = 0; r < row; ++r) offset += fields[static_cast<std::size_t>(r)].size();
    return {block + offset, fields[static_cast<std::size_t>(row)].size()};
}

template <typename Table>
void set_frame(Table& t) {
    t.tableProperties.size[0] = 1;
    t.tableProperties.size[1] = 0;
    varNamesDim_createLike(t.varNamesDim);
    t.metaDim.length = 2.0;
}

template <int A>
void join(const table acc[A], const b_table vel[A], const c_table dsp[A], d_table_axes<A>& t) {
    set_frame(t);
    constexpr char letters[3] = {'X', 'Y', 'Z'};
    constexpr const char* quantities[3] = {"ACC", "VEL", "DSP"};
    for (int q = 0; q < 3; ++q) {
        for (int a = 0; a < A; ++a) {
            std::memcpy(t.data.quantity[q * A + a], quantities[q], 3);
            t.data.axis[q * A + a] = letters[a];
        }
    }
    for (int a = 0; a < A; ++a) {
        t.data.accTables[a] = acc[a];
        t.data.velTables[a] = vel[a];
        t.data.dspTables[a] = dsp[a];
    }
}

}  // namespace

void varNamesDim_createLike(table_var_names_dim& v) {
    v.length = 3.0;
    for (int k = 0; k < 3; ++k) {
        v.descriptions[k].size[0] = 1;
        v.descriptions[k].size[1] = 0;
        v.units[k].size[0] = 1;
        v.units[k].size[1] = 0;
        v.continuity[k] = 0;
    }
    for (std::uint8_t& f : v.flags) f = 0;
}

void table_table(const double values[9], table& t) {
    set_frame(t);
    pack(acc_names, t.data.rowNames);
    std::memcpy(t.data.values, values, sizeof t.data.values);
    pack(acc_units, t.data.unitTexts);
}

void b_table_table(const double values[10], unsigned char velocity_unit_byte, b_table& t) {
    set_frame(t);
    pack(vel_names, t.data.rowNames);
    std::memcpy(t.data.values, values, sizeof t.data.values);
    const char es = static_cast<char>(velocity_unit_byte);
    const std::array<std::string_view, vel_rows> units_template = {
        "-", "-", "-", "-", "mm/?", "-", "mm/?(RMS)", "mm/?(RMS)", "mm/?(RMS)", "mm/?(RMS)"};
    pack(units_template, t.data.unitTexts);
    // Every text that starts with "mm/" takes the module's letter in place of '?'.
    for (char& c : t.data.unitTexts) {
        if (c == '?') c = es;
    }
}

void c_table_table(const double values[5], c_table& t) {
    set_frame(t);
    std::memcpy(t.f1, "mean", 4);
    std::memcpy(t.f2, "std", 3);
    std::memcpy(t.f3, "skewness", 8);
    std::memcpy(t.f4, "kurtosis", 8);
    std::memcpy(t.f5, "peak2peak", 9);
    std::memcpy(t.values, values, sizeof t.values);
    std::memcpy(t.cell_13, "----mm", 6);
}

void d_table_table(const table acc[3], const b_table vel[3], const c_table dsp[3], d_table_3& t) {
    join<3>(acc, vel, dsp, t);
}
void d_table_table(const table acc[2], const b_table vel[2], const c_table dsp[2], d_table_2& t) {
    join<2>(acc, vel, dsp, t);
}
void d_table_table(const table acc[1], const b_table vel[1], const c_table dsp[1], d_table_1& t) {
    join<1>(acc, vel, dsp, t);
}

std::string_view row_name(const table& t, int row) { return field(acc_names, t.data.rowNames, row); }
std::string_view row_name(const b_table& t, int row) { return field(vel_names, t.data.rowNames, row); }
std::string_view row_name(const c_table& t, int row) {
    switch (row) {
        case 0: return {t.f1, sizeof t.f1};
        case 1: return {t.f2, sizeof t.f2};
        case 2: return {t.f3, sizeof t.f3};
        case 3: return {t.f4, sizeof t.f4};
        case 4: return {t.f5, sizeof t.f5};
        default: return {};
    }
}

}  // namespace numeric::coder
