// The main loop and a recalculation worker at once, each on its own thread,
// over a plant whose packets 2 to 5 are four equal measurement packets of
// one module: both must give the values of a serial run.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/module_registry.h"
#include "log/PrintLog.h"
#include "service/Calculation.h"
#include "service/main_loop.h"
#include "service/recalculation_worker.h"
#include "storage/WorkPostgreSQL.h"
#include "supervision/ModuleWork.h"
#include "support/service_plant.h"
#include "support/temp_files.h"
#include "support/test_database.h"

class LoopAndWorker : public testing::Test {
protected:
    static constexpr std::chrono::milliseconds kPause{20};
    static constexpr storage::Pauses kPauses{kPause, kPause};

    LoopAndWorker() { db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{}')"); }
    ~LoopAndWorker() override {
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // Runs packets 2 and 3 serially, then a worker recalculating them for
    // `source` while the main loop runs 4 and 5, and expects each packet to
    // store the `names` values of the serial run.
    void expectSerialValuesAtOnce(long source, int names) {
        std::filesystem::current_path(dir_);  // the worker writes its log here
        mainLoop(2, 4);
        const std::string serial = values(2);
        ASSERT_EQ(text("SELECT count(*) FROM result_base WHERE param_info_id = 2"), std::to_string(names)) << serial;

        // The worker rewrites the values of its packets, here spoilt first.
        db.exec("UPDATE result_base SET value = -1 WHERE param_info_id IN (2, 3)");
        db.exec("INSERT INTO recalculation (id, source, time_start, time_stop, state, control) VALUES (1, " +
                std::to_string(source) + ", " + ServicePlant::hoursAgo(2) + ", LOCALTIMESTAMP, 1, 1)");
        std::vector<param_info> packets(2);
        storage.readParamInfo(2, packets[0]);
        storage.readParamInfo(3, packets[1]);
        testing::internal::CaptureStdout();  // the worker's lines
        std::thread worker([&] { task("", db.name(), "", "", packets, 10, 1, kPauses); });
        mainLoop(4, 6);
        worker.join();
        EXPECT_NE(testing::internal::GetCapturedStdout().find("task: 1, finish\n"), std::string::npos);

        EXPECT_EQ(text("SELECT state FROM recalculation WHERE id = 1"), "3");
        for (int id = 2; id <= 5; ++id) EXPECT_EQ(values(id), serial) << id;
    }

    TestDatabase db;

private:
    // The main loop over the packets from `first` to before `stop`.
    void mainLoop(int32_t first, int32_t stop) {
        LoopOptions options;
        options.stop_id = stop;
        options.error_log = LogFile(LogKind::error, (dir_ / "error.log").string());
        options.timing = LoopTiming{kPause, kPause, kPauses};
        options.recalculation = RecalculationLaunch{"", db.name(), "", "", kPauses, 10};
        MainLoop loop(PacketServices{&storage, &log, &instance, &supervisor, &types}, options, first, 0);
        loop.run();
    }
    std::string text(const std::string& sql) {
        const pqxx::result rows = db.exec(sql);
        return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
    }
    // The stored values of packet `id`, "visualization:value" by visualization.
    std::string values(int id) {
        return text("SELECT string_agg(visualization_id || ':' || value::text, ' ' ORDER BY visualization_id) "
                    "FROM result_base WHERE param_info_id = " +
                    std::to_string(id));
    }

    std::filesystem::path dir_ = make_temp_directory("calc_loop_and_worker");
    std::filesystem::path previous_dir_ = std::filesystem::current_path();
    PrintLog log{false, false, ""};
    WorkPostgreSQL storage{"", db.name(), "", "", &log, kPauses};
    const ModuleTypes types = module_registry();
    Calculation instance{&storage, 1};
    ModuleWork supervisor{&storage, &log, types};
};
