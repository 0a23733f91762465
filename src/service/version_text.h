// The service version and the version text stored in the instance row: one
// line of JSON with the service version and the release date of every
// numeric entry (those the module types' rows name and the stored-value
// jobs').
#pragma once

#include <string>

#include "types/module_type.h"

inline constexpr const char* kServiceVersion = "130b";

std::string version_text(const std::string& version, const ModuleTypes& types);
