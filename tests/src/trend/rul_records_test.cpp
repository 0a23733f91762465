// The stored forecast records: the text written and read back.
#include "trend/rul_records.h"

#include <gtest/gtest.h>

namespace {

TEST(RulRecords, TextIsLittleEndianOffsetsAndFloats) {
    // Each record is written as 24 hexadecimal digits after the leading \x, and several records
    // follow one another in argument order.
    EXPECT_EQ(rul_bytes({3600.0}, {1.5}), "\\x100e0000000000000000c03f");
    EXPECT_EQ(rul_bytes({-1200.0, 600.9}, {70.0, 80.0}), "\\x50fbffffffffffff00008c42"
                                                         "58020000000000000000a042");
    EXPECT_EQ(rul_bytes({-0.9}, {0.0}), "\\x000000000000000000000000");
}

TEST(RulRecords, TextReadsWholeRecordsOnly) {
    std::vector<RulRecord> records;
    ASSERT_TRUE(read_rul_records("\\x50fbffffffffffff00008c4258020000000000000000a042", records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].offset, -1200);
    EXPECT_EQ(records[0].value, 70.0);
    // The offset 600.9 reads back as 600, so the fractional part of an offset is not kept.
    EXPECT_EQ(records[1].offset, 600);
    EXPECT_EQ(records[1].value, 80.0);

    // The six digits past one whole record are ignored, and the vector is replaced rather than
    // appended to, so it holds one record.
    ASSERT_TRUE(read_rul_records("\\x100e0000000000000000c03f100e00", records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].offset, 3600);
    EXPECT_EQ(records[0].value, 1.5);

    ASSERT_TRUE(read_rul_records("\\x", records));
    EXPECT_TRUE(records.empty());
}

TEST(RulRecords, TextOutsideTheFormatIsRejected) {
    std::vector<RulRecord> records;
    // Texts with no \x prefix, a non-hexadecimal digit, another prefix, too few characters or a
    // space all return false and leave the vector empty.
    for (const char* text : {"100e0000000000000000c03f", "\\x100e00000000000g0000c03f", "\\y00", "x", "\\x1 "}) {
        EXPECT_FALSE(read_rul_records(text, records)) << text;
        EXPECT_TRUE(records.empty());
    }
}

}  // namespace
