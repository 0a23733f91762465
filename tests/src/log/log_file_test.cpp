// Log files that cannot be written: each writer (the main log, the error log
// and a recalculation worker's log) says so once on standard error, counts
// every lost text in the metrics, runs on, and says so again once a write
// succeeds.
#include "log/log_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "log/PrintLog.h"
#include "support/metrics_scrape.h"
#include "support/temp_files.h"

namespace fs = std::filesystem;

TEST(LogFile, AFailedWriteSpeaksOnceIsCountedAndTheRecoverySpeaks) {
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    for (const LogKind kind : {LogKind::main, LogKind::error, LogKind::recalculation}) {
        const std::string name = log_kind_name(kind);
        SCOPED_TRACE(name);
        const fs::path dir = make_temp_directory("log_file");
        const std::string file = (dir / "gone" / "service.log").string();
        const std::string before = scrape_metrics(metrics);
        // The writer the service has for this log: the main log and a
        // worker's log are written through PrintLog, the error log directly.
        PrintLog print(false, true, file, kind);
        print.set_metrics(metrics);
        LogFile error_log(LogKind::error, file, &metrics);
        const auto write = [&](const std::string& text) {
            if (kind == LogKind::error)
                error_log.append(text);
            else
                print.print(text);
        };

        testing::internal::CaptureStderr();
        write("one\n");
        write("two\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "log: cannot write the " + name + " log " + file +
                      ": No such file or directory; the service runs on and says when it can write there again\n");
        const std::string failing = scrape_metrics(metrics);
        for (const char* log : {"main", "error", "recalculation"})
            EXPECT_EQ(growth(before, failing, log_failures_series(log)), log == name ? 2 : 0) << log;

        fs::create_directory(dir / "gone");
        testing::internal::CaptureStderr();
        write("three\n");
        write("four\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "log: the " + name + " log " + file + " is written again (2 texts lost)\n");
        EXPECT_EQ(read_file(file), "three\nfour\n");
        EXPECT_EQ(growth(before, scrape_metrics(metrics), log_failures_series(name)), 2);
        fs::remove_all(dir);
    }
}

TEST(LogFile, FailuresBeforeTheMetricsStartAreCountedWhenTheyDo) {
    const fs::path dir = make_temp_directory("log_file");
    PrintLog log(false, true, (dir / "gone" / "service.log").string());
    testing::internal::CaptureStderr();
    log.print("start line\n");
    testing::internal::GetCapturedStderr();
    const ServiceMetrics metrics("127.0.0.1:0", 1, "v");
    log.set_metrics(metrics);
    EXPECT_EQ(sample(scrape_metrics(metrics), log_failures_series("main")), 1);
    fs::remove_all(dir);
}
