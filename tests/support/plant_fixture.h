// A small plant (organization, gateway, modules, aggregate with control
// points, channels, visualizations, motor, bearings and one measurement
// packet) for tests of the pipeline; plant_fixture.sql describes it.
#pragma once

#include "support/test_database.h"

void load_plant_fixture(TestDatabase& db);
