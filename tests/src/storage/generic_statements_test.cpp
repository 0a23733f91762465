// Statements composed by the caller, and the number-from-text rule that
// every reader applies to numeric columns.
#include "src/storage/storage_fixture.h"

namespace {

// Checks the statements a caller writes itself, and the rule every reader uses to turn a column
// into a number. getValueInt and getValueString keep the last value they read, so the last row
// wins. A NULL leaves the previous result in place, and an empty result gives 0 or "". The list
// readers append one entry per row and read NULL as zero. writeData commits on its own, and a
// rejected statement throws pqxx::sql_error while the connection stays usable.
class GenericStatementsTest : public StorageTest {};

TEST_F(GenericStatementsTest, IntegerFromTheLastNonNullColumnOfTheLastRow) {
    // Text and floats are cut toward zero after leading spaces are skipped, so "  42abc" gives 42
    // and -3.9 gives -3. NaN and words give 0, and values past int clamp to 2147483647 or its
    // negative bound. In "VALUES (5), (NULL)" the last row's NULL leaves the 5 from the row
    // before.
    struct Case {
        const char* sql;
        int expected;
    } cases[] = {
        {"SELECT MAX(param_info_id) FROM MATH_HISTORY", 0},  // one NULL column
        {"SELECT '12.7'::text", 12},
        {"SELECT -3.9::float8", -3},
        {"SELECT '  42abc'::text", 42},
        {"SELECT 'NaN'::float8", 0},
        {"SELECT 't'::text", 0},
        {"SELECT '99999999999'::text", 2147483647},
        {"SELECT '-99999999999'::text", -2147483647 - 1},
        {"SELECT x FROM (VALUES (5), (8)) v(x)", 8},
        {"SELECT 4, 9", 9},
        {"SELECT 4, NULL::int", 4},
        {"SELECT x FROM (VALUES (5), (NULL)) v(x)", 5},
        {"SELECT 1 WHERE false", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(storage_->getValueInt(c.sql), c.expected) << c.sql;
}

TEST_F(GenericStatementsTest, TextOfTheLastRow) {
    EXPECT_EQ(storage_->getValueString("SELECT 'a' WHERE false"), "");
    EXPECT_EQ(storage_->getValueString("SELECT x, 'other' FROM (VALUES ('a'), ('b')) v(x)"), "b");
    EXPECT_EQ(storage_->getValueString("SELECT NULL::text"), "");
}

TEST_F(GenericStatementsTest, ListsAreAppendedRowByRowWithZeroForNull) {
    std::vector<std::vector<int>> ints{{7}};
    // The NULL becomes 0 and '3.9' becomes 3, and each call appends its row after the {7} already
    // there.
    storage_->getValue("SELECT 1, NULL::int, '3.9'::text", ints);
    storage_->getValue("SELECT 4, 5", ints);
    EXPECT_EQ(ints, (std::vector<std::vector<int>>{{7}, {1, 0, 3}, {4, 5}}));

    std::vector<std::vector<double>> doubles;
    // NaN and NULL read as 0.0, and '1e400' overflows double, so it clamps to the largest double.
    storage_->readDataTable("SELECT 'NaN'::float8, 2.5, NULL::float8, '1e400'::text", doubles);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0][0], 0.0);
    EXPECT_EQ(doubles[0][1], 2.5);
    EXPECT_EQ(doubles[0][2], 0.0);
    EXPECT_EQ(doubles[0][3], std::numeric_limits<double>::max());

    std::vector<std::string> texts{"x"};
    // Only the first column is read, one entry per row, with NULL as "" after the existing "x".
    storage_->getValue("SELECT y, 1 FROM (VALUES ('a'), (NULL)) v(y)", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "a", ""}));
}

TEST_F(GenericStatementsTest, WriteCommitsAndRejectedStatementsRaise) {
    storage_->writeData("INSERT INTO DEFECTS (ID, DEFECT_CODE, DEFECT_TYPE) VALUES (5, 1, 2)");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DEFECTS WHERE ID = 5"), "1");
    EXPECT_THROW(storage_->writeData("INSERT INTO DEFECTS (ID) VALUES ('x')"), pqxx::sql_error);
    EXPECT_THROW(storage_->getValueInt("SELECT FROM nowhere"), pqxx::sql_error);
    // A failed statement leaves nothing behind, and the connection stays usable.
    EXPECT_THROW(storage_->writeData("INSERT INTO DEFECTS (ID) VALUES (6); SELECT 1/0"), pqxx::sql_error);
    // The INSERT of 6 shares one statement string with the division by zero, so it is rolled back
    // with it and only row 5 remains.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DEFECTS"), "1");
    EXPECT_EQ(storage_->getValueInt("SELECT 3"), 3);
}

}  // namespace
