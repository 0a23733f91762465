// The main loop and a recalculation worker running the zt410 module of type
// 10 at once, each on its own thread, give the values of a serial run.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Calculation.h"
#include "PrintLog.h"
#include "pipeline/DataCache.h"
#include "service/main_loop.h"
#include "service/recalculation_worker.h"
#include "service_plant.h"
#include "src/adapters/zt410_rows.h"
#include "storage/WorkPostgreSQL.h"
#include "supervision/ModuleWork.h"
#include "support/plant_fixture.h"
#include "support/temp_files.h"

namespace {

using namespace std::chrono_literals;
using namespace zt410_rows;

constexpr std::chrono::milliseconds kPause{20};

class Zt410Threads : public testing::Test {
protected:
    Zt410Threads() {
        load_plant_fixture(db);
        db.exec(kZt410Plant);
        db.exec(kShownMotor);
        db.exec("INSERT INTO vsk_calculation (id, ip, lag, settings) VALUES (1, '', 0, '{}')");
        // Four equal vibration records of the type 10 source.
        for (int id = 2; id <= 5; ++id) {
            db.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind) VALUES (" +
                    std::to_string(id) + ", 4010, 10, 9, " + ServicePlant::hoursAgo(1 - id / 100.0) + ", 0)");
            insert_rows(db, id, Iis3dwbRecord{});
        }
        std::filesystem::current_path(dir_);  // the worker writes its log here
    }
    ~Zt410Threads() override {
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // The main loop over the packets from `first` to before `stop`.
    void mainLoop(int32_t first, int32_t stop) {
        LoopOptions options;
        options.stop_id = stop;
        options.error_log = (dir_ / "error.log").string();
        options.timing = LoopTiming{kPause, kPause};
        options.recalculation = RecalculationLaunch{"", db.name(), "", "", kPause, 10};
        MainLoop loop(PacketServices{&storage, &log, &cache, &instance, &supervisor}, options, first, 0);
        loop.run();
    }
    std::string text(const std::string& sql) {
        const pqxx::result rows = db.exec(sql);
        return rows.empty() || rows[0][0].is_null() ? "" : rows[0][0].c_str();
    }

    TestDatabase db;
    std::filesystem::path dir_ = make_temp_directory("calc_zt410_threads");
    std::filesystem::path previous_dir_ = std::filesystem::current_path();
    PrintLog log{false, false, ""};
    WorkPostgreSQL storage{"", db.name(), "", "", &log, kPause};
    DataCache cache;
    Calculation instance{&storage, 1};
    ModuleWork supervisor{&storage, &log};
};

}  // namespace

TEST_F(Zt410Threads, MainLoopAndWorkerAtOnceGiveTheSerialValues) {
    mainLoop(2, 4);  // the serial run of packets 2 and 3
    const std::string serial = text(
        "SELECT string_agg(visualization_id || ':' || value::text, ' ' ORDER BY visualization_id) FROM result_base "
        "WHERE param_info_id = 2");
    ASSERT_EQ(text("SELECT count(*) FROM result_base WHERE param_info_id = 2"), "3") << serial;  // FREAL, FRM, SPEED

    // A worker recalculates packets 2 and 3 while the main loop runs 4 and
    // 5; the worker rewrites the values of its packets, here spoilt first.
    db.exec("UPDATE result_base SET value = -1 WHERE param_info_id IN (2, 3)");
    db.exec("INSERT INTO recalculation (id, source, time_start, time_stop, state, control) VALUES (1, 4010, " +
            ServicePlant::hoursAgo(2) + ", LOCALTIMESTAMP, 1, 1)");
    std::vector<param_info> packets(2);
    storage.readParamInfo(2, packets[0]);
    storage.readParamInfo(3, packets[1]);
    testing::internal::CaptureStdout();  // the worker's lines
    std::thread worker([&] { task("", db.name(), "", "", packets, 10, 1, kPause); });
    mainLoop(4, 6);
    worker.join();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("task: 1, finish\n"), std::string::npos);

    EXPECT_EQ(text("SELECT state FROM recalculation WHERE id = 1"), "3");
    for (int id = 2; id <= 5; ++id)
        EXPECT_EQ(text("SELECT string_agg(visualization_id || ':' || value::text, ' ' ORDER BY visualization_id) "
                       "FROM result_base WHERE param_info_id = " + std::to_string(id)),
                  serial)
            << id;
}
