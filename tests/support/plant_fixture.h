// A small plant (organization, gateway, modules, aggregate with control
// points, channels, visualizations, motor, bearings and one measurement
// packet) for tests of the pipeline; plant_fixture.sql describes it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "PrintLog.h"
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
