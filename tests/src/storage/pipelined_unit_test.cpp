// A unit of work without savepoints holds its writes back and sends them
// with its COMMIT in one pipelined round trip: nothing of it is seen before
// the commit; a held write the server refuses is raised, as the client
// library raises a refusal, by the commit or by the read that sent it, and
// nothing of the unit is kept; and the fault hook can end the session
// after any statement of the round trip, the unit then stored whole or not
// at all.
#include <string>
#include <typeinfo>

#include "func/number_text.h"
#include "src/storage/storage_fixture.h"
#include "storage/database_misfit.h"
#include "storage/failures.h"
#include "storage/fault_hook.h"
#include "storage/refusal_table.h"
#include "storage/unit_of_work.h"

namespace {

// How a refusal reached the caller: the exception's type, and the loops' word.
struct Met {
    std::string type;
    Failure::Kind kind = Failure::Kind::none;
    std::string sqlstate;
    bool transient = false;
    bool misfit = false;
};

class PipelinedUnitTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // A defect of code 99 is refused with the SQLSTATE of refused_code.
        db_->exec("CREATE TABLE IF NOT EXISTS refused_code (code text);"
                  "CREATE OR REPLACE FUNCTION refuse_defect() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                  "IF NEW.defect_code = 99 THEN RAISE EXCEPTION 'defect refused' USING ERRCODE = "
                  "(SELECT code FROM refused_code); END IF; RETURN NEW; END $$;"
                  "DROP TRIGGER IF EXISTS refuse_defect ON defects;"
                  "CREATE TRIGGER refuse_defect BEFORE INSERT ON defects FOR EACH ROW EXECUTE FUNCTION "
                  "refuse_defect()");
    }
    static std::string defects() {
        return value("SELECT coalesce(string_agg(id || ':' || defect_code, ',' ORDER BY id), '') FROM defects");
    }
    static void defect(WorkPostgreSQL& db, int id, int code) { db.writeDefects(id, {{code, 1}}); }
    // The refused write, sent alone (outside a unit) or pipelined with the
    // unit's commit.
    static Met refused(bool pipelined) {
        Met met;
        try {
            const Failure failure = attempt([&] {
                if (!pipelined) {
                    storage_->writeDefects(1, {{99, 1}});
                    return;
                }
                UnitOfWork work(storage_.get());
                storage_->writeDefects(1, {{99, 1}});
                work.commit();
            });
            if (failure) {
                try {
                    failure.rethrow();
                } catch (const std::exception& e) {
                    met.type = typeid(e).name();
                }
            }
            met.kind = failure.kind;
            met.sqlstate = failure.sqlstate;
            met.transient = failure.transient();
        } catch (const storage::DatabaseMisfit& e) {
            met.type = typeid(e).name();
            met.misfit = true;
        }
        // A session the refusal took for lost is opened again.
        storage_->openConnect();
        return met;
    }
};

TEST_F(PipelinedUnitTest, NothingIsSeenBeforeTheCommitAndARollbackSendsNothing) {
    {
        UnitOfWork work(storage_.get());
        defect(*storage_, 1, 5);
        defect(*storage_, 2, 6);
        EXPECT_EQ(defects(), "");
        // A read sends the writes before it, within the unit.
        EXPECT_EQ(storage_->getValueInt("SELECT count(*) FROM defects"), 2);
        defect(*storage_, 3, 7);
        EXPECT_EQ(defects(), "");
        work.commit();
    }
    EXPECT_EQ(defects(), "1:5,2:6,3:7");
    {
        UnitOfWork work(storage_.get());
        defect(*storage_, 4, 8);
        work.rollback();
    }
    EXPECT_EQ(defects(), "1:5,2:6,3:7");
}

TEST_F(PipelinedUnitTest, ARefusedHeldWriteIsRaisedAsTheServerRefusedItAndNothingIsKept) {
    const struct {
        const char* sqlstate;
        Failure::Kind kind;
        bool transient;
    } cases[] = {{"22012", Failure::Kind::statement, false}, {"23505", Failure::Kind::statement, false},
                 {"40001", Failure::Kind::statement, true},  {"40P01", Failure::Kind::statement, true},
                 {"57014", Failure::Kind::statement, true},  {"25006", Failure::Kind::lost_connection, true}};
    for (const bool by_a_read : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sqlstate) + (by_a_read ? ", sent by a read" : ", sent by the commit"));
            db_->exec("TRUNCATE defects, refused_code; INSERT INTO refused_code VALUES ('" + std::string(c.sqlstate) +
                      "')");
            const Failure failure = attempt([&] {
                UnitOfWork work(storage_.get());
                defect(*storage_, 1, 5);
                defect(*storage_, 2, 99);
                defect(*storage_, 3, 7);
                if (by_a_read) storage_->read_latest_value(1);
                work.commit();
            });
            EXPECT_EQ(failure.kind, c.kind);
            EXPECT_EQ(failure.sqlstate, c.sqlstate);
            EXPECT_EQ(failure.transient(), c.transient);
            EXPECT_EQ(failure.summary(), "defect refused");
            EXPECT_EQ(defects(), "");
            // The session goes on with the next unit.
            UnitOfWork next(storage_.get());
            defect(*storage_, 4, 8);
            next.commit();
            EXPECT_EQ(defects(), "4:8");
        }
    }
}

TEST_F(PipelinedUnitTest, ARefusalOfClass42NamesTheHeldStatement) {
    db_->exec("INSERT INTO refused_code VALUES ('42501')");
    UnitOfWork work(storage_.get());
    defect(*storage_, 1, 5);
    defect(*storage_, 2, 99);
    try {
        work.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const storage::DatabaseMisfit& e) {
        EXPECT_EQ(std::string(e.what()), "42501 defect refused (statement writeDefects)");
    }
    EXPECT_EQ(defects(), "");
    UnitOfWork next(storage_.get());
    defect(*storage_, 3, 7);
    next.commit();
    EXPECT_EQ(defects(), "3:7");
}

// Every refusal of the refusal table is raised alike whether its statement
// was sent alone or pipelined with the writes of a unit, as the client
// library raises it, and the loops treat it as the table says: lost,
// transient, a data error, or a misfit that ends the service.
TEST_F(PipelinedUnitTest, EveryRefusalIsRaisedAlikeAloneAndPipelinedAndTreatedAsTheTableSays) {
    for (const storage::Refusal& row : storage::refusal_table()) {
        // A class stands for itself by its code of no particular condition.
        const std::string code = std::string(row.code).size() == 2 ? std::string(row.code) + "000" : row.code;
        SCOPED_TRACE(code);
        db_->exec("TRUNCATE defects, refused_code; INSERT INTO refused_code VALUES ('" + code + "')");
        const Met alone = refused(false);
        const Met pipelined = refused(true);
        EXPECT_EQ(alone.type, pipelined.type);
        EXPECT_FALSE(alone.type.empty());
        for (const Met& met : {alone, pipelined}) {
            switch (row.treatment) {
                case storage::Treatment::lost: EXPECT_EQ(met.kind, Failure::Kind::lost_connection); break;
                case storage::Treatment::transient:
                    EXPECT_EQ(met.kind, Failure::Kind::statement);
                    EXPECT_EQ(met.sqlstate, code);
                    EXPECT_TRUE(met.transient);
                    break;
                case storage::Treatment::data:
                    EXPECT_EQ(met.kind, Failure::Kind::statement);
                    EXPECT_EQ(met.sqlstate, code);
                    EXPECT_FALSE(met.transient);
                    break;
                case storage::Treatment::misfit: EXPECT_TRUE(met.misfit); break;
            }
        }
        EXPECT_EQ(value("SELECT count(*) FROM defects"), "0");
    }
}

// The scratch table is made within the unit by a held statement: the held
// statements that name it find it, at their first use on the connection
// and in the units after, and the schema's shared table stays empty.
TEST_F(PipelinedUnitTest, HeldStatementsNameTheScratchTableTheUnitMade) {
    db_->exec("SELECT create_result_partition(17); INSERT INTO result_base (param_info_id, receipt_date, source, "
              "value, visualization_id) VALUES (500, '2026-03-05 07:04:09.25', 1, 1, 17)");
    PrintLog quiet(false, false, "");
    TestStorage s("", db_->name(), "", "", &quiet);
    for (const double trend : {1.5, 2.5, 3.5}) {
        SCOPED_TRACE(trend);
        UnitOfWork work(&s);
        s.write_result_column(ResultColumn::trend, {{17, "2026-03-05 07:04:09.25", trend}});
        work.commit();
        EXPECT_EQ(value("SELECT trend FROM result_base"), number_text(trend));
        EXPECT_EQ(value("SELECT count(*) FROM result_temp"), "0");
    }
}

// The session ended by the server right after statement k of the object,
// for every k up to the unit's COMMIT: the unit is stored whole when the
// commit came back, whole or not at all when the connection was lost, and
// the object goes on once it has connected again.
TEST_F(PipelinedUnitTest, TheSessionCanEndAfterAnyStatementAndTheUnitIsStoredWholeOrNotAtAll) {
    PrintLog quiet(false, false, "");
    int lost = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("the session ended after statement " + std::to_string(k));
        db_->exec("TRUNCATE defects");
        TestStorage s("", db_->name(), "", "", &quiet, {},
                      storage::FaultHook(storage::FaultHook::Action::disconnect, k));
        const Failure failure = attempt([&] {
            UnitOfWork work(&s);
            defect(s, 1, 5);
            s.read_latest_value(1);
            defect(s, 2, 6);
            defect(s, 3, 7);
            work.commit();
        });
        if (!failure) {
            EXPECT_EQ(defects(), "1:5,2:6,3:7");
            // The hook acts after the unit, if at all: once it no longer
            // acts on the next statement either, every statement of the unit
            // has been the last one.
            if (!attempt([&] { s.getValueInt("SELECT 1"); })) break;
        } else {
            ++lost;
            EXPECT_EQ(failure.kind, Failure::Kind::lost_connection) << failure.what;
            const std::string stored = defects();
            EXPECT_TRUE(stored.empty() || stored == "1:5,2:6,3:7") << stored;
        }
        s.openConnect();
        UnitOfWork again(&s);
        defect(s, 4, 8);
        again.commit();
        EXPECT_NE(defects().find("4:8"), std::string::npos);
        ASSERT_LT(k, 100);
    }
    EXPECT_GE(lost, 5);
}

}  // namespace
