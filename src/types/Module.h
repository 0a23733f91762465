// The sensor module that sent a packet, as the equipment model holds it.
#pragma once

#include <cstdint>
#include <string>

class Module {
public:
    // Sets `valid` from verify() and returns it.
    bool readData();
    // True when the module has a type; otherwise fills `message`.
    bool verify();
    std::string print() const;

    int64_t source = 0;
    int32_t id = 0;
    bool valid = false;
    std::string message;
    int32_t type_module = 0;
    int32_t gateway_id = 0;
    int32_t broadcasting_period = 0;  // minutes
    int32_t revision = 0;             // selects the module parameters
    bool multichannel = false;
    uint32_t config = 0;  // option word handed to the numeric modules
    int32_t aggregate_id = 0;
    std::string utc;  // offset text of the module's organization
    std::string organization_alias;
};
