/*
 * Checks the shared record types: which defaults are not zero, the float fields of result_param
 * starting as quiet NaN, result_temp having no default constructor, and copies of raw and
 * calc_result whose strings, maps and vectors change apart from their source.
 */
#include "types/types.h"

#include <bit>
#include <cstdint>
#include <type_traits>

#include <gtest/gtest.h>

TEST(SharedRecords, DefaultsThatAreNotZero) {
    EXPECT_TRUE(channel{}.active);
    EXPECT_EQ(visualization{}.type_corridor, 1);
    EXPECT_TRUE(calc_result{}.has_raw_data);
    EXPECT_FALSE(module_data{}.data_in_utc_0);
    EXPECT_FALSE(visualization{}.rul_active);
    EXPECT_FALSE(visualization{}.corridor_active);
    EXPECT_EQ(param_info{}.id, 0);
}

TEST(SharedRecords, ResultParamNumbersDefaultToQuietNaN) {
    const result_param p;
    // Bits are compared because NaN never equals itself; 0x7FC00000 is the IEEE 754
    // single-precision quiet NaN with a positive sign and an empty payload.
    for (float f : {p.value, p.middle, p.trend, p.monotone}) EXPECT_EQ(std::bit_cast<uint32_t>(f), 0x7FC00000u);
    EXPECT_EQ(p.visualization_id, 0);
}

TEST(SharedRecords, ResultTempIsAlwaysBuiltWithItsMembers) {
    // Checked at compile time: a result_temp cannot exist without its id, date and value.
    static_assert(!std::is_default_constructible_v<result_temp>);
    const result_temp t(7, "2024-01-02 03:04:05", 1.5);
    EXPECT_EQ(t.v_id, 7);
    EXPECT_EQ(t.receipt_date, "2024-01-02 03:04:05");
    EXPECT_EQ(t.value, 1.5);
}

TEST(SharedRecords, CopiesShareNothing) {
    raw r;
    r.data = "0a0b";
    r.settings_map["fd"] = 2000.0;
    r.samples = {1.0, 2.0};
    r.series["2024-01-01 00:00:00"] = 3.0;
    // Each member of the copy is changed, and the original must keep its own values.
    raw rc = r;
    rc.data = "ff";
    rc.settings_map["fd"] = 1.0;
    rc.samples[0] = 9.0;
    rc.series.clear();
    EXPECT_EQ(r.data, "0a0b");
    EXPECT_EQ(r.settings_map.at("fd"), 2000.0);
    EXPECT_EQ(r.samples[0], 1.0);
    EXPECT_EQ(r.series.size(), 1u);

    calc_result c;
    c.values["SPEED"] = 12.5f;
    c.params.push_back(result_param{});
    c.params[0].name_param = "SPEED";
    calc_result cc = c;
    cc.values["SPEED"] = 0.0f;
    cc.params[0].name_param = "OTHER";
    cc.params.push_back(result_param{});
    EXPECT_EQ(c.values.at("SPEED"), 12.5f);
    ASSERT_EQ(c.params.size(), 1u);
    EXPECT_EQ(c.params[0].name_param, "SPEED");
}
