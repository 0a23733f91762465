/*
 * Checks coder::array against worked numbers: column-major indexing in two and three dimensions,
 * resizing that keeps leading elements and zeroes new ones, borrowed storage written in place
 * until growth forces an owned copy, and copy and move behaviour. It ends by checking that the
 * rtNaN and rtInf constants match their getter functions and that creal_T holds re and im.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/numeric.h"

TEST(CoderArray, ColumnMajorIndexingInTwoAndThreeDimensions) {
    coder::array<double, 2> m;
    m.set_size(2, 3);
    for (int i = 0; i < m.numel(); ++i) m[i] = i;
    EXPECT_EQ(m.size(0), 2);
    EXPECT_EQ(m.size(1), 3);
    EXPECT_EQ(m.numel(), 6);
    // Column-major order puts element (i, j) at i + 2 j, so (1, 0) holds 1, (0, 2) holds 4 and (1,
    // 2) holds 5.
    EXPECT_EQ(m(1, 0), 1.0);
    EXPECT_EQ(m(0, 2), 4.0);
    EXPECT_EQ(m(1, 2), 5.0);

    coder::array<int, 3> c;
    c.set_size(2, 3, 4);
    for (int i = 0; i < c.numel(); ++i) c[i] = i;
    // Element (i, j, k) sits at i + 2 (j + 3 k), so (1, 2, 3) holds 1 + 2 * 11 = 23.
    EXPECT_EQ(c(1, 2, 3), 1 + 2 * (2 + 3 * 3));
    EXPECT_EQ(c.size(2), 4);
}

TEST(CoderArray, ResizeKeepsLeadingElementsAndZeroesNewOnes) {
    coder::array<double, 1> v;
    EXPECT_EQ(v.numel(), 0);
    v.set_size(3);
    v[0] = 1;
    v[1] = 2;
    v[2] = 3;
    v.set_size(5);
    EXPECT_EQ(v[2], 3.0);
    EXPECT_EQ(v[4], 0.0);
    v.set_size(-4);  // negative sizes mean empty
    EXPECT_EQ(v.numel(), 0);
}

TEST(CoderArray, BorrowedStorageIsWrittenInPlaceUntilItMustGrow) {
    double buffer[4] = {1, 2, 3, 4};
    coder::array<double, 2> row(buffer, 1, 4);
    EXPECT_FALSE(row.is_owner());
    row(0, 1) = 20;
    EXPECT_EQ(buffer[1], 20.0);
    row.set_size(1, 2);  // shrinking stays in the caller's buffer
    EXPECT_EQ(row.data(), buffer);
    row.set_size(2, 3);  // growing copies into owned storage
    EXPECT_TRUE(row.is_owner());
    EXPECT_NE(row.data(), buffer);
    EXPECT_EQ(row[1], 20.0);
    EXPECT_EQ(row[5], 0.0);
}

TEST(CoderArray, CopiesOwnTheirElementsAndMovesTransferStorage) {
    double buffer[2] = {5, 6};
    coder::array<double, 1> borrowed(buffer, 2);
    // A copy of a borrowed array owns new storage, so writing to the copy leaves buffer[0] at 5.
    coder::array<double, 1> copy = borrowed;
    EXPECT_TRUE(copy.is_owner());
    copy[0] = 50;
    EXPECT_EQ(buffer[0], 5.0);

    coder::array<double, 1> moved = std::move(copy);
    EXPECT_EQ(moved[0], 50.0);
    EXPECT_EQ(copy.numel(), 0);
    coder::array<double, 1> moved_borrow = std::move(borrowed);
    EXPECT_EQ(moved_borrow.data(), buffer);
}

TEST(NonFinite, BothSpellingsGiveTheSameConstants) {
    EXPECT_TRUE(std::isnan(rtNaN));
    EXPECT_TRUE(std::isnan(rtGetNaN()));
    EXPECT_EQ(rtInf, rtGetInf());
    EXPECT_GT(rtInf, 1e308);
    EXPECT_EQ(rtMinusInf, -rtInf);
    creal_T z{1.5, -2.5};
    EXPECT_EQ(z.re, 1.5);
    EXPECT_EQ(z.im, -2.5);
}
