// Where the program lies, for the files it finds beside its own (the login
// file, login_file.h). The schema and its upgrade steps are compiled into
// it (storage/schema_sql.h): it reads no file for them.
#pragma once

#include <filesystem>

// This program's own file; without /proc, calc-service in the working directory.
std::filesystem::path program_path();
