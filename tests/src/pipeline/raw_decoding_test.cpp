// Decoding of FU_RAW rows, checked against bytes packed here, least
// significant byte first, from the values each encoding should give back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/raw_rows.h"
#include "support/packet_road.h"

namespace {

uint32_t float_bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

raw row_of(int param_type_id, int c_type, std::string sub_channel, std::string digits) {
    raw row;
    row.param_type_id = param_type_id;
    row.c_type = c_type;
    row.sub_channel = std::move(sub_channel);
    row.data = "\\x" + digits;
    return row;
}

struct WaveformCase {
    int c_type;
    int bytes;
    std::vector<uint64_t> bits;
    std::vector<double> expected;
};

class WaveformEncoding : public testing::TestWithParam<WaveformCase> {};

TEST_P(WaveformEncoding, DecodesEverySample) {
    const WaveformCase& c = GetParam();
    std::string digits;
    for (const uint64_t bits : c.bits) digits += little_endian(bits, c.bytes);
    raw row = row_of(2, c.c_type, "x", digits);

    ASSERT_EQ(decode_raw(row), "");
    ASSERT_EQ(row.samples.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(row.samples[i], c.expected[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WaveformEncoding,
    testing::Values(WaveformCase{1, 2, {0x0001, 0xFFFF, 0x8000}, {1.0, 65535.0, 32768.0}},                   // uint16
                    WaveformCase{2, 2, {0xFFFF, 0x8000, 0x7FFF, 0x0102}, {-1.0, -32768.0, 32767.0, 258.0}},  // int16
                    WaveformCase{3, 3, {0x800000, 0xFFFFFF, 0x010203}, {8388608.0, 16777215.0, 66051.0}},    // uint24
                    // 24-bit counts stay unsigned: the numeric modules sign them.
                    WaveformCase{4, 3, {0x800000, 0xFFFFFF, 0x000001}, {8388608.0, 16777215.0, 1.0}},
                    WaveformCase{5, 4, {0xFFFFFFFF, 0x01020304}, {4294967295.0, 16909060.0}},  // uint32
                    WaveformCase{
                        6, 4, {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF}, {-1.0, -2147483648.0, 2147483647.0}},  // int32
                    WaveformCase{7,
                                 4,
                                 {float_bits(1.0f), float_bits(-2.5f), float_bits(0.1f)},
                                 {1.0, -2.5, static_cast<double>(0.1f)}},  // float32
                    WaveformCase{8, 1, {0xFF, 0x00, 0x7F}, {255.0, 0.0, 127.0}}));

TEST(RawDecoding, UnknownEncodingGivesNaNWithoutReadingTheDigits) {
    for (const int c_type : {0, 9}) {
        raw row = row_of(2, c_type, "x", "zz01");
        ASSERT_EQ(decode_raw(row), "");
        ASSERT_EQ(row.samples.size(), 2u);
        EXPECT_TRUE(std::isnan(row.samples[0]) && std::isnan(row.samples[1]));
    }
}

TEST(RawDecoding, UnknownEncodingInASeriesStillReadsTheTime) {
    raw row = row_of(7, 0, "t", little_endian(1700000000, 8) + "zz");
    ASSERT_EQ(decode_raw(row), "");
    ASSERT_EQ(row.series.size(), 1u);
    EXPECT_EQ(row.series.begin()->first, "2023-11-14 22:13:20");
    EXPECT_TRUE(std::isnan(row.series.begin()->second));
}

TEST(RawDecoding, LowerCaseDigitsAndAnEmptyWaveform) {
    raw lower = row_of(2, 2, "x", "feff");
    ASSERT_EQ(decode_raw(lower), "");
    EXPECT_EQ(lower.samples, std::vector<double>{-2.0});

    raw empty = row_of(2, 2, "x", "");
    ASSERT_EQ(decode_raw(empty), "");
    EXPECT_TRUE(empty.samples.empty());
}

TEST(RawDecoding, SeriesInSecondsAndMilliseconds) {
    struct Record {
        int64_t time;
        int16_t value;
    };
    const Record records[] = {{1700000000LL, -1}, {1700000000123LL, 5}, {1700000000005LL, 7}, {3000000000LL, 9}};
    std::string digits;
    for (const auto& r : records)
        digits += little_endian(static_cast<uint64_t>(r.time), 8) + little_endian(static_cast<uint16_t>(r.value), 2);
    raw row = row_of(7, 2, "temp", digits);

    ASSERT_EQ(decode_raw(row), "");
    const std::map<std::string, double> expected = {{"2023-11-14 22:13:20", -1.0},
                                                    {"2023-11-14 22:13:20.123", 5.0},
                                                    {"2023-11-14 22:13:20.005", 7.0},
                                                    {"2065-1-24 5:20:0", 9.0}};
    EXPECT_EQ(row.series, expected);
}

TEST(RawDecoding, TextRowTakesItsValueFromTheFourByteTrailer) {
    struct Case {
        int c_type;
        uint32_t trailer;
        double expected;
    };
    const Case cases[] = {{5, 1, 1.0},
                          {6, 0xFFFFFFFE, -2.0},
                          {7, float_bits(2.5f), 2.5},
                          {2, 0x0000FFFE, -2.0},
                          {4, 0x00800000, 8388608.0}};
    for (const auto& c : cases) {
        raw row = row_of(15, c.c_type, "", "414243" + little_endian(c.trailer, 4));
        ASSERT_EQ(decode_raw(row), "") << "c_type " << c.c_type;
        EXPECT_EQ(row.data, "ABC");
        EXPECT_EQ(row.samples, std::vector<double>{c.expected}) << "c_type " << c.c_type;
    }
}

TEST(RawDecoding, MalformedRowsAreRefusedWithTheirReason) {
    struct Case {
        raw row;
        const char* reason;
    };
    raw no_prefix = row_of(2, 2, "x", "");
    no_prefix.data = "\\";
    raw null_data = row_of(2, 2, "x", "");
    null_data.data.clear();
    const Case cases[] = {
        {no_prefix, "no data"},
        {null_data, "no data"},
        {row_of(2, 2, "x", "0102FF"), "3 bytes, not a whole number of 2-byte samples"},
        {row_of(4, 5, "T", "0102FF"), "3 bytes, not a whole number of 4-byte samples"},
        {row_of(2, 2, "x", "01020"), "5 hexadecimal digits, not a whole number of bytes"},
        {row_of(2, 2, "x", "01ZZ"), "digit 3 is not hexadecimal: 'Z'"},
        {row_of(2, 2, "x", "01\n2"), "digit 3 is not hexadecimal: '\\x0A'"},
        {row_of(7, 2, "t", little_endian(1700000000, 8) + "01"), "9 bytes, not a whole number of 10-byte records"},
        {row_of(7, 2, "t", little_endian(1700000000, 8) + "0100" + "FFFFFFFFFFFFFFFF" + "0100"),
         "time of record 2 is beyond the signed 64-bit range: 0xFFFFFFFFFFFFFFFF"},
        {row_of(7, 0, "t",
                "0Z00000000000000"
                "01"),
         "digit 2 is not hexadecimal: 'Z'"},
        {row_of(15, 5, "",
                "41424301000000"
                "0"),
         "15 hexadecimal digits, not a whole number of bytes"},
        {row_of(15, 5, "", "010000"), "3 bytes, shorter than the 4-byte value that closes a text row"},
        {row_of(15, 5, "", "4G01000000"), "digit 2 is not hexadecimal: 'G'"},
    };
    for (const Case& c : cases) {
        raw row = c.row;
        std::string reason;
        EXPECT_NO_THROW(reason = decode_raw(row)) << c.reason;
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(RawDecoding, LengthIsNotCheckedWithoutASubChannel) {
    raw row = row_of(2, 8, "", "01020");
    ASSERT_EQ(decode_raw(row), "");
    EXPECT_EQ(row.samples, (std::vector<double>{1.0, 2.0}));  // the short trailing group is dropped
}

TEST(RawDecoding, WaveformOfWrongLengthIsStillDecoded) {
    raw row = row_of(2, 2, "x", "0102FF");
    EXPECT_NE(decode_raw(row), "");
    EXPECT_EQ(row.samples, std::vector<double>{513.0});
}

}  // namespace
