#include "service/packet_tries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/PrintLog.h"

namespace {

// A storage that records the savepoint setting of every try.
struct SavepointRecorder : Transactions {
    void begin_work() override {}
    void commit_work() override {}
    void rollback_work() override {}
    void set_savepoints(bool on) override { tries.push_back(on); }
    std::vector<bool> tries;
};

Failure refused(const std::string& sqlstate) { return {Failure::Kind::statement, "refused", sqlstate, nullptr}; }
Failure lost_connection() { return {Failure::Kind::lost_connection, "lost", "08006", nullptr}; }

// One scripted try: how it ends and the failure it reports.
struct Try {
    TryEnd end;
    Failure failure;
};

struct Case {
    const char* name;
    std::vector<Try> tries;  // the last one repeats
    AfterLoss after_loss;
    bool stored_before_second_try;
    TriesEnd expected;
    std::vector<bool> savepoints;  // of each try
    int losses;                    // calls after a lost connection
    bool given_up;
};

std::vector<bool> repeated(bool value, size_t count, bool last) {
    std::vector<bool> flags(count, value);
    flags.push_back(last);
    return flags;
}

}  // namespace

TEST(PacketTries, RunsTheUnitAgainAsItsFailuresAsk) {
    const Try committed{TryEnd::committed, {}};
    const Try data_error{TryEnd::data_error, refused("23514")};
    const Try timeout{TryEnd::transient, refused("57014")};
    const Try lost{TryEnd::transient, lost_connection()};
    const std::vector<Case> cases = {
        {"stored at once", {committed}, AfterLoss::go_on, false, TriesEnd::stored, {false}, 0, false},
        {"skipped at once", {{TryEnd::skipped, {}}}, AfterLoss::go_on, false, TriesEnd::skipped, {false}, 0, false},
        // A data error runs the unit again at once with savepoints, which
        // stay on for the tries after it.
        {"data error",
         {data_error, timeout, committed},
         AfterLoss::go_on,
         false,
         TriesEnd::stored,
         {false, true, true},
         0,
         false},
        {"two timeouts",
         {timeout, timeout, committed},
         AfterLoss::go_on,
         false,
         TriesEnd::stored,
         {false, false, false},
         0,
         false},
        // Ten transient failures give the packet up; the last try runs with
        // savepoints.
        {"timeouts throughout",
         {timeout},
         AfterLoss::go_on,
         false,
         TriesEnd::given_up,
         repeated(false, PacketTries::kTries - 1, true),
         0,
         true},
        {"lost connections throughout",
         {lost},
         AfterLoss::go_on,
         false,
         TriesEnd::given_up,
         repeated(false, PacketTries::kTries - 1, true),
         PacketTries::kTries,
         true},
        {"lost, then stored", {lost, committed}, AfterLoss::go_on, false, TriesEnd::stored, {false, false}, 1, false},
        {"lost, found stored", {lost}, AfterLoss::stored, false, TriesEnd::stored, {false}, 1, false},
        {"lost, left", {lost}, AfterLoss::leave, false, TriesEnd::left, {false}, 1, false},
        // A commit whose answer was lost proves stored before the next try.
        {"stored before the second try", {timeout}, AfterLoss::go_on, true, TriesEnd::stored, {false}, 0, false},
    };
    PrintLog log(false, false, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavepointRecorder db;
        PacketTries tries(storage::Pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0)}, log,
                          ServiceMetrics::disabled());
        size_t next = 0;
        int losses = 0;
        std::vector<std::string> given_up;
        PacketSteps steps;
        steps.stored_already = [&] { return c.stored_before_second_try && next == 1; };
        steps.try_unit = [&](const PacketTries& t, Failure& failure) {
            EXPECT_EQ(t.savepoints(), db.tries.back());
            const Try& now = c.tries[std::min(next++, c.tries.size() - 1)];
            failure = now.failure;
            return now.end;
        };
        steps.after_lost_connection = [&](const Failure& failure) {
            EXPECT_EQ(failure.kind, Failure::Kind::lost_connection);
            ++losses;
            return c.after_loss;
        };
        steps.give_up = [&](const Failure& failure) { given_up.push_back(failure.sqlstate); };

        EXPECT_EQ(run_packet_tries(tries, db, steps), c.expected);
        EXPECT_EQ(db.tries, c.savepoints);
        EXPECT_EQ(losses, c.losses);
        EXPECT_EQ(given_up.size(), c.given_up ? 1U : 0U);
    }
}

TEST(PacketTries, RollsBackAsTheFailureOfTheWorkOrTheCommitAsks) {
    PrintLog log(false, false, "");
    PacketTries tries(storage::Pauses{}, log, ServiceMetrics::disabled());
    EXPECT_EQ(rolled_back_after_work(tries, Failure{}), std::nullopt);
    EXPECT_EQ(rolled_back_after_work(tries, refused("23514")), TryEnd::data_error);
    EXPECT_EQ(rolled_back_after_work(tries, refused("40001")), TryEnd::transient);
    EXPECT_EQ(rolled_back_after_work(tries, lost_connection()), TryEnd::transient);
    EXPECT_EQ(rolled_back_after_commit(tries, refused("23514")), TryEnd::data_error);
    tries.data_error();
    // With savepoints a refused statement undid itself alone.
    EXPECT_EQ(rolled_back_after_work(tries, refused("23514")), std::nullopt);
    EXPECT_EQ(rolled_back_after_work(tries, Failure{Failure::Kind::other, "x", "", nullptr}), std::nullopt);
    EXPECT_EQ(rolled_back_after_commit(tries, lost_connection()), TryEnd::transient);
    // A commit refused with savepoints reaches the caller.
    const Failure thrown{Failure::Kind::statement, "refused", "23514",
                         std::make_exception_ptr(std::runtime_error("refused"))};
    EXPECT_THROW(rolled_back_after_commit(tries, thrown), std::runtime_error);
}

// A unit without savepoints sends its writes with its COMMIT: a write the
// server refuses there fails the commit, and leads where it would have led
// refused in the packet's work.
TEST(PacketTries, AWriteRefusedAtTheCommitLeadsWhereItLeadsRefusedInTheWork) {
    PrintLog log(false, false, "");
    const PacketTries tries(storage::Pauses{}, log, ServiceMetrics::disabled());
    ASSERT_FALSE(tries.savepoints());
    for (const char* sqlstate : {"22012", "23505", "23514", "40001", "40P01", "55P03", "57014", "53100", "57P01"}) {
        SCOPED_TRACE(sqlstate);
        EXPECT_EQ(rolled_back_after_commit(tries, refused(sqlstate)), rolled_back_after_work(tries, refused(sqlstate)));
    }
}
