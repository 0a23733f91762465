#include "supervision/DataCache.h"

void DataCache::setCpStatus(int control_point, float status) { statuses_.emplace(control_point, status); }

float DataCache::getCpStatus(int control_point) const {
    const auto it = statuses_.find(control_point);
    return it == statuses_.end() ? 0.0f : it->second;
}
