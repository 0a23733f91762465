// Where a new statement goes (docs/architecture.md): one entry in the
// catalogue of its family of tables, the statement and the code that runs
// it through what the catalogues run their statements on, and nothing
// else. The start's check prepares it with every other statement, and it
// runs by the rules of units of work: alone outside a unit, held back and
// pipelined with the commit inside one, alone after a savepoint with them.
#include <algorithm>
#include <string>

#include "src/storage/storage_fixture.h"
#include "storage/client_library.h"
#include "storage/failures.h"
#include "storage/fault_hook.h"
#include "storage/schema_version.h"
#include "storage/unit_of_work.h"

namespace {

// The made-up catalogue entry.
const storage::Statement kMadeUpConnectionOfSource{
    "test_made_up_connection_of_source", "UPDATE MODULE SET CONNECTION_STATUS = $2::integer WHERE SOURCE = $1::bigint"};

void set_connection_of_source(storage::StatementRunner& statements, int64_t source, int status, int& changed) {
    statements.execute(
        kMadeUpConnectionOfSource, {storage::integer(source), storage::integer(status)},
        [&changed](const storage::Outcome& outcome) { changed = static_cast<int>(outcome.affected_rows); });
}

class MadeUpStatementTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("INSERT INTO module (id, source, connection_status) VALUES (1, 501, 0)");
    }
    static std::string status() { return value("SELECT connection_status FROM module WHERE source = 501"); }
};

TEST_F(MadeUpStatementTest, TheStartsCheckPreparesIt) {
    const auto& listed = storage::all_statements();
    EXPECT_NE(std::find(listed.begin(), listed.end(), &kMadeUpConnectionOfSource), listed.end());
    // Every test starts from empty tables: the schema's version row again.
    db_->exec("INSERT INTO schema_version (version, applied_at, applied_by) VALUES (" +
              std::to_string(storage::kSchemaVersion) + ", LOCALTIMESTAMP, 'test')");
    storage_->check_fit();
}

TEST_F(MadeUpStatementTest, ItRunsByTheRulesOfUnitsOfWork) {
    int changed = -1;
    // Outside a unit it commits on its own at once.
    set_connection_of_source(storage_->statements(), 501, 1, changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(status(), "1");
    for (const bool savepoints : {false, true}) {
        SCOPED_TRACE(savepoints ? "with savepoints" : "without savepoints");
        storage_->set_savepoints(savepoints);
        changed = -1;
        const int next = savepoints ? 3 : 2;
        {
            UnitOfWork work(storage_.get());
            set_connection_of_source(storage_->statements(), 501, next, changed);
            // Held back without savepoints; run alone with them.
            EXPECT_EQ(changed, savepoints ? 1 : -1);
            EXPECT_EQ(status(), std::to_string(next - 1));
            work.commit();
        }
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(status(), std::to_string(next));
    }
    storage_->set_savepoints(false);
}

// The fault hook counts it as any statement: the session may end after any
// statement of the unit, the made-up one included, and the unit is stored
// whole or not at all.
TEST_F(MadeUpStatementTest, TheFaultHookCountsIt) {
    PrintLog quiet(false, false, "");
    bool stored_whole = false;
    for (int k = 1; !stored_whole; ++k) {
        SCOPED_TRACE("the session ended after statement " + std::to_string(k));
        db_->exec("UPDATE module SET connection_status = 0; TRUNCATE defects");
        TestStorage s("", db_->name(), "", "", &quiet, {},
                      storage::FaultHook(storage::FaultHook::Action::disconnect, k));
        int changed = -1;
        const Failure failure = attempt([&] {
            UnitOfWork work(&s);
            s.writeDefects(1, {{5, 1}});
            set_connection_of_source(s.statements(), 501, 7, changed);
            s.writeDefects(2, {{6, 1}});
            work.commit();
        });
        const std::string stored = status() + "/" + value("SELECT count(*) FROM defects");
        EXPECT_TRUE(stored == "0/0" || stored == "7/2") << stored;
        stored_whole = !failure && attempt([&] { s.getValueInt("SELECT 1"); }).kind == Failure::Kind::none;
        ASSERT_LT(k, 100);
    }
}

}  // namespace
