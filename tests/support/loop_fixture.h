// The main thread's objects over a plant, as the service assembles them,
// with short pauses so that error paths run fast. Logs go to files in a
// temporary directory that the test can read.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "service/Calculation.h"
#include "service/main_loop.h"
#include "supervision/ModuleWork.h"
#include "support/service_plant.h"
#include "support/temp_files.h"
#include "support/test_storage.h"

class LoopFixture : public testing::Test {
protected:
    static constexpr std::chrono::milliseconds kPause{20};
    static constexpr storage::Pauses kPauses{kPause, kPause};

    LoopFixture()
        : dir_(make_temp_directory("calc_loop")),
          log(false, true, (dir_ / "main.log").string()),
          storage("", plant.db.name(), "", "", &log, kPauses),
          instance(&storage, 1),
          supervisor(&storage, &log, types) {
        // The instance logs to its file once its settings are read.
        plant.db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{\"log\": true}')");
    }
    ~LoopFixture() override { std::filesystem::remove_all(dir_); }

    LoopOptions options(int32_t stop_id = 0) const {
        LoopOptions loop;
        loop.stop_id = stop_id;
        loop.error_log = LogFile(LogKind::error, (dir_ / "error.log").string());
        loop.timing = LoopTiming{kPause, kPause, kPauses};
        loop.recalculation = RecalculationLaunch{"", plant.db.name(), "", "", kPauses, 10};
        return loop;
    }
    PacketServices services() { return PacketServices{&storage, &log, &instance, &supervisor, &types}; }

    std::string mainLog() const { return read_file(dir_ / "main.log"); }
    std::string errorLog() const { return read_file(dir_ / "error.log"); }
    // Ends the storage's session from the server side, as a restart would.
    void terminateStorageSession() {
        plant.db.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname=current_database() "
                      "AND pid<>pg_backend_pid()");
    }

    ServicePlant plant;

private:
    std::filesystem::path dir_;

protected:
    PrintLog log;
    TestStorage storage;
    const ModuleTypes types = module_registry();
    Calculation instance;
    ModuleWork supervisor;
};
