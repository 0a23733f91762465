#include "types/DataMotor.h"

bool DataMotor::verify() const { return power >= 2 && speed >= 2 && p2 > 0; }

std::string DataMotor::print() const {
    return std::to_string(id) + " " + std::to_string(power) + " " + std::to_string(speed) + "\n";
}
