// Whether a login file may be read. Whoever can write it, or any folder on
// its way from the root, chooses the role the service logs in as, and so
// where a plant's results go: only root and the user running the program
// may own them, and no other user may write them (a world-writable folder
// with the sticky bit, /tmp, passes: no other user may replace what lies in
// it). A password in an installed file is for the service's group alone: a
// file every user can read is refused while it holds one.
#pragma once

#include <optional>
#include <string>

namespace storage {

// Why the login file at `path` must not be read, in one line that names
// the file, what is wrong with its owner or mode and the fix; nothing when
// it may be read or does not exist.
std::optional<std::string> unsafe_login_file(const std::string& path);

// The same line for a file that holds a password every user can read.
std::optional<std::string> password_readable_by_all(const std::string& path);

}  // namespace storage
