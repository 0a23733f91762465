// The host's IPv4 address for the instance row.
#pragma once

#include <string>

// Dotted-decimal address of the last interface the system lists whose name
// is not "lo"; empty when there is none or the list cannot be read.
std::string host_ipv4_address();
