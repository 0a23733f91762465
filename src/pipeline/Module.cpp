#include "pipeline/Module.h"

#include "storage/DataBase.h"

Module::Module(DataBase* db, int64_t source) : source(source) {
    db->readModule(source, config, type_module, gateway_id, revision, broadcasting_period, multichannel,
                   aggregate_id, utc, organization_alias, id);
}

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
