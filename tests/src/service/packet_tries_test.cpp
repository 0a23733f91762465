#include "service/packet_tries.h"

#include <functional>
#include <string>
#include <vector>

#include <pqxx/pqxx>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "service/packet_unit.h"

namespace {

// A unit of work that records the savepoint setting of every try, and
// whose commit fails as a case says.
struct ScriptedUnits : Transactions {
    void begin_work() override {}
    void commit_work() override {
        if (fail_commit) fail_commit();
    }
    void rollback_work() override {}
    void set_savepoints(bool on) override { tries.push_back(on); }
    std::vector<bool> tries;
    std::function<void()> fail_commit;
};

Failure refused(const std::string& sqlstate) { return {Failure::Kind::statement, "refused", sqlstate, nullptr}; }
Failure lost_connection() { return {Failure::Kind::lost_connection, "lost", "08006", nullptr}; }

using Raise = std::function<void()>;
const Raise kNothing;
const Raise kDataError = [] { throw pqxx::sql_error("ERROR:  refused\n", "", "23514"); };
const Raise kTimeout = [] { throw pqxx::sql_error("ERROR:  canceling statement\n", "", "57014"); };
const Raise kSerialization = [] { throw pqxx::serialization_failure("ERROR:  could not serialize\n"); };
const Raise kLost = [] { throw pqxx::broken_connection("server closed the connection unexpectedly\n"); };
const Raise kOther = [] { throw std::runtime_error("no number"); };

struct Case {
    const char* name;
    std::vector<Raise> work;       // what each try's work raises; the last one repeats
    Raise commit;                  // what every commit raises
    std::vector<TriesEnd> ends;    // of each call of the tries, the loop going on after a lost connection
    std::vector<bool> savepoints;  // of each try
    bool commit_unsure;            // of the last call
    int given_up_lines;
};

std::vector<bool> repeated(bool value, size_t count, bool last) {
    std::vector<bool> flags(count, value);
    flags.push_back(last);
    return flags;
}

}  // namespace

// The loop hands the tries its work and its policy; they run the work once
// per try, again as its failures ask, and hand back how they ended: a lost
// connection goes back to the loop, which goes on counting the same tries.
TEST(PacketTries, RunsTheWorkAgainAsItsFailuresAsk) {
    const size_t kLast = PacketTries::kTries - 1;
    const std::vector<Case> cases = {
        {"stored at once", {kNothing}, kNothing, {TriesEnd::stored}, {false}, false, 0},
        {"skipped at once", {kOther}, kNothing, {TriesEnd::skipped}, {false}, false, 0},
        // A data error runs the unit again at once with savepoints, which
        // stay on for the tries after it; with them a refusal undoes itself
        // alone and the unit commits what came before it.
        {"data error", {kDataError, kTimeout, kNothing}, kNothing, {TriesEnd::stored}, {false, true, true}, false, 0},
        {"data error kept", {kDataError}, kNothing, {TriesEnd::stored}, {false, true}, false, 0},
        {"two timeouts", {kTimeout, kTimeout, kNothing}, kNothing, {TriesEnd::stored}, {false, false, false}, false, 0},
        // The last try runs with savepoints: a timeout there is kept, and
        // the packet given up as a data error would.
        {"timeouts throughout", {kTimeout}, kNothing, {TriesEnd::stored}, repeated(false, kLast, true), false, 1},
        // A commit that fails transiently every time gives the packet up.
        {"commits refused throughout",
         {kNothing},
         kSerialization,
         {TriesEnd::given_up},
         repeated(false, kLast, true),
         false,
         0},
        {"lost, then stored",
         {kLost, kNothing},
         kNothing,
         {TriesEnd::lost, TriesEnd::stored},
         {false, false},
         false,
         0},
        {"lost throughout",
         {kLost},
         kNothing,
         std::vector<TriesEnd>(PacketTries::kTries, TriesEnd::lost),
         repeated(false, kLast, true),
         false,
         0},
        // A commit sent and lost with its answer may have been made.
        {"commits lost throughout",
         {kNothing},
         kLost,
         std::vector<TriesEnd>(PacketTries::kTries, TriesEnd::lost),
         repeated(false, kLast, true),
         true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string logged;
        PrintLog log(false, false, "");
        ScriptedUnits db;
        db.fail_commit = c.commit;
        PacketTries tries(storage::Pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0)}, log,
                          ServiceMetrics::disabled());
        size_t next = 0;
        const PacketWork work = [&](PacketEnd& end) {
            EXPECT_EQ(tries.savepoints(), db.tries.back());
            end.module_type = 7;
            const Raise& now = c.work[std::min(next++, c.work.size() - 1)];
            if (now) now();
        };
        testing::internal::CaptureStdout();
        PrintLog told(true, false, "");
        const TryPolicy policy{PacketThread::recalculation, FailureLog{&told, nullptr}, FailureScene{}, std::nullopt};
        std::vector<TriesEnd> ends;
        TriesResult result;
        for (;;) {
            result = run_packet_tries(tries, db, policy, work);
            ends.push_back(result.end);
            if (result.end != TriesEnd::lost || !tries.again_after(result.failure)) break;
        }
        logged = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(db.tries, c.savepoints);
        EXPECT_EQ(result.commit_unsure, c.commit_unsure);
        // The packet as the try left it once its commit was sent.
        if (result.end == TriesEnd::stored || result.end == TriesEnd::skipped || result.commit_unsure) {
            EXPECT_EQ(result.packet.module_type, 7);
        }
        size_t lines = 0;
        for (auto at = logged.find("given up after"); at != std::string::npos;
             at = logged.find("given up after", at + 1))
            ++lines;
        EXPECT_EQ(lines, static_cast<size_t>(c.given_up_lines)) << logged;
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
