// One measurement packet of the fixture plant through the stages of the
// pipeline: opening, decoding, adapter choice, running state, result
// binding and writing, defect notifications.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "pipeline/control_point_runs.h"
#include "pipeline/equipment_readers.h"
#include "pipeline/packet_admission.h"
#include "pipeline/raw_rows.h"
#include "pipeline/result_writing.h"
#include "storage/WorkPostgreSQL.h"
#include "support/packet_run.h"
#include "support/plant_fixture.h"

namespace {

class PacketPipeline : public PlantTest {
protected:
    // The per-packet objects of a packet as the loops build them.
    std::unique_ptr<PacketRun> open(int id) {
        storage->readParamInfo(id, packet);
        const Module module = read_module(*storage, packet.source);
        aggregate = std::make_unique<Aggregate>(read_aggregate(*storage, log, packet.source, packet.receipt_date));
        shown = std::make_unique<Visualization>(read_visualizations(*storage, packet.source));
        return std::make_unique<PacketRun>(
            open_packet(*storage, module, packet, false, *aggregate, shown->getData({1, 2, 3})));
    }
    // The run of a control point (or of the module's own channel), folded
    // into the packet's results; its view, and its defects in `run_defects`.
    ControlPointView run_at(PacketRun& parsing, int control_point, bool with_control_point = true) {
        const ControlPointView view = view_of(parsing, point(control_point), with_control_point, *storage);
        run_defects = run(parsing, view, parsing, services());
        return view;
    }
    RunServices services() { return RunServices{*storage, *storage, *storage, log, types}; }

    const control_point& point(int id) const {
        for (const auto& p : aggregate->control_points)
            if (p.id == id) return p;
        throw std::runtime_error("no control point " + std::to_string(id));
    }

    int aggregate_mode() { return database.exec("SELECT mode FROM aggregate WHERE id = 100")[0][0].as<int>(); }

    param_info packet;
    std::unique_ptr<Aggregate> aggregate;
    const ModuleTypes types = module_registry();
    std::unique_ptr<Visualization> shown;
    std::map<int, int> run_defects;
};

calc_result result_of(int channel, int control_point, std::map<std::string, float> values) {
    calc_result result;
    result.param_info_id = 1;
    result.receipt_date = "2026-03-05 07:04:09";
    result.source = 1001;
    result.channel = channel;
    result.control_point = control_point;
    result.values = std::move(values);
    return result;
}

TEST_F(PacketPipeline, ConstructionCollectsChannelsAndModuleParameters) {
    const auto parsing = open(1);
    EXPECT_EQ(parsing->packet_id, 1);
    EXPECT_EQ(parsing->source, 1001);
    EXPECT_EQ(parsing->type_mod, 1);
    EXPECT_EQ(parsing->type_param, 1);
    EXPECT_EQ(parsing->receipt_date, "2026-03-05 07:04:09");
    EXPECT_EQ(parsing->organization_alias, "org_a");
    EXPECT_EQ(parsing->channels.size(), 3u);  // 301 and 302 of point 201, 303 of point 202
    EXPECT_EQ(parsing->channel_id, 0);
    EXPECT_EQ(parsing->module_params.size(), 2u);  // revision 2 only
    EXPECT_TRUE(parsing->telemetry.empty());
    EXPECT_TRUE(verify(*parsing, types, log));
    EXPECT_EQ(print(*parsing), " 2026-03-05 07:04:09 source: 1001, mod: 1, param: 1\n");
}

TEST_F(PacketPipeline, EquipmentWithoutControlPointsUsesTheModulesOwnChannel) {
    database.exec("UPDATE control_point SET aggregate_id = NULL");
    const auto parsing = open(1);
    EXPECT_TRUE(parsing->channels.empty());
    EXPECT_EQ(parsing->channel_id, 301);
    EXPECT_EQ(parsing->axis_order, "zxy");
}

TEST_F(PacketPipeline, TelemetryPacketSummary) {
    database.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, tu_error, kind) "
                  "VALUES (2, 1001, 1, 0, '2026-03-05 07:05:00', '23;-70;5;36', 0)");
    const auto parsing = open(2);
    EXPECT_EQ(print(*parsing), " 2026-03-05 07:05:00 source: 1001, mod: 1, param: 0 tu: 23 -70 5 36\n");
}

TEST_F(PacketPipeline, WaveformRowsAreDecoded) {
    const auto parsing = open(1);
    readData(*parsing, *storage, log);
    EXPECT_FALSE(parsing->invalid);
    ASSERT_EQ(parsing->raws.size(), 2u);
    const raw* waveform = nullptr;
    for (const auto& r : parsing->raws)
        if (r.param_type_id == 2) waveform = &r;
    ASSERT_NE(waveform, nullptr);
    EXPECT_EQ(waveform->samples, (std::vector<double>{1.0, -2.0, 300.0}));
    EXPECT_EQ(waveform->settings_map, (std::map<std::string, double>{{"fd", 2000.0}}));
}

// One log line per rejected row, naming the packet, the row and the reason;
// a well-formed row beside them is decoded without a line.
TEST_F(PacketPipeline, PacketWithoutOrWithBrokenRawRowsIsInvalid) {
    database.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES "
                  "(3, 1001, 1, 1, '2026-03-05 07:06:00', 0), (4, 1001, 1, 1, '2026-03-05 07:07:00', 0)");
    database.exec("INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data) VALUES "
                  "(4, 2, 2, 'x', decode('010203', 'hex')), "
                  "(4, 2, 2, 'y', NULL), "
                  "(4, 15, 5, '', decode('010000', 'hex')), "
                  "(4, 7, 2, 's', decode('FFFFFFFFFFFFFFFF0100', 'hex')), "
                  "(4, 2, 2, 'z', decode('0100', 'hex'))");
    const std::map<int, std::vector<std::string>> expected = {
        {3, {"raw data of packet 3: no rows in fu_raw\n"}},
        {4,
         {"raw data of packet 4, row 'x' (form 2): 3 bytes, not a whole number of 2-byte samples\n",
          "raw data of packet 4, row 'y' (form 2): no data\n",
          "raw data of packet 4, row '' (form 15): 3 bytes, shorter than the 4-byte value that closes a text row\n",
          "raw data of packet 4, row 's' (form 7): time of record 1 is beyond the signed 64-bit range: "
          "0xffffffffffffffff\n"}},  // digits as the database writes them
    };
    PrintLog console(true, false, "");
    for (const auto& [id, lines] : expected) {
        const auto parsing = open(id);
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(readData(*parsing, *storage, console));
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(parsing->invalid) << "packet " << id;
        for (const auto& line : lines) EXPECT_NE(logged.find(line), std::string::npos) << line << logged;
        EXPECT_EQ(static_cast<std::size_t>(std::count(logged.begin(), logged.end(), '\n')), lines.size()) << logged;
    }
}

TEST_F(PacketPipeline, AdapterChoiceByModuleAndPacketType) {
    // Every vibration adapter refuses this packet (its settings are missing)
    // and reports false, so `calculated` drops from true exactly when one of
    // them ran; the electrical adapter (module type 3) shows its run by the
    // result it appends.
    struct Case {
        int type_mod;
        int type_param;
        bool multichannel;
        int control_point;
        bool adapter_runs;
    };
    const Case cases[] = {
        {1, 1, false, 201, true},   {9, 200, false, 201, true}, {3, 8, false, 201, true},  {3, 12, false, 201, false},
        {3, 15, false, 201, true},  {5, 4, false, 201, true},   {5, 3, false, 201, false}, {6, 3, false, 201, true},
        {6, 3, true, 201, true},   // channel 302 "vibro_x" carries row "x"
        {6, 3, true, 202, false},  // channel 303 "vibro_y" carries no row
        {6, 7, false, 201, false},  {7, 4, false, 201, true},   {7, 5, false, 201, false}, {10, 9, false, 201, true},
        {10, 1, false, 201, false}, {11, 0, false, 201, false}, {12, 1, false, 201, true}, {12, 2, false, 201, false},
        {101, 5, false, 201, true}, {4, 1, false, 201, false},
    };
    const auto parsing = open(1);
    readData(*parsing, *storage, log);
    std::size_t electrical_runs = 0;
    for (const auto& c : cases) {
        parsing->type_mod = c.type_mod;
        parsing->type_param = c.type_param;
        parsing->module.multichannel = c.multichannel;
        parsing->calculated = true;
        const std::size_t results_before = parsing->results.size();
        run_at(*parsing, c.control_point);
        const bool ran = c.type_mod == 3 ? parsing->results.size() > results_before : !parsing->calculated;
        EXPECT_EQ(ran, c.adapter_runs) << "module type " << c.type_mod << ", packet type " << c.type_param;
        if (c.type_mod == 3 && ran) ++electrical_runs;
    }
    EXPECT_EQ(parsing->results.size(), electrical_runs);
}

TEST_F(PacketPipeline, RunMapsTheAxesOfTheModulesOwnChannel) {
    const auto parsing = open(1);
    readData(*parsing, *storage, log);
    const ControlPointView view = run_at(*parsing, 202);
    EXPECT_EQ(view.axis_map_1, (std::map<std::string, std::string>{{"x", "z"}, {"y", "x"}, {"z", "y"}}));
}

TEST_F(PacketPipeline, RunningStateFromSpeed) {
    // Module type 10 with packet type 1 runs no adapter, so the results and
    // the adapter's answer set here reach the running-state step unchanged.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float speed;
        bool with_control_point;
        bool history;
        bool calculated;
        uint32_t status_calc;
        int mode;
    };
    const Case cases[] = {
        {"above 10", 10.5f, true, false, true, 0, 1},
        {"exactly 10", 10.0f, true, false, true, 0, 2},
        {"stopped", 0.0f, true, false, true, 2, 2},
        {"speed NaN", nan, true, false, true, 0, 0},
        {"no control point", 10.5f, false, false, true, 0, 0},
        {"reprocessing", 10.5f, true, true, true, 0, 0},
        {"not calculated", 10.5f, true, false, false, 0, 0},
        {"failed result", 10.5f, true, false, true, 1, 0},
    };
    for (const auto& c : cases) {
        database.exec("UPDATE aggregate SET mode = 0");
        const auto parsing = open(1);
        readData(*parsing, *storage, log);
        parsing->type_mod = 10;
        parsing->history = c.history;
        parsing->calculated = c.calculated;
        parsing->values = {{"SPEED", c.speed}};
        parsing->results = {result_of(301, 201, parsing->values)};
        parsing->results[0].status_calc = c.status_calc;
        run_at(*parsing, 201, c.with_control_point);
        EXPECT_EQ(aggregate_mode(), c.mode) << c.what;
    }
}

TEST_F(PacketPipeline, BindsNamedValuesToVisualizations) {
    const auto parsing = open(1);
    parsing->results = {result_of(301, 201, {{"SPEED", 1000001.0f}, {"FRM", 1000000.0f}, {"OTHER", 3.0f}}),
                        result_of(301, 201, {{"SPEED", -1000000.0f}, {"FRM", -1000001.0f}})};
    for (int i = 0; i < 2; ++i) updateLatest(parsing->results[i], shown->getData({1, 2, 3}, 301, 201));

    struct Expected {
        std::string name;
        float value;
        int visualization;
    };
    const std::vector<std::vector<Expected>> expected = {
        {{"FRM", 1000000.0f, 602}, {"SPEED", std::nanf(""), 601}},
        {{"FRM", std::nanf(""), 602}, {"SPEED", -1000000.0f, 601}},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const auto& params = parsing->results[r].params;
        ASSERT_EQ(params.size(), expected[r].size()) << "result " << r;
        for (std::size_t k = 0; k < params.size(); ++k) {
            EXPECT_EQ(params[k].name_param, expected[r][k].name);
            EXPECT_EQ(params[k].visualization_id, expected[r][k].visualization);
            if (std::isnan(expected[r][k].value))
                EXPECT_TRUE(std::isnan(params[k].value)) << params[k].name_param;
            else
                EXPECT_EQ(params[k].value, expected[r][k].value) << params[k].name_param;
            EXPECT_TRUE(std::isnan(params[k].middle) && std::isnan(params[k].trend) && std::isnan(params[k].monotone));
        }
    }
    EXPECT_EQ(print_result(parsing->results[1]), "channel: 301, control_point: 201, status_calc: 0, status_vector: 0\n"
                                                 "FRM: nan\n"
                                                 "SPEED: -1000000\n");
}

TEST_F(PacketPipeline, WriteStoresResultHistoryAndDefects) {
    const auto parsing = open(1);
    parsing->results = {result_of(301, 201, {{"SPEED", 1480.0f}, {"FRM", 24.5f}})};
    parsing->results[0].status_vector = 0x80000001u;
    updateLatest(parsing->results[0], shown->getData({1, 2, 3}, 301, 201));

    write(*parsing, *parsing, parsing->results[0], *storage, *storage, log);
    EXPECT_EQ(database.exec("SELECT * FROM defects").size(), 0u);

    database.exec("DELETE FROM result_base; DELETE FROM math_history");
    parsing->defects = {{12, 1}, {5, 2}};
    write(*parsing, *parsing, parsing->results[0], *storage, *storage, log);

    const auto values = database.exec(
        "SELECT visualization_id, value, param_info_id, source, status_calc, receipt_date FROM result_base "
        "ORDER BY visualization_id");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0][0].as<int>(), 601);
    EXPECT_EQ(values[0][1].as<double>(), 1480.0);
    EXPECT_EQ(values[1][0].as<int>(), 602);
    EXPECT_EQ(values[1][1].as<double>(), 24.5);
    EXPECT_EQ(values[1][2].as<int>(), 1);
    EXPECT_EQ(values[1][3].as<long>(), 1001);
    EXPECT_EQ(values[1][5].as<std::string>(), "2026-03-05 07:04:09");
    const auto history = database.exec("SELECT param_info_id, status_vector FROM math_history");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0][0].as<int>(), 1);
    EXPECT_EQ(history[0][1].as<long>(), 0x80000001L);
    EXPECT_EQ(database.exec("SELECT * FROM defects WHERE id = 1").size(), 1u);
}

TEST_F(PacketPipeline, DefectNotificationsNameTheRunsControlPoint) {
    const auto parsing = open(1);
    control_defects(*parsing, view_of(*parsing, point(201), true, *storage), {{12, 1}}, *storage);
    const auto rows =
        database.exec("SELECT message_code, type_message_id, channel_id, control_point_id, source, status "
                      "FROM notification ORDER BY id");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].as<std::string>(), "2012");
    EXPECT_EQ(rows[0][1].as<int>(), 2);
    EXPECT_TRUE(rows[0][2].as<int>() == 301 || rows[0][2].as<int>() == 302);
    EXPECT_EQ(rows[0][3].as<int>(), 201);
    EXPECT_EQ(rows[0][4].as<long>(), 1001);
    EXPECT_EQ(rows[0][5].as<int>(), 0);

    // A later run that finds nothing notifies nothing, though the packet
    // keeps its defects for writing.
    parsing->defects = {{12, 1}};
    const ControlPointView view = run_at(*parsing, 202);
    EXPECT_TRUE(run_defects.empty());
    EXPECT_EQ(parsing->defects, (std::map<int, int>{{12, 1}}));
    control_defects(*parsing, view, run_defects, *storage);
    EXPECT_EQ(database.exec("SELECT * FROM notification").size(), 1u);

    // A control point without channels passes no channel.
    control_point bare;
    bare.id = 203;
    control_defects(*parsing, view_of(*parsing, bare, true, *storage), {{5, 0}}, *storage);
    const auto bare_rows =
        database.exec("SELECT channel_id, type_message_id FROM notification WHERE message_code = '2005'");
    ASSERT_EQ(bare_rows.size(), 1u);
    EXPECT_TRUE(bare_rows[0][0].is_null());
    EXPECT_EQ(bare_rows[0][1].as<int>(), 1);
}

TEST_F(PacketPipeline, MessageBusLine) {
    testing::internal::CaptureStdout();
    write_kafka(result_of(301, 201, {}), "results", 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "write_kafka: topic: results, id: 7\n");
}

}  // namespace
