// Units of work of the storage: one transaction for all their statements, a
// failed statement undone alone, joined units, a lost connection, the
// connection's own scratch table and the fault hook's settings.
#include "storage/unit_of_work.h"

#include <chrono>
#include <stdexcept>

#include "src/storage/storage_fixture.h"
#include "storage/fault_hook.h"

namespace {

class UnitOfWorkTest : public StorageTest {
protected:
    static std::string defects() {
        return value("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') FROM defects");
    }
    static void defect(int id) { storage_->writeData("INSERT INTO defects (id) VALUES (" + std::to_string(id) + ")"); }
    // A statement the server rejects.
    static void rejected() { storage_->writeData("INSERT INTO no_such_table VALUES (1)"); }
};

TEST_F(UnitOfWorkTest, NothingIsSeenBeforeTheCommitAndARollbackKeepsNothing) {
    {
        UnitOfWork work(storage_.get());
        defect(1);
        defect(2);
        EXPECT_EQ(storage_->getValueInt("SELECT count(*) FROM defects"), 2);
        EXPECT_EQ(defects(), "");
        work.commit();
    }
    EXPECT_EQ(defects(), "1,2");
    {
        UnitOfWork work(storage_.get());
        defect(3);
        work.rollback();
    }
    {
        UnitOfWork work(storage_.get());
        defect(4);
        // Left without a commit, as by an exception.
    }
    EXPECT_EQ(defects(), "1,2");
    // Outside a unit every statement commits on its own.
    defect(5);
    EXPECT_EQ(defects(), "1,2,5");
}

TEST_F(UnitOfWorkTest, WithSavepointsAFailedStatementUndoesItselfAloneAndTheUnitGoesOn) {
    const struct {
        const char* what;
        bool written_before;  // the unit has something to keep when the statement fails
    } cases[] = {{"after a write", true}, {"as the first statement", false}};
    storage_->set_savepoints(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db_->exec("TRUNCATE defects");
        UnitOfWork work(storage_.get());
        if (c.written_before) defect(1);
        EXPECT_THROW(rejected(), pqxx::sql_error);
        // A failed read is undone the same way.
        EXPECT_THROW(storage_->getValueInt("SELECT no_such_column FROM defects"), pqxx::sql_error);
        defect(2);
        work.commit();
        EXPECT_EQ(defects(), c.written_before ? "1,2" : "2");
    }
    storage_->set_savepoints(false);
}

// Without savepoints a refused statement spoils the unit: its commit rolls
// everything back and says so, and the next unit starts clean.
TEST_F(UnitOfWorkTest, WithoutSavepointsAFailedStatementSpoilsTheUnit) {
    {
        UnitOfWork work(storage_.get());
        defect(1);
        EXPECT_THROW(rejected(), pqxx::sql_error);
        EXPECT_THROW(work.commit(), std::runtime_error);
    }
    EXPECT_EQ(defects(), "");
    UnitOfWork work(storage_.get());
    defect(2);
    work.commit();
    EXPECT_EQ(defects(), "2");
}

// A statement prepared before its table changed the type of a column it
// reads is refused once (0A000); the unit it spoils is run again, and then
// the statement is prepared anew.
TEST_F(UnitOfWorkTest, AStatementOfAChangedTableIsPreparedAnew) {
    rows("INSERT INTO motor (id, speed) VALUES (1, 1480)");
    int v[6] = {};
    storage_->readMotor(1, v[0], v[1], v[2], v[3], v[4], v[5]);
    rows("ALTER TABLE motor ALTER speed TYPE bigint");
    {
        UnitOfWork work(storage_.get());
        EXPECT_THROW(storage_->readMotor(1, v[0], v[1], v[2], v[3], v[4], v[5]), pqxx::feature_not_supported);
    }
    UnitOfWork work(storage_.get());
    v[1] = 0;
    storage_->readMotor(1, v[0], v[1], v[2], v[3], v[4], v[5]);
    work.commit();
    EXPECT_EQ(v[1], 1480);
    rows("ALTER TABLE motor ALTER speed TYPE integer");
}

TEST_F(UnitOfWorkTest, AJoinedUnitLeavesTheDecisionToTheOutermost) {
    {
        UnitOfWork outer(storage_.get());
        defect(1);
        {
            UnitOfWork inner(storage_.get());
            defect(2);
            inner.commit();
        }
        EXPECT_EQ(defects(), "");
        {
            UnitOfWork inner(storage_.get());
            defect(3);
            inner.rollback();
        }
        outer.commit();
    }
    EXPECT_EQ(defects(), "1,2,3");
    {
        UnitOfWork outer(storage_.get());
        {
            UnitOfWork inner(storage_.get());
            defect(4);
            inner.commit();
        }
        outer.rollback();
    }
    EXPECT_EQ(defects(), "1,2,3");
}

TEST_F(UnitOfWorkTest, ALostConnectionLosesTheUnitAndNothingIsSentUntilReconnected) {
    UnitOfWork work(storage_.get());
    defect(1);
    const int pid = storage_->getValueInt("SELECT pg_backend_pid()");
    rows("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
    EXPECT_THROW(defect(2), pqxx::broken_connection);
    // No statement reaches a new session behind the caller's back.
    EXPECT_THROW(defect(3), pqxx::broken_connection);
    EXPECT_THROW(work.commit(), pqxx::broken_connection);
    EXPECT_EQ(defects(), "");

    storage_->openConnect();
    EXPECT_NE(storage_->getValueInt("SELECT pg_backend_pid()"), pid);
    UnitOfWork again(storage_.get());
    defect(4);
    again.commit();
    EXPECT_EQ(defects(), "4");
}

TEST_F(UnitOfWorkTest, EachTransactionHasItsOwnScratchTableDroppedAtCommit) {
    PrintLog quiet(false, false, "");
    TestStorage other("", db_->name(), "", "", &quiet);
    UnitOfWork mine(storage_.get());
    UnitOfWork theirs(&other);
    storage_->writeResultTmp({{7, "2026-03-05 07:04:09", 1.5}});
    other.writeResultTmp({{8, "2026-03-05 07:04:09", 2.5}, {8, "2026-03-05 07:04:10", 3.5}});
    EXPECT_EQ(storage_->getValueString("SELECT string_agg(v_id::text, ',') FROM result_temp"), "7");
    EXPECT_EQ(other.getValueString("SELECT string_agg(v_id::text, ',') FROM result_temp"), "8,8");
    mine.commit();
    theirs.commit();
    EXPECT_EQ(storage_->getValueInt("SELECT count(*) FROM result_temp"), 0);
    EXPECT_EQ(other.getValueInt("SELECT count(*) FROM result_temp"), 0);
    // The shared table of the schema is not used.
    EXPECT_EQ(value("SELECT count(*) FROM result_temp"), "0");
    // Nor does a scratch table outlive its transaction.
    EXPECT_EQ(storage_->getValueInt("SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema()"), 0);
}

TEST(FaultHook, ReadsRoleActionAndStatement) {
    using storage::FaultHook;
    const struct {
        const char* text;
        FaultHook::Action action;  // at statement 3 for the role "main"
    } cases[] = {{"main:kill:3", FaultHook::Action::kill},
                 {"main:disconnect:3", FaultHook::Action::disconnect},
                 {"worker:kill:3", FaultHook::Action::none},
                 {"mainly:kill:3", FaultHook::Action::none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultHook hook = FaultHook::parse(c.text, "main");
        EXPECT_EQ(hook.count(), FaultHook::Action::none);
        EXPECT_EQ(hook.count(), FaultHook::Action::none);
        EXPECT_EQ(hook.count(), c.action);
        EXPECT_EQ(hook.count(), FaultHook::Action::none);
    }
    for (const char* bad : {"main:kill", "main:kill:0", "main:kill:3x", "main:explode:3", ""})
        EXPECT_THROW(FaultHook::parse(bad, "main"), std::invalid_argument) << bad;
}

}  // namespace
