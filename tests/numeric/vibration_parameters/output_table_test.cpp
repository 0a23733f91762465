#include "numeric/vibration_parameters/output_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

using namespace numeric::coder;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Distinct values per axis, with the non-finite and signed-zero ones that
// must survive the copies bit for bit.
void fill_axis(int axis, table& acc, b_table& vel, c_table& dsp, unsigned char unit = velocity_unit_cp1251) {
    double a[9], v[10], d[5];
    for (int k = 0; k < 9; ++k) a[k] = 100.0 * axis + k;
    for (int k = 0; k < 10; ++k) v[k] = 200.0 * axis + k;
    for (int k = 0; k < 5; ++k) d[k] = 300.0 * axis + k;
    a[7] = kNaN;
    v[8] = -kInf;
    d[4] = -0.0;
    table_table(a, acc);
    b_table_table(v, unit, vel);
    c_table_table(d, dsp);
}

template <int A>
d_table_axes<A> build() {
    table acc[A];
    b_table vel[A];
    c_table dsp[A];
    for (int a = 0; a < A; ++a) fill_axis(a + 1, acc[a], vel[a], dsp[a]);
    d_table_axes<A> t{};
    d_table_table(acc, vel, dsp, t);
    return t;
}

template <int A>
std::string rows_of(const d_table_axes<A>& t) {
    std::string out;
    for (int r = 0; r < 3 * A; ++r) {
        out += std::string(t.data.quantity[r], 3) + ' ' + t.data.axis[r] + ';';
    }
    return out;
}

TEST(OutputTable, RowOrderForThreeTwoAndOneAxes) {
    EXPECT_EQ(rows_of(build<3>()), "ACC X;ACC Y;ACC Z;VEL X;VEL Y;VEL Z;DSP X;DSP Y;DSP Z;");
    EXPECT_EQ(rows_of(build<2>()), "ACC X;ACC Y;VEL X;VEL Y;DSP X;DSP Y;");
    EXPECT_EQ(rows_of(build<1>()), "ACC X;VEL X;DSP X;");
}

TEST(OutputTable, ValuesCopiedBitForBitInAxisOrder) {
    const d_table_3 t = build<3>();
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(t.data.accTables[a].data.values[0], 100.0 * (a + 1));
        EXPECT_EQ(bits(t.data.accTables[a].data.values[7]), bits(kNaN));
        EXPECT_EQ(t.data.velTables[a].data.values[9], 200.0 * (a + 1) + 9);
        EXPECT_EQ(bits(t.data.velTables[a].data.values[8]), bits(-kInf));
        EXPECT_EQ(bits(t.data.dspTables[a].values[4]), bits(-0.0));
    }
}

TEST(OutputTable, RowNamesByPosition) {
    const d_table_1 t = build<1>();
    const char* acc[] = {"mean",     "std",      "skewness", "kurtosis", "peak2peak",
                         "peak2rms", "rms_cf_1", "rms_cf_2", "rms_cf_3"};
    const char* vel[] = {"mean",     "std",      "skewness", "kurtosis", "peak2peak",
                         "peak2rms", "rms_cf_1", "rms_cf_4", "rms_cf_5", "rms_cf_6"};
    const char* dsp[] = {"mean", "std", "skewness", "kurtosis", "peak2peak"};
    for (int r = 0; r < acc_rows; ++r) EXPECT_EQ(row_name(t.data.accTables[0], r), acc[r]);
    for (int r = 0; r < vel_rows; ++r) EXPECT_EQ(row_name(t.data.velTables[0], r), vel[r]);
    for (int r = 0; r < dsp_rows; ++r) EXPECT_EQ(row_name(t.data.dspTables[0], r), dsp[r]);
    EXPECT_EQ(row_name(t.data.velTables[0], 10), "");
    EXPECT_EQ(row_name(t.data.accTables[0], -1), "");
}

TEST(OutputTable, UnitTextsAndBookkeeping) {
    table acc;
    b_table vel;
    c_table dsp;
    fill_axis(1, acc, vel, dsp);
    EXPECT_EQ(std::string(acc.data.unitTexts, 24), "----g-g(RMS)g(RMS)g(RMS)");
    EXPECT_EQ(std::string(dsp.cell_13, 6), "----mm");
    EXPECT_EQ(std::string(vel.data.unitTexts, 45), "----mm/\xF1-mm/\xF1(RMS)mm/\xF1(RMS)mm/\xF1(RMS)mm/\xF1(RMS)");
    const d_table_2 t = build<2>();
    for (const table_var_names_dim* v : std::initializer_list<const table_var_names_dim*>{
             &acc.varNamesDim, &vel.varNamesDim, &dsp.varNamesDim, &t.varNamesDim}) {
        EXPECT_EQ(v->length, 3.0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v->descriptions[k].size[0], 1);
            EXPECT_EQ(v->descriptions[k].size[1], 0);
            EXPECT_EQ(v->continuity[k], 0);
        }
    }
    EXPECT_EQ(t.metaDim.length, 2.0);
    EXPECT_EQ(acc.metaDim.length, 2.0);
    EXPECT_EQ(t.tableProperties.size[0], 1);
    EXPECT_EQ(t.tableProperties.size[1], 0);
}

TEST(OutputTable, AsciiVelocityUnitsDifferInExactlyFiveBytes) {
    table acc;
    b_table cp1251, ascii;
    c_table dsp;
    fill_axis(1, acc, cp1251, dsp, velocity_unit_cp1251);
    fill_axis(1, acc, ascii, dsp, velocity_unit_ascii);
    int differing = 0;
    for (int k = 0; k < 45; ++k) differing += cp1251.data.unitTexts[k] != ascii.data.unitTexts[k];
    EXPECT_EQ(differing, 5);
    EXPECT_EQ(std::string(ascii.data.unitTexts, 13), "----mm/s-mm/s");
    EXPECT_EQ(std::memcmp(cp1251.data.rowNames, ascii.data.rowNames, 72), 0);
}

}  // namespace
