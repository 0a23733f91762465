/*
 * Checks the FIR routines of numeric::coder bit for bit against direct_fir, a plain direct-form
 * sum written out here, so the order of each output's additions is part of what is tested.
 * mixed_samples makes rows whose values span several decades, so that the two tap orders of
 * direct_fir round differently. complex_row packs two real rows into a complex row. kRealTables
 * pairs each fixed-table filter with its 50 Hz table and tap count, and the tests also ask
 * numeric::fir_tables::mains_taps for the 60 Hz taps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/arrays.h"

namespace {

using numeric::coder::array;
using stats_test::row;
using stats_test::values_of;

// A deterministic sample row whose sums round differently in different
// orders.
std::vector<double> mixed_samples(int n, double seed) {
    std::vector<double> x(static_cast<std::size_t>(n));
    // The exponent (i*7)%5 - 2 cycles through -2, 0, 2, -1, 1 for i = 0..4, so neighbouring values
    // differ by up to 10^4 and partial sums lose different low bits depending on order.
    for (int i = 0; i < n; ++i) x[i] = std::sin(seed * (i + 1)) * std::pow(10.0, (i * 7) % 5 - 2);
    return x;
}

// Direct-form sum written out in one tap order: y[k] = sum b[m] x[k - m].
std::vector<double> direct_fir(const double* b, int nb, const std::vector<double>& x, bool ascending_taps) {
    const int n = static_cast<int>(x.size());
    std::vector<double> y(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // Outputs earlier than the tap count use only the taps that reach a sample, which is a
        // zero initial state: for k = 2 the sum is b[0]x[2] + b[1]x[1] + b[2]x[0] whatever nb is.
        const int last = std::min(k, nb - 1);
        double acc = 0.0;
        for (int step = 0; step <= last; ++step) {
            // Ascending adds the newest sample first (m = 0), descending adds the oldest reachable
            // sample first (m = last).
            const int m = ascending_taps ? step : last - step;
            acc += b[m] * x[k - m];
        }
        y[k] = acc;
    }
    return y;
}

// Builds a 1-by-n row from re; im must hold at least re.size() values.
array<creal_T, 2> complex_row(const std::vector<double>& re, const std::vector<double>& im) {
    array<creal_T, 2> r;
    r.set_size(1, static_cast<int>(re.size()));
    for (std::size_t k = 0; k < re.size(); ++k) r[static_cast<int>(k)] = {re[k], im[k]};
    return r;
}

// apply filters a 1-by-n row with the table chosen for the given mains; taps points at the 50 Hz
// table and count is its length.
struct FixedTable {
    const char* name;
    void (*apply)(const array<double, 2>&, array<double, 2>&, numeric::Mains);
    const double* taps;
    int count;
};

// Seven tables of 501 taps and five of 301.
const FixedTable kRealTables[] = {
    {"b_filter", numeric::coder::b_filter, numeric::fir_tables::b_filter.data(), 501},
    {"c_filter", numeric::coder::c_filter, numeric::fir_tables::c_filter.data(), 501},
    {"d_filter", numeric::coder::d_filter, numeric::fir_tables::d_filter.data(), 501},
    {"e_filter", numeric::coder::e_filter, numeric::fir_tables::e_filter.data(), 501},
    {"f_filter", numeric::coder::f_filter, numeric::fir_tables::f_filter.data(), 501},
    {"g_filter", numeric::coder::g_filter, numeric::fir_tables::g_filter.data(), 501},
    {"l_filter", numeric::coder::l_filter, numeric::fir_tables::l_filter.data(), 501},
    {"filter", numeric::coder::filter, numeric::fir_tables::filter.data(), 301},
    {"h_filter", numeric::coder::h_filter, numeric::fir_tables::h_filter.data(), 301},
    {"i_filter", numeric::coder::i_filter, numeric::fir_tables::i_filter.data(), 301},
    {"j_filter", numeric::coder::j_filter, numeric::fir_tables::j_filter.data(), 301},
    {"k_filter", numeric::coder::k_filter, numeric::fir_tables::k_filter.data(), 301},
};

// On 60 Hz mains the response is the table's twin.
TEST(FixedTableFilters, ImpulseResponseIsTheTableInBothLoopOrders) {
    for (const FixedTable& table : kRealTables) {
        SCOPED_TRACE(table.name);
        for (const numeric::Mains mains : {numeric::Mains::hz50, numeric::Mains::hz60}) {
            const double* taps = numeric::fir_tables::mains_taps(table.taps, mains);
            // The 50 Hz request must give back the table's own pointer, and the 60 Hz request a
            // distinct array.
            ASSERT_EQ(taps == table.taps, mains == numeric::Mains::hz50);
            // One length equals the tap count, below twice the count, and the other is past twice
            // the count, so both loop orders run; with a lone unit impulse either order gives each
            // tap exactly.
            for (int n : {table.count, 2 * table.count + 5}) {
                std::vector<double> impulse(static_cast<std::size_t>(n), 0.0);
                impulse[0] = 1.0;
                array<double, 2> y;
                table.apply(row(impulse), y, mains);
                ASSERT_EQ(y.size(0), 1);
                ASSERT_EQ(y.size(1), n);
                for (int k = 0; k < n; ++k) ASSERT_EQ(y[k], k < table.count ? taps[k] : 0.0) << k;
            }
        }
    }
}

// These overloads take no mains argument, and both complex tables are read as 301 taps.
TEST(FixedTableFilters, ComplexTablesFilterBothPartsAlike) {
    struct ComplexTable {
        void (*apply)(const array<creal_T, 2>&, array<creal_T, 2>&);
        const double* taps;
    };
    const ComplexTable tables[] = {
        {numeric::coder::b_filter, numeric::fir_tables::b_filter_complex.data()},
        {numeric::coder::filter, numeric::fir_tables::filter_complex.data()},
    };
    // 700 samples is past 602, twice the tap count, so the ascending tap order is expected.
    const std::vector<double> re = mixed_samples(700, 0.37);
    const std::vector<double> im = mixed_samples(700, 1.91);
    for (const ComplexTable& table : tables) {
        array<creal_T, 2> y;
        table.apply(complex_row(re, im), y);
        // Real taps act on each part alone, so each part's reference is a real sum.
        const std::vector<double> want_re = direct_fir(table.taps, 301, re, true);
        const std::vector<double> want_im = direct_fir(table.taps, 301, im, true);
        for (int k = 0; k < 700; ++k) {
            ASSERT_EQ(y[k].re, want_re[k]) << k;
            ASSERT_EQ(y[k].im, want_im[k]) << k;
        }
    }
}

// Rows of at least twice the tap count are summed tap by tap (ascending tap
// order per output), shorter rows sample by sample (descending tap order).
TEST(FirLoopOrder, SwitchesAtTwiceTheTapCount) {
    struct Case {
        int taps;
        int samples;
        bool tap_major;
    };
    // Each pair straddles twice the tap count: 601 < 602 <= 602, and 1001 < 1002 <= 1002.
    const Case cases[] = {{301, 601, false}, {301, 602, true}, {501, 1001, false}, {501, 1002, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const std::vector<double> b = mixed_samples(c.taps, 2.3);
        const std::vector<double> x = mixed_samples(c.samples, 0.71);
        const std::vector<double> ascending = direct_fir(b.data(), c.taps, x, true);
        const std::vector<double> descending = direct_fir(b.data(), c.taps, x, false);
        ASSERT_NE(ascending, descending) << "the fixture must tell the two orders apart";
        const std::vector<double>& want = c.tap_major ? ascending : descending;

        // A zero imaginary row must come out as +0.0, not -0.0, which signbit checks below.
        const std::vector<double> zeros(x.size(), 0.0);
        const int size[2] = {1, c.taps};
        array<creal_T, 2> counted;
        // This overload takes the tap count from size[1] rather than from a fixed table.
        numeric::coder::filter(b.data(), size, complex_row(x, zeros), counted);
        array<creal_T, 2> fixed;
        array<double, 2> fixed_real;
        // The 301-tap case goes through the complex fixed-size overload and the 501-tap case
        // through the real one; both must match the counted overload's order.
        if (c.taps == 301) {
            numeric::coder::filter(b.data(), complex_row(x, zeros), fixed);
        } else {
            numeric::coder::filter(b.data(), row(x), fixed_real);
        }
        for (std::size_t k = 0; k < x.size(); ++k) {
            const int i = static_cast<int>(k);
            ASSERT_EQ(counted[i].re, want[k]) << k;
            ASSERT_EQ(counted[i].im, 0.0);
            ASSERT_FALSE(std::signbit(counted[i].im));
            ASSERT_EQ(c.taps == 301 ? fixed[i].re : fixed_real[i], want[k]) << k;
        }
    }
}

// Tap by tap, every output in ascending tap order whatever the row's length
// (on a processor with AVX2 the sums run in groups of 32 values, a complex
// sample two of them, and the rest one by one).
TEST(FirLoopOrder, EveryRowLengthTapByTap) {
    for (const int taps : {1, 3, 8}) {
        const std::vector<double> b = mixed_samples(taps, 1.7);
        const int size[2] = {1, taps};
        // With a complex sample taking two of the 32 values in a group, a group holds 16 samples;
        // 71 consecutive lengths cover every remainder modulo 16 more than once, for each tap
        // count.
        for (int samples = 2 * taps; samples <= 2 * taps + 70; ++samples) {
            SCOPED_TRACE(testing::Message() << taps << " taps, " << samples << " samples");
            const std::vector<double> re = mixed_samples(samples, 0.43);
            const std::vector<double> im = mixed_samples(samples, 2.17);
            const std::vector<double> want_re = direct_fir(b.data(), taps, re, true);
            const std::vector<double> want_im = direct_fir(b.data(), taps, im, true);
            array<creal_T, 2> y;
            numeric::coder::filter(b.data(), size, complex_row(re, im), y);
            ASSERT_EQ(y.numel(), samples);
            for (int k = 0; k < samples; ++k) {
                ASSERT_EQ(y[k].re, want_re[k]) << k;
                ASSERT_EQ(y[k].im, want_im[k]) << k;
            }
        }
    }
}

// An output depends only on the samples up to its own, by the same sums
// whatever follows: a row cut after its first outputs (at least twice the
// taps long, so still tap by tap) gives them bit for bit, as the motor
// estimate's post-filter relies on when it filters only up to the block it
// reads (4,245 of a record of 6,000 samples and 300 zeros).
TEST(FirFilter, CutRowGivesTheLeadingOutputsOfTheWholeRow) {
    std::vector<double> whole = mixed_samples(6000, 0.61);
    // 6000 samples followed by 300 zeros, 6300 in all.
    whole.resize(6300, 0.0);
    for (const FixedTable& table : kRealTables) {
        SCOPED_TRACE(table.name);
        // 2 * count is the shortest row still summed tap by tap: 1002 or 602.
        for (const int kept : {2 * table.count, 4245}) {
            const std::vector<double> cut(whole.begin(), whole.begin() + kept);
            array<double, 2> from_whole;
            array<double, 2> from_cut;
            table.apply(row(whole), from_whole, numeric::Mains::hz50);
            table.apply(row(cut), from_cut, numeric::Mains::hz50);
            const std::vector<double> leading = values_of(from_whole);
            EXPECT_EQ(values_of(from_cut), std::vector<double>(leading.begin(), leading.begin() + kept)) << kept;
        }
    }
}

TEST(FirFilter, InPlaceEqualsOutOfPlace) {
    const std::vector<double> x = mixed_samples(1500, 0.5);
    array<double, 2> separate;
    // The reference comes from separate input and output arrays.
    numeric::coder::b_filter(row(x), separate);
    array<double, 2> same = row(x);
    // Passing one array as both input and output must not let written outputs feed later sums.
    numeric::coder::b_filter(same, same);
    EXPECT_EQ(values_of(same), values_of(separate));

    const std::vector<double> im = mixed_samples(1500, 0.9);
    array<creal_T, 2> complex_separate;
    numeric::coder::filter(complex_row(x, im), complex_separate);
    array<creal_T, 2> complex_same = complex_row(x, im);
    numeric::coder::filter(complex_same, complex_same);
    for (int k = 0; k < 1500; ++k) {
        ASSERT_EQ(complex_same[k].re, complex_separate[k].re);
        ASSERT_EQ(complex_same[k].im, complex_separate[k].im);
    }
}

TEST(FirFilter, ShortAndEmptyRowsUseOnlyTheLeadingTaps) {
    const std::vector<double> x = mixed_samples(10, 1.3);
    array<double, 2> y;
    // 10 samples is below twice the 501 taps, so descending order is expected; since last = min(k,
    // 9), passing 10 as the tap count to direct_fir uses exactly the same taps.
    numeric::coder::c_filter(row(x), y);
    EXPECT_EQ(values_of(y), direct_fir(numeric::fir_tables::c_filter.data(), 10, x, false));

    array<double, 2> empty;
    // An empty input still gives a 1-by-0 row.
    numeric::coder::c_filter(row({}), empty);
    EXPECT_EQ(empty.size(0), 1);
    EXPECT_EQ(empty.size(1), 0);
}

TEST(FirFilter, NonFiniteSamplesSpreadOverOneTapSpan) {
    // 700 samples of ones, past 602, so the sums run tap by tap.
    std::vector<double> x(700, 1.0);
    x[100] = stats_test::kNaN;
    array<double, 2> y;
    numeric::coder::filter(row(x), y);
    for (int k = 0; k < 700; ++k) {
        // With 301 taps, output k reaches x[k - 300] to x[k], so x[100] reaches outputs 100 to 400
        // and no others.
        EXPECT_EQ(std::isnan(y[k]), k >= 100 && k <= 400) << k;
    }
}

TEST(FirFilter, TapCountOfZeroGivesZeros) {
    const int size[2] = {1, 0};
    const std::vector<double> x = mixed_samples(20, 0.2);
    array<creal_T, 2> y;
    // No taps are read when size[1] is 0, so a null pointer is passed; the output still has the
    // input's length.
    numeric::coder::filter(nullptr, size, complex_row(x, x), y);
    ASSERT_EQ(y.size(1), 20);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(y[k].re, 0.0);
        EXPECT_EQ(y[k].im, 0.0);
    }
}

TEST(FixedSizeFilter, SumsTapByTapIntoTheWholeOutput) {
    const std::vector<double> b = mixed_samples(301, 0.8);
    // The output is pre-filled with 12345 so that any element left unwritten would show.
    std::vector<double> y(4396, 12345.0);
    const std::vector<double> zeros(4396, 0.0);
    // Zero input must overwrite every element with zeros.
    numeric::coder::filter(b.data(), zeros.data(), y.data());
    EXPECT_EQ(y, zeros);

    const std::vector<double> x = mixed_samples(4396, 0.6);
    numeric::coder::filter(b.data(), x.data(), y.data());
    // The fixed-size overload reads 4396 samples and 301 taps, and must sum in ascending tap
    // order.
    EXPECT_EQ(y, direct_fir(b.data(), 301, x, true));
}

}  // namespace

TEST(FixedTableFilters, ArrayWithoutRowsGivesAnEmptyRow) {
    coder::array<double, 2> x;
    // A 0-by-700 array has no elements at all, although it has columns.
    x.set_size(0, 700);  // columns but no samples
    coder::array<double, 2> y;
    numeric::coder::b_filter(x, y);
    // Only the element count is checked here, not the output's shape.
    EXPECT_EQ(y.numel(), 0);
}
