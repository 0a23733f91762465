#include "types/module_type.h"

const ModuleType* module_type(const ModuleTypes& types, int32_t type_mod) {
    const auto row = types.find(type_mod);
    return row == types.end() ? nullptr : &row->second;
}

bool is_parameter_packet(int type_param) { return type_param == 200 || type_param == 201; }
