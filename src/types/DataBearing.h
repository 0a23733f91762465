// The bearing of a control point, with its contact angle in radians and its
// pitch diameter.
#pragma once

#include <cstdint>
#include <string>

class DataBearing {
public:
    // The two derived values from the stored geometry.
    void derive_geometry();
    // Type 3 needs no geometry; any other type needs a pitch diameter, at
    // least five balls and a ball diameter.
    bool verify() const;
    std::string print() const;

    int32_t id = 0;
    bool valid = false;
    std::string message;
    double ball_diameter = 0.0;
    int32_t count_balls = 0;
    int32_t type_bearing = 0;
    double inner_diameter = 0.0;
    double external_diameter = 0.0;
    double angle = 0.0;  // contact angle, degrees
    double angle_rad = 0.0;
    double pitch_diameter = 0.0;
};
