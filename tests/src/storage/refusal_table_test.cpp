// One table of refusals: a code is found by its own row, then by its
// class's, and read back from the type the client library raises it as
// when the library leaves its code out. That the pipelined and the alone
// paths raise and treat every row alike: pipelined_unit_test.cpp.
#include "storage/refusal_table.h"

#include <gtest/gtest.h>

#include "storage/client_library.h"

namespace {

// A code the table does not name is a data error, raised as a plain
// refusal; a code is found by its own row before its class's.
TEST(RefusalTable, ACodeIsFoundByItsOwnRowThenByItsClass) {
    EXPECT_EQ(storage::treatment_of("XX000"), storage::Treatment::data);
    EXPECT_EQ(storage::refusal_of("XX000").raised, storage::Raised::sql_error);
    EXPECT_EQ(storage::treatment_of("53300"), storage::Treatment::lost);
    EXPECT_EQ(storage::treatment_of("53400"), storage::Treatment::data);
    EXPECT_EQ(storage::refusal_of("42P01").raised, storage::Raised::sql_error);
    EXPECT_EQ(storage::refusal_of("42501").raised, storage::Raised::insufficient_privilege);
    EXPECT_EQ(storage::treatment_of("42"), storage::Treatment::data);
    EXPECT_EQ(storage::treatment_of(""), storage::Treatment::data);
}

// The client library raises some refusals without their code; the code is
// read back by their type.
TEST(RefusalTable, ACodeIsReadBackFromTheTypeTheLibraryRaisesItAs) {
    EXPECT_EQ(storage::refused_sqlstate(pqxx::insufficient_privilege("ERROR:  permission denied\n")), "42501");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::serialization_failure("ERROR:  could not serialize\n")), "40001");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::deadlock_detected("ERROR:  deadlock detected\n")), "40P01");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::statement_completion_unknown("ERROR:  unknown\n")), "40003");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::transaction_rollback("ERROR:  rolled back\n")), "40000");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::sql_error("ERROR:  refused\n", "", "23505")), "23505");
    EXPECT_EQ(storage::refused_sqlstate(pqxx::sql_error("ERROR:  refused\n")), "");
}

}  // namespace
