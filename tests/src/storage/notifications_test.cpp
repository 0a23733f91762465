// Notifications: de-duplication, closing, message list and recommendations.
#include "src/storage/storage_fixture.h"

namespace {

// Fixed creation time of every note unless a test changes it; the duplicate test also finds the
// newly written row by this exact text, which no stored row's date equals.
const char* const now = "2026-03-05 12:00:00.000000";

// Default notification of the tests; each test changes only the fields it is about.
struct Note {
    std::string code = "2";
    long source = 10;
    std::string date = now;
    int status = 0;
    int gateway = 0;
    std::string additional;
    int type = 2;
    std::string alias = "plant";
    int recommendation = 0;
    int channel = 3;
    int control_point = 4;
    bool diagnostic = false;
    int visualization = 0;

    // Builds the Notice the storage calls take; code and recommendation are not part of it, since
    // save and raise receive them as separate arguments, and type becomes the level.
    Notice raised() const {
        Notice n;
        n.source = source;
        n.gateway = gateway;
        n.time = date;
        n.status = status;
        n.level = type;
        n.additional_info = additional;
        n.organization_alias = alias;
        n.channel = channel;
        n.control_point = control_point;
        n.diagnostic_mode = diagnostic;
        n.visualization_id = visualization;
        return n;
    }
};

class NotificationsTest : public StorageTest {
protected:
    // Goes through the storage's checked write path with the note's recommendation, unlike insert,
    // which writes the row directly.
    static void save(const Note& n) { storage_->raise_recommending(n.code, n.raised(), n.recommendation); }
    // Stores a notification row directly, 0 and "" as NULL.
    static void insert(const Note& n) {
        // Zero ids become NULL and empty texts become NULL; other texts are wrapped in single
        // quotes as they stand, so test values must hold no quote.
        const auto id = [](long v) { return v == 0 ? std::string("NULL") : std::to_string(v); };
        const auto text = [](const std::string& v) { return v.empty() ? "NULL" : "'" + v + "'"; };
        db_->exec("INSERT INTO notification (source, gateway_id, date_of_creation, "
                  "additional_info, type_message_id, status, organization_alias, "
                  "recommendation_id, channel_id, control_point_id, visualization_id, "
                  "message_code, diagnostic_mode) VALUES (" +
                  id(n.source) + ", " + id(n.gateway) + ", '" + n.date + "', " + text(n.additional) + ", " +
                  std::to_string(n.type) + ", " + std::to_string(n.status) + ", " + text(n.alias) + ", " +
                  id(n.recommendation) + ", " + id(n.channel) + ", " + id(n.control_point) + ", " +
                  id(n.visualization) + ", '" + n.code + "', " + (n.diagnostic ? "true" : "false") + ")");
    }
    // concat_ws skips NULLs, so a NULL column leaves no field at all in the text, and booleans
    // show as t or f; the expected strings below rely on both.
    static std::string newest() {
        return value("SELECT concat_ws('|', message_code, source, gateway_id, date_of_creation, "
                     "additional_info, type_message_id, status, active_days, organization_alias, "
                     "recommendation_id, channel_id, control_point_id, visualization_id, "
                     "diagnostic_mode) FROM notification ORDER BY id DESC LIMIT 1");
    }
};

TEST_F(NotificationsTest, RowWithNullForEveryMissingValue) {
    Note a;
    a.code = "2003";
    a.gateway = 7;
    a.additional = "axis x";
    a.recommendation = 12;
    a.diagnostic = true;
    a.visualization = 17;
    save(a);
    // active_days has no field between status 0 and the alias, so it is NULL for this row, and the
    // timestamp's zero fraction is not shown.
    EXPECT_EQ(newest(), "2003|10|7|2026-03-05 12:00:00|axis x|2|0|plant|12|3|4|17|t");
    EXPECT_EQ(logged(), "write table notification, plant, error: 2003\n");

    Note b;
    b.code = "9";
    b.source = 0;
    b.alias = "";
    b.channel = 0;
    b.control_point = 0;
    b.status = 1;
    save(b);
    // Only code, date, type, status and diagnostic mode remain; the count below confirms that
    // every zero or empty value was stored as NULL rather than 0 or an empty string.
    EXPECT_EQ(newest(), "9|2026-03-05 12:00:00|2|1|f");
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification WHERE source IS NULL AND gateway_id IS "
                    "NULL AND additional_info IS NULL AND active_days IS NULL AND "
                    "organization_alias IS NULL AND recommendation_id IS NULL AND channel_id IS "
                    "NULL AND control_point_id IS NULL AND visualization_id IS NULL"),
              "1");
}

TEST_F(NotificationsTest, DuplicatesByCodeTypeAndOneDayWindow) {
    struct Stored {
        int status;
        const char* date;
    };
    struct Case {
        const char* name;
        Note fresh;
        std::vector<Stored> stored;  // rows with the same key as the new one
        bool written;
        const char* active_days;  // of the new row
    };
    const auto note = [](const char* code, int type = 2) {
        Note n;
        n.code = code;
        n.type = type;
        return n;
    };
    // Read from the cases: type 1, code 26 and code 8 are always written; otherwise an active row
    // within a day, or one later than the new time, holds the new one back, and for code 2 a
    // closed row does too, a gap of exactly a day still counting as within it.
    const Case cases[] = {
        {"type 1 always", note("5", 1), {{0, "2026-03-05 11:00:00"}}, true, "1"},
        {"26 always", note("26"), {{1, "2026-03-05 11:00:00"}}, true, ""},
        {"8 always", note("8"), {{0, "2026-03-05 11:00:00"}}, true, "1"},
        {"1 active 23 h before", note("1"), {{0, "2026-03-04 13:00:00"}}, false, ""},
        {"1 active 25 h before", note("1"), {{0, "2026-03-04 11:00:00"}}, true, "1"},
        {"1 closed an hour before", note("1"), {{1, "2026-03-05 11:00:00"}}, true, ""},
        {"1025 active after the new time", note("1025"), {{0, "2026-03-06 12:00:00"}}, false, ""},
        {"1061 two active days ago",
         note("1061"),
         {{0, "2026-03-03 12:00:00"}, {0, "2026-03-04 11:00:00"}, {1, "2026-03-05 11:00:00"}},
         true,
         "2"},
        {"2 closed an hour before", note("2"), {{1, "2026-03-05 11:00:00"}}, false, ""},
        {"2 closed 25 h before", note("2"), {{1, "2026-03-04 11:00:00"}}, true, ""},
        {"2 exactly a day before", note("2"), {{1, "2026-03-04 12:00:00"}}, false, ""},
        {"2 nothing stored", note("2"), {}, true, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from its own stored rows only.
        db_->exec("TRUNCATE notification");
        for (const Stored& s : c.stored) {
            // Stored rows copy the new note, so they share every key column and differ only in
            // status and date.
            Note row = c.fresh;
            row.status = s.status;
            row.date = s.date;
            insert(row);
        }
        save(c.fresh);
        // Stored rows plus one when the new notification is written, e.g. 3 + 1 = 4 for code 1061.
        const std::size_t rows = c.stored.size() + (c.written ? 1 : 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), std::to_string(rows)) << c.name;
        if (c.written) {
            // coalesce turns a NULL active_days into the empty text the cases expect.
            EXPECT_EQ(value("SELECT coalesce(active_days::text, '') FROM notification WHERE "
                            "date_of_creation = '" +
                            std::string(now) + "'"),
                      c.active_days)
                << c.name;
        }
    }
}

// Read from the cases: visualization, channel, control point, gateway, alias, source, type and
// code make a notification new; additional text, recommendation and diagnostic mode do not.
TEST_F(NotificationsTest, EveryKeyColumnSeparatesButTheOthersDoNot) {
    struct Case {
        const char* name;
        void (*change)(Note&);
        bool duplicate;
    } cases[] = {
        {"same key", [](Note&) {}, true},
        {"visualization", [](Note& n) { n.visualization = 17; }, false},
        {"channel", [](Note& n) { n.channel = 0; }, false},
        {"control point", [](Note& n) { n.control_point = 5; }, false},
        {"gateway", [](Note& n) { n.gateway = 1; }, false},
        {"alias", [](Note& n) { n.alias = ""; }, false},
        {"source", [](Note& n) { n.source = 0; }, false},
        {"type", [](Note& n) { n.type = 3; }, false},
        {"code", [](Note& n) { n.code = "3"; }, false},
        {"additional text", [](Note& n) { n.additional = "other"; }, true},
        {"recommendation", [](Note& n) { n.recommendation = 4; }, true},
        {"diagnostic mode", [](Note& n) { n.diagnostic = true; }, true},
    };
    for (const auto& c : cases) {
        db_->exec("TRUNCATE notification");
        Note stored;
        // Active and an hour before the fresh note, so an unchanged key counts as a duplicate.
        stored.date = "2026-03-05 11:00:00";
        insert(stored);
        Note fresh;
        // The fresh note starts from the defaults and differs from the stored one only in the
        // field the case changes.
        c.change(fresh);
        save(fresh);
        EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), c.duplicate ? "1" : "2") << c.name;
    }

    // Without any ids or alias, two notifications are duplicates of each other.
    db_->exec("TRUNCATE notification");
    // Every id and the alias are NULL, and NULLs match one another here, so the second save writes
    // nothing.
    Note bare;
    bare.source = 0;
    bare.alias = "";
    bare.channel = bare.control_point = 0;
    save(bare);
    save(bare);
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "1");
}

TEST_F(NotificationsTest, SystemNotificationsFollowTheMessageListAndTakeTheRecommendation) {
    db_->exec("INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('4', false);"
              "INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES "
              "(1, '13', NULL, true), (2, '13', 2, true), (3, '13', 2, false)");
    // The code's recommendation, not one of the caller's.
    Note note;
    note.recommendation = 3;
    // Code 4 is listed but not visible, so nothing is written or logged.
    storage_->raise("4", note.raised());
    // Code 5 is not in the message list at all, and is treated like an invisible one.
    storage_->raise("5", note.raised());
    EXPECT_EQ(value("SELECT COUNT(*) FROM notification"), "0");
    EXPECT_EQ(logged(), "");
    note.gateway = 5;
    note.additional = "late";
    storage_->raise("13", note.raised());
    // Recommendation 2, the enabled row for code 13 and type 2, replaces the caller's 3; the zero
    // visualization is NULL and drops out.
    EXPECT_EQ(newest(), "13|10|5|2026-03-05 12:00:00|late|2|0|plant|2|3|4|f");
}

TEST_F(NotificationsTest, MessageListAndRecommendationLookups) {
    db_->exec("INSERT INTO list_of_messages (code, visible) VALUES ('13', true), ('4', false), "
              "('6', NULL);"
              "INSERT INTO recommendation (id, message_code, type_message_id, enabled) VALUES "
              "(1, '13', NULL, true), (2, '13', 3, true), (3, '13', 3, false), (4, '14', 2, NULL)");
    EXPECT_TRUE(storage_->isMessageActive("13"));
    EXPECT_FALSE(storage_->isMessageActive("4"));
    // A NULL visible counts as not visible, as does a code with no row.
    EXPECT_FALSE(storage_->isMessageActive("6"));
    EXPECT_FALSE(storage_->isMessageActive("99"));

    struct Case {
        int id, type;
        bool active;
    } active[] = {{1, 0, true}, {1, 5, true}, {2, 3, true}, {2, 2, false}, {3, 3, false}, {4, 2, false}, {9, 0, false}};
    for (const Case& c : active) {
        EXPECT_EQ(storage_->isRecommendationActive(c.id, c.type), c.active) << c.id << "/" << c.type;
    }
    EXPECT_EQ(storage_->getRecommendationCode("13", 3), 2);
    EXPECT_EQ(storage_->getRecommendationCode("13", 5), 0);  // a NULL type does not match
    EXPECT_EQ(storage_->getRecommendationCode("14", 2), 0);
    // Both enabled rows of code 13 may match type 0, and which comes back is not fixed; the
    // disabled row 3 never does.
    const int any = storage_->getRecommendationCode("13", 0);
    EXPECT_TRUE(any == 1 || any == 2) << any;
}

TEST_F(NotificationsTest, ClosingChangesOnlyActiveRowsOfTheKey) {
    Note open;
    insert(open);
    Note other = open;
    other.channel = 9;
    insert(other);
    Note closed = open;
    closed.status = 1;
    insert(closed);
    Note without_alias = open;
    without_alias.alias = "";
    without_alias.code = "1";
    insert(without_alias);

    // Whatever the notice's status and time, closing sets status 1.
    Note closing = open;
    // The text is no timestamp, so the call going through shows the time is not sent.
    closing.date = "unused";
    storage_->close("2", closing.raised());
    // By id: the open row is closed, the row on channel 9 and the code 1 row stay open, and the
    // already closed row stays closed.
    EXPECT_EQ(value("SELECT string_agg(concat_ws('|', message_code, channel_id, status), ';' "
                    "ORDER BY id) FROM notification"),
              "2|3|1;2|9|0;2|3|1;1|3|0");
    // One log line names the source and the code.
    EXPECT_EQ(logged(), "set status notification, 10, message_code: 2\n");

    // A module without an organization closes what it raised without one.
    storage_->close("1", without_alias.raised());
    // The empty alias matches the row stored with a NULL alias.
    EXPECT_EQ(value("SELECT status FROM notification WHERE message_code = '1'"), "1");
}

}  // namespace
