/*
 * Decides whether a login file may be read, and explains why not when it may not.
 * unsafe_login_file resolves the path to its canonical form and stats it and then each folder
 * above it, up to the root. It stops at the first entry owned by neither root nor the effective
 * user, or writable by group or others (sticky folders excepted). password_readable_by_all
 * separately refuses a file with the others-read bit. Both build their one-line message through
 * refusal, naming the owner with user_name and the mode with mode_text.
 */
#include "storage/login_file_trust.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace storage {
namespace {

// "nobody (uid 65534)", or the uid alone for a uid without a name.
std::string user_name(uid_t uid) {
    // A lookup whose record does not fit this buffer makes getpwuid_r return non-zero, and the
    // message then falls back to the bare uid.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    const std::string number = "uid " + std::to_string(uid);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return number;
    return std::string(found->pw_name) + " (" + number + ")";
}

std::string mode_text(mode_t mode) {
    char text[8];
    // Keeps the permission bits together with setuid, setgid and sticky, so a world-writable
    // sticky folder prints as 1777.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string refusal(const std::string& file, const std::string& what) {
    return "the login file " + file + " is not read: " + what;
}

}  // namespace

std::optional<std::string> unsafe_login_file(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    // canonical fails when the file or a folder on its path does not exist, so a missing login
    // file yields nothing and counts as readable.
    if (error) return std::nullopt;
    const uid_t me = geteuid();
    // The file, then each folder from its own up to the root.
    for (std::filesystem::path part = real;; part = part.parent_path()) {
        struct stat status {};
        if (stat(part.c_str(), &status) != 0) return refusal(path, part.string() + " cannot be examined");
        // Names the entry in the message: "it" for the file itself, otherwise the folder's full
        // path.
        const std::string what = part == real ? "it" : "its folder " + part.string();
        if (status.st_uid != 0 && status.st_uid != me) {
            return refusal(path, what + " belongs to " + user_name(status.st_uid) +
                                     ", neither root nor the user running this program, " + user_name(me) +
                                     "; fix: chown root " + part.string() + ", or remove it if you did not make it");
        }
        // Only a folder has its sticky bit excused. A group- or other-writable regular file with
        // that bit is still refused.
        const bool sticky_folder = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
        if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky_folder) {
            return refusal(path, what + " can be written by other users (mode " + mode_text(status.st_mode) +
                                     "); fix: chmod go-w " + part.string());
        }
        // The root is its own parent, so the loop ends once the root itself has passed both
        // checks.
        if (part == part.parent_path()) return std::nullopt;
    }
}

std::optional<std::string> password_readable_by_all(const std::string& path) {
    struct stat status {};
    // A file that cannot be stat'ed yields nothing here too. Only the others-read bit matters, and
    // group read is allowed.
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IROTH) == 0) return std::nullopt;
    return refusal(path, "it holds a password and every user can read it (mode " + mode_text(status.st_mode) +
                             "); fix: chmod o-r " + path +
                             " (the package keeps it so: mode 0640, owner root, group calc-service)");
}

}  // namespace storage
