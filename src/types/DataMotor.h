// The motor of a control point. A control point without a motor (id 0)
// keeps the zero defaults and is not valid.
#pragma once

#include <cstdint>
#include <string>

class DataMotor {
public:
    // Power and speed of at least 2 and a pole-pair count above 0.
    bool verify() const;
    std::string print() const;

    int32_t id = 0;
    bool valid = false;
    std::string message;
    int32_t power = 0;
    int32_t speed = 0;
    int32_t i = 0;
    int32_t u = 0;
    int32_t p2 = 0;  // pole pairs
    int32_t class_vibro = 0;
};
