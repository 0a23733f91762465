// The service version and the version text stored in the instance row: one
// line of JSON with the service version and the release date of every
// numeric module.
#pragma once

#include <string>

inline constexpr const char* kServiceVersion = "130b";

std::string version_text(const std::string& version);
