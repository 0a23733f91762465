/*
 * Checks how adapters::write_table_names turns a coder table of acceleration, velocity and
 * displacement statistics into value names. numbered_table fills each axis's rows with numbers
 * that encode quantity, axis and row, then packs them through the coder's table builders; any
 * written value can thus be traced to its source row. The tests check how many names each axis
 * count yields and which names appear or not, and that writing replaces existing keys of those
 * names while other keys stay.
 */
#include "adapters/table_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using namespace numeric::coder;

// A table whose value r of axis a and quantity q is 1000·q + 100·a + r, with
// a NaN in the velocity RMS of the last axis.
template <int A>
d_table_axes<A> numbered_table() {
    table acc[A];
    b_table vel[A];
    c_table dsp[A];
    for (int a = 0; a < A; ++a) {
        double av[acc_rows], vv[vel_rows], dv[dsp_rows];
        for (int r = 0; r < acc_rows; ++r) av[r] = 100.0 * a + r;
        for (int r = 0; r < vel_rows; ++r) vv[r] = 1000.0 + 100.0 * a + r;
        for (int r = 0; r < dsp_rows; ++r) dv[r] = 2000.0 + 100.0 * a + r;
        // Row 6 of the last axis's velocity rows turns up as VEL_RMS_CF_1 of that axis, so the NaN
        // must pass through unchanged.
        if (a == A - 1) vv[6] = std::numeric_limits<double>::quiet_NaN();
        table_table(av, acc[a]);
        b_table_table(vv, velocity_unit_cp1251, vel[a]);
        c_table_table(dv, dsp[a]);
    }
    // Zero-initialized before d_table_table fills it from the three per-axis arrays.
    d_table_axes<A> t{};
    d_table_table(acc, vel, dsp, t);
    return t;
}

std::set<std::string> names_of(const std::map<std::string, float>& values) {
    std::set<std::string> names;
    for (const auto& [name, value] : values) names.insert(name);
    return names;
}

TEST(TableReaders, NameCountsAndForms) {
    struct Case {
        int axes;
        std::size_t count;
        const char* present[3];
        const char* absent[3];
    } cases[] = {
        {3, 72, {"ACC_MEAN_X", "VEL_RMS_CF_6_Z", "DSP_PEAK2PEAK_Y"}, {"ACC_RMS_CF_4_X", "DSP_PEAK2RMS_X", "VEL_MEAN"}},
        {2, 48, {"ACC_RMS_CF_3_X", "VEL_PEAK2RMS_Y", "DSP_KURTOSIS_X"}, {"ACC_MEAN_Z", "VEL_MEAN", "DSP_STD_Z"}},
        {1, 24, {"ACC_STD", "VEL_RMS_CF_4", "DSP_SKEWNESS"}, {"ACC_STD_X", "ACC_RMS_CF_4", "DSP_PEAK2RMS"}},
    };
    for (const Case& c : cases) {
        std::map<std::string, float> values;
        // The second argument is true for the multi-axis tables, which get "_X", "_Y", "_Z"
        // suffixes, and false for the one-axis table, whose names have none.
        if (c.axes == 3) adapters::write_table_names(numbered_table<3>(), true, values);
        if (c.axes == 2) adapters::write_table_names(numbered_table<2>(), true, values);
        if (c.axes == 1) adapters::write_table_names(numbered_table<1>(), false, values);
        // 24 names per axis: 72, 48 and 24; not every statistic exists for every quantity, as the
        // absent ACC_RMS_CF_4_X and DSP_PEAK2RMS_X show.
        EXPECT_EQ(values.size(), c.count) << c.axes;
        const std::set<std::string> names = names_of(values);
        for (const char* name : c.present) EXPECT_TRUE(names.count(name)) << name;
        for (const char* name : c.absent) EXPECT_FALSE(names.count(name)) << name;
    }
}

TEST(TableReaders, ValuesByRowAndAxisWithNaNAndOverwrite) {
    std::map<std::string, float> values{{"VEL_STD_Y", -1.0f}, {"OTHER", 5.0f}};
    adapters::write_table_names(numbered_table<3>(), true, values);
    EXPECT_EQ(values["ACC_MEAN_X"], 0.0f);
    // 208 traces to quantity 0, axis 2, row 8, and VEL_STD_Y's 1101 to quantity 1, axis 1, row 1;
    // the map starts with VEL_STD_Y at -1 and OTHER at 5.
    EXPECT_EQ(values["ACC_RMS_CF_3_Z"], 208.0f);
    EXPECT_EQ(values["VEL_STD_Y"], 1101.0f);  // overwritten
    EXPECT_EQ(values["VEL_RMS_CF_6_X"], 1009.0f);
    EXPECT_EQ(values["DSP_PEAK2PEAK_Y"], 2104.0f);
    EXPECT_TRUE(std::isnan(values["VEL_RMS_CF_1_Z"]));
    EXPECT_EQ(values["OTHER"], 5.0f);  // other names untouched
}

}  // namespace
