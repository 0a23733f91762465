// Where the service finds its database login defaults:
// - a program that lies in the build folder it was built in reads
//   config/calc-service.conf of the source tree it was built from (both
//   paths compiled in), wherever that build folder is;
// - any other program is an installed one: it reads
//   calc-service/calc-service.conf in the configuration directory of its
//   prefix, /etc/calc-service/calc-service.conf for a program in /usr/bin
//   (the package), PREFIX/etc/calc-service/calc-service.conf for one in
//   PREFIX/bin otherwise (where `cmake --install` puts it).
// No folder is derived from where a program merely happens to lie: a copy
// in /tmp/x/ must not read a file that any user may put in /tmp/config/.
#pragma once

#include <filesystem>

#include "storage/database_login.h"

// For this program.
storage::LoginFile login_file();
// For the program at `executable`, built in `build_folder` from the source
// tree whose login file is `source_file`.
storage::LoginFile login_file(const std::filesystem::path& executable, const std::filesystem::path& build_folder,
                              const std::filesystem::path& source_file);
