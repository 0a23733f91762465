#include "support/plant_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

void load_plant_fixture(TestDatabase& db) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "plant_fixture.sql";
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    db.exec(text.str());
}

PlantTest::PlantTest() {
    load_plant_fixture(database);
    storage = std::make_unique<WorkPostgreSQL>("", database.name(), "", "", &log);
}
