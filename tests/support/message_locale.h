// A locale in which a PostgreSQL server answers in Russian: ru_RU.UTF-8
// compiled by localedef (from Debian's package locales) into a directory
// of the test program's own, for the server's LOCPATH. The machine's own
// locales stay as they are.
#pragma once

#include <string>

// "LOCPATH=<directory>" for the server's environment; the locale is made
// once per test program and removed when it ends. std::runtime_error when
// localedef fails.
std::string russian_locale_environment();

constexpr const char* kRussianMessages = "-c lc_messages=ru_RU.UTF-8";
