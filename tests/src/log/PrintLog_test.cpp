#include "log/PrintLog.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

class PrintLogTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_directory("printlog");
        file_ = (dir_ / "service.log").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file_text() const { return read_file(file_); }

    fs::path dir_;
    std::string file_;
};

}  // namespace

TEST_F(PrintLogTest, OrdinaryPrintFollowsBothFlags) {
    struct Case {
        bool console, file;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "console " << c.console << " file " << c.file);
        fs::remove(file_);
        PrintLog log(c.console, c.file, file_);
        testing::internal::CaptureStdout();
        log.print("line\n");
        log.print("");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console ? "line\n" : "");
        EXPECT_EQ(file_text(), c.file ? "line\n" : "");
    }
}

TEST_F(PrintLogTest, ExplicitPrintOverridesConsoleButNeedsFileFlag) {
    PrintLog log(false, false, file_);
    testing::internal::CaptureStdout();
    log.print(true, false, "to console\n");
    log.print(false, true, "lost\n");
    log.setPrintFile(true);
    log.print(false, true, "kept\n");
    log.print(true, true, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "to console\n");
    EXPECT_EQ(file_text(), "kept\n");
}

TEST_F(PrintLogTest, AppendsAndNeverTruncates) {
    std::ofstream(file_) << "earlier\n";
    PrintLog first(false, true, file_);
    PrintLog second(false, true, file_);
    first.print("one\n");
    second.print("two\n");
    first.print("three\n");
    EXPECT_EQ(file_text(), "earlier\none\ntwo\nthree\n");
    // A log file removed while the service runs is created again.
    fs::remove(file_);
    second.print("four\n");
    EXPECT_EQ(file_text(), "four\n");
}

TEST_F(PrintLogTest, UnopenableFileLosesTheTextOnly) {
    PrintLog log(true, true, (dir_ / "missing" / "service.log").string());
    testing::internal::CaptureStdout();
    log.print("still on the console\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still on the console\n");
    fs::create_directories(dir_ / "missing");
    log.print("now in the file\n");
    std::ifstream in(dir_ / "missing" / "service.log");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "now in the file");
}
