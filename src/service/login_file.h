// Where the service finds its database login defaults: config/calc-service.conf
// beside the directory that holds the executable (the source tree's config/
// for a build in build/).
#pragma once

#include <string>

std::string login_file_path();
