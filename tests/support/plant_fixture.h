// A small plant (organization, gateway, modules, aggregate with control
// points, channels, visualizations, motor, bearings and one measurement
// packet) for tests of the pipeline; plant_fixture.sql describes it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "func/settings_text.h"
#include "log/PrintLog.h"
#include "pipeline/equipment_readers.h"
#include "pipeline/raw_rows.h"
#include "storage/WorkPostgreSQL.h"
#include "support/test_database.h"

void load_plant_fixture(TestDatabase& db);

// A fresh database holding the plant, with a storage connected to it.
class PlantTest : public testing::Test {
protected:
    PlantTest();

    TestDatabase database;
    PrintLog log{false, false, ""};
    std::unique_ptr<WorkPostgreSQL> storage;
};

// The per-packet objects of one packet as the loops build them, kept for the
// test's checks: its module, equipment, visualizations and the per-packet
// object with its raw rows decoded.
class OpenedPacket {
public:
    // The packet `id` as the loops read it, its PARAM_SETTINGS parsed.
    std::unique_ptr<DataParsing> open(DataBase* db, PrintLog* log, int id, bool history = false) {
        info = param_info{};
        db->readParamInfo(id, info);
        if (!info.param_settings.empty()) info.settings = parse_param_settings(info.param_settings);
        return open(db, log, history);
    }
    // The packet as `info` holds it.
    std::unique_ptr<DataParsing> open(DataBase* db, PrintLog* log, bool history) {
        module = std::make_unique<Module>(read_module(*db, info.source));
        aggregate = std::make_unique<Aggregate>(read_aggregate(*db, *log, info.source, info.receipt_date));
        shown = std::make_unique<Visualization>(read_visualizations(*db, info.source));
        auto parsing = std::make_unique<DataParsing>(
            open_packet(*db, *module, info, history, *aggregate, shown->getData({1, 2, 3})));
        readData(*parsing, *db, *log);
        return parsing;
    }

    param_info info;
    std::unique_ptr<Module> module;
    std::unique_ptr<Aggregate> aggregate;
    std::unique_ptr<Visualization> shown;
};
