#include "types/Module.h"

bool Module::readData() {
    valid = verify();
    return valid;
}

bool Module::verify() {
    if (type_module > 0) return true;
    message = "data of module: " + std::to_string(source) + " is incorrect\n";
    return false;
}

std::string Module::print() const {
    return std::to_string(source) + " : " + std::to_string(type_module) + " " + std::to_string(revision) + "\n";
}
