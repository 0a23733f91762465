// A login file is read only where no user but root and the one running the
// program can have written it or a folder on its way, and an installed one
// that holds a password only while not every user can read it.
#include "storage/login_file_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

// Another user's: nobody's.
constexpr uid_t kOtherUser = 65534;

class LoginFileTrust : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_directory("login_trust");
        chmod(dir_.c_str(), 0755);
        folder_ = dir_ / "etc";
        fs::create_directory(folder_);
        file_ = (folder_ / "calc-service.conf").string();
        std::ofstream(file_) << "user = plant\npassword = secret\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string refused(const std::string& what) const { return "the login file " + file_ + " is not read: " + what; }

    fs::path dir_;
    fs::path folder_;
    std::string file_;
};

TEST_F(LoginFileTrust, NoOtherUserMayWriteTheFileOrItsFolders) {
    const std::string folder = folder_.string();
    const struct {
        const char* name;
        mode_t folder_mode;
        mode_t file_mode;
        std::optional<std::string> refusal;
    } cases[] = {
        {"the owner's alone", 0755, 0644, std::nullopt},
        {"the group may write it", 0755, 0664,
         refused("it can be written by other users (mode 0664); fix: chmod go-w " + file_)},
        {"every user may write it", 0755, 0646,
         refused("it can be written by other users (mode 0646); fix: chmod go-w " + file_)},
        {"every user may write its folder", 0777, 0600,
         refused("its folder " + folder + " can be written by other users (mode 0777); fix: chmod go-w " + folder)},
        {"the group may write its folder", 0775, 0600,
         refused("its folder " + folder + " can be written by other users (mode 0775); fix: chmod go-w " + folder)},
        // As /tmp: another user may add to it, not replace what is ours.
        {"a sticky folder every user may write", 01777, 0600, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(folder_.c_str(), c.folder_mode);
        chmod(file_.c_str(), c.file_mode);
        EXPECT_EQ(storage::unsafe_login_file(file_), c.refusal);
    }
    EXPECT_EQ(storage::unsafe_login_file((folder_ / "missing.conf").string()), std::nullopt);
}

// The file of /tmp/config/calc-service.conf that another user planted,
// and a file of ours in a folder another user owns (who may replace it).
TEST_F(LoginFileTrust, AFileOrFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    chmod(dir_.c_str(), 01777);
    ASSERT_EQ(chown(folder_.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chown(file_.c_str(), kOtherUser, kOtherUser), 0);
    chmod(file_.c_str(), 0644);
    const auto planted = storage::unsafe_login_file(file_);
    ASSERT_TRUE(planted);
    EXPECT_EQ(planted->rfind(refused("it belongs to "), 0), 0u) << *planted;
    EXPECT_NE(planted->find("(uid 65534), neither root nor the user running this program"), std::string::npos)
        << *planted;
    EXPECT_NE(planted->find("; fix: chown root " + file_ + ", or remove it if you did not make it"), std::string::npos)
        << *planted;

    ASSERT_EQ(chown(file_.c_str(), 0, 0), 0);
    const auto folder = storage::unsafe_login_file(file_);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->rfind(refused("its folder " + folder_.string() + " belongs to "), 0), 0u) << *folder;
}

TEST_F(LoginFileTrust, APasswordIsRefusedWhereEveryUserCanReadIt) {
    chmod(file_.c_str(), 0644);
    EXPECT_EQ(storage::password_readable_by_all(file_),
              refused("it holds a password and every user can read it (mode 0644); fix: chmod o-r " + file_ +
                      " (the package keeps it so: mode 0640, owner root, group calc-service)"));
    // The package's layout.
    chmod(file_.c_str(), 0640);
    EXPECT_EQ(storage::password_readable_by_all(file_), std::nullopt);
    EXPECT_EQ(storage::unsafe_login_file(file_), std::nullopt);
}

}  // namespace
