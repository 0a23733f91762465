// The owners of the sources following the instances' shares: sources taken
// from the plant's modules and the listed ones, given up with the point up
// to which they were dealt with, taken from there (catching up when the
// taker has passed that point), left alone while another instance holds
// them.
#include <string>
#include <vector>

#include "src/storage/storage_fixture.h"

namespace {

class SourceOwnersTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        db_->exec("INSERT INTO module (id, source) VALUES (1, 7001), (2, 7002), (3, 7003)");
    }
    // Every row as "source:instance:passed_to:catch_up_to", by source.
    static std::string owners() {
        return value("SELECT string_agg(concat_ws(':', source, coalesce(instance_id::text, '-'), passed_to, "
                     "catch_up_to), ' ' ORDER BY source) FROM source_owner");
    }
    static SourceOwner owner(int64_t source, std::optional<int32_t> instance, int32_t passed_to, int32_t catch_up_to) {
        return SourceOwner{source, instance, passed_to, catch_up_to};
    }
};

TEST_F(SourceOwnersTest, SourcesChangeHandsWhereTheyWereDealtWith) {
    // Instance 1 takes every source of the plant.
    SharedSources first = storage_->apply_share(1, SourceShare::all(), 10);
    EXPECT_TRUE(first.given_up.empty() && first.taken.empty() && first.held.empty() && first.catching_up.empty());
    EXPECT_EQ(owners(), "7001:1:10:10 7002:1:10:10 7003:1:10:10");

    // Instance 2 wants 7001, held by 1, and a listed source without a module.
    SharedSources second = storage_->apply_share(2, SourceShare{false, {7001, 9000}, 0, 0}, 5);
    EXPECT_EQ(second.held, std::vector<SourceOwner>{owner(7001, 1, 10, 10)});
    EXPECT_EQ(owners(), "7001:1:10:10 7002:1:10:10 7003:1:10:10 9000:2:5:5");

    // Instance 1 gives 7001 up, having passed 20.
    SharedSources given = storage_->apply_share(1, SourceShare{false, {7002, 7003}, 0, 0}, 20);
    EXPECT_EQ(given.given_up, std::vector<SourceOwner>{owner(7001, std::nullopt, 20, 20)});
    EXPECT_EQ(owners(), "7001:-:20:20 7002:1:10:10 7003:1:10:10 9000:2:5:5");

    // Instance 2, at 30, takes it and catches up on its packets from 20 to 30.
    SharedSources taken = storage_->apply_share(2, SourceShare{false, {7001, 9000}, 0, 0}, 30);
    EXPECT_EQ(taken.taken, std::vector<SourceOwner>{owner(7001, 2, 20, 30)});
    EXPECT_TRUE(taken.held.empty());
    // Applied again, the catch-up is still to do.
    SharedSources again = storage_->apply_share(2, SourceShare{false, {7001, 9000}, 0, 0}, 30);
    EXPECT_TRUE(again.taken.empty());
    EXPECT_EQ(again.catching_up, std::vector<SourceOwner>{owner(7001, 2, 20, 30)});

    // Given up half-way through the catch-up: dealt with up to where it got.
    storage_->record_source_progress(2, 7001, 25);
    EXPECT_EQ(storage_->read_source_progress(2, 7001), 25);
    SharedSources half = storage_->apply_share(2, SourceShare::only(9000), 40);
    EXPECT_EQ(half.given_up, std::vector<SourceOwner>{owner(7001, std::nullopt, 25, 25)});
    EXPECT_EQ(storage_->read_source_progress(2, 7001), 0);

    // Taken by an instance behind that point: nothing to catch up on, its
    // packets up to the point are left out.
    SharedSources behind = storage_->apply_share(3, SourceShare::only(7001), 15);
    EXPECT_EQ(behind.taken, std::vector<SourceOwner>{owner(7001, 3, 25, 25)});
    EXPECT_EQ(owners(), "7001:3:25:25 7002:1:10:10 7003:1:10:10 9000:2:5:5");
}

TEST_F(SourceOwnersTest, ProgressOfASourceIsRecordedOnlyByItsOwner) {
    storage_->apply_share(1, SourceShare::only(7002), 3);
    storage_->record_source_progress(2, 7002, 9);
    EXPECT_EQ(storage_->read_source_progress(1, 7002), 3);
    storage_->record_source_progress(1, 7002, 9);
    EXPECT_EQ(storage_->read_source_progress(1, 7002), 9);
    EXPECT_EQ(storage_->read_source_progress(2, 7002), 0);
}

}  // namespace
