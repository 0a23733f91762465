// Per-thread store of the first status computed for each control point.
// Each thread owns one; it is never shared and needs no lock.
#pragma once

#include <map>

class DataCache {
public:
    // Keeps the first status stored for a control point; later ones are ignored.
    void setCpStatus(int control_point, float status);
    // The stored status, or 0.0 when the control point has none.
    float getCpStatus(int control_point) const;

private:
    std::map<int, float> statuses_;
};
