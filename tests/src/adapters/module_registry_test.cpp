// A module type added with one row of the registry and one adapter, and no
// other edit: its packets are admitted as its row says, its adapter runs,
// and its result is bound and stored as any module type's.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "adapters/adapter_frame.h"
#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "support/packet_road.h"

namespace {

constexpr int kMadeUpType = 77;

bool every_packet(const DataParsing&, const ControlPointView&) { return true; }

// The made-up module's adapter: the number of samples its packet carries,
// as the named value SPEED, which the fixture plant shows on channel 301
// of control point 201.
AdapterOutput count_samples(const DataParsing& packet, const ControlPointView& view, PrintLog&) {
    AdapterRun run(packet);
    std::size_t samples = 0;
    for (const raw& row : packet.raws) samples += row.samples.size();
    calc_result result = new_result(packet, view, 0);
    set_value(run, "SPEED", static_cast<float>(samples));
    append_result(run, std::move(result));
    return run.finish(true);
}

class MadeUpModuleType : public PacketRoadTest {
protected:
    MadeUpModuleType() {
        types[kMadeUpType] = ModuleType{.admitted = {1, 1}, .adapters = {{every_packet, count_samples}}};
        database.exec("UPDATE module SET type_module = " + std::to_string(kMadeUpType) + " WHERE source = 1001");
    }
};

TEST_F(MadeUpModuleType, ItsPacketRunsThroughThePipelineIntoTheDatabase) {
    packet(10, 1001, kMadeUpType, 1);
    row(10, 2, 2, "x", little_endian(1, 2) + little_endian(2, 2) + little_endian(3, 2) + little_endian(4, 2));
    const PacketEnd end = process(10);
    EXPECT_EQ(end.module_type, kMadeUpType);
    EXPECT_EQ(end.outcome, PacketOutcome::stored);
    const auto stored = database.exec("SELECT value FROM result_base WHERE visualization_id = 601");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][0].as<float>(), 4.0f);
}

TEST_F(MadeUpModuleType, APacketTypeItsRowDoesNotAdmitIsRejected) {
    packet(11, 1001, kMadeUpType, 2);
    row(11, 2, 2, "x", little_endian(1, 2));
    EXPECT_EQ(process(11).outcome, PacketOutcome::rejected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM result_base"), 0);
}

// A type that a row admits but that has no adapter is calculated by nothing:
// the run says so.
TEST_F(MadeUpModuleType, AnAdmittedTypeWithoutAdapterIsLogged) {
    types[kMadeUpType].adapters.clear();
    packet(12, 1001, kMadeUpType, 1);
    row(12, 2, 2, "x", little_endian(1, 2));
    std::unique_ptr<PacketRun> parsing;
    const std::string logged = run_log(12, parsing);
    EXPECT_NE(logged.find("module type 77 has no adapter: packet 12 is not calculated\n"), std::string::npos)
        << logged;
    EXPECT_TRUE(parsing->results.empty());
}

}  // namespace
