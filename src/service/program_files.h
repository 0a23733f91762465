// Where the program finds the files it names beside its own: in the
// development layout (a build in build/ of the source tree) those of the
// source tree, db/schema.sql and db/upgrades/; otherwise where the package
// or `cmake --install` puts them, PREFIX/share/calc-service/schema.sql and
// PREFIX/share/calc-service/upgrades/ for a program in PREFIX/bin.
#pragma once

#include <filesystem>

// This program's own file; without /proc, calc-service in the working directory.
std::filesystem::path program_path();

// The schema file for the program at `executable`.
std::filesystem::path schema_file_path(const std::filesystem::path& executable);
// The folder of the upgrade steps for the program at `executable`.
std::filesystem::path upgrades_path(const std::filesystem::path& executable);
