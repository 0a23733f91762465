// Where the service finds its database login defaults, the first of:
// - config/calc-service.conf beside the directory that holds the program,
//   when that file exists (the development layout: the source tree's
//   config/ for a build in build/);
// - calc-service/calc-service.conf in the configuration directory of the
//   program's prefix: /etc/calc-service/calc-service.conf for a program in
//   /usr/bin (the package), PREFIX/etc/calc-service/calc-service.conf for
//   one in PREFIX/bin otherwise (where `cmake --install` puts it).
#pragma once

#include <filesystem>
#include <string>

// For this program.
std::string login_file_path();
// For the program at `executable`.
std::string login_file_path(const std::filesystem::path& executable);
