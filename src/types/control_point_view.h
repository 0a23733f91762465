// What one adapter run sees of the equipment beside the packet: the control
// point (or none, for a module without control points), its motor and first
// bearing, the letters that name the sensor's axes and phases, and the
// visualizations of the packet's source. Built once per control point by
// the pipeline; an adapter only reads it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types/DataBearing.h"
#include "types/DataMotor.h"
#include "types/types.h"

// Letter of a module axis or phase ("x", "a") to the letter of the equipment
// axis or phase it measures.
using LetterMap = std::map<std::string, std::string>;

struct ControlPointView {
    // The point of this run; the default (id 0, no channels) for the run
    // without a control point.
    control_point point;
    bool with_control_point = false;
    DataMotor motor;
    DataBearing bearing;                                        // the point's first bearing
    LetterMap axis_map_1{{"x", "x"}, {"y", "y"}, {"z", "z"}};   // axes of the first sensor
    LetterMap axis_map_2{{"x", "x"}, {"y", "y"}, {"z", "z"}};   // ... of the second
    LetterMap phase_map_1{{"a", "a"}, {"b", "b"}, {"c", "c"}};  // voltage phases
    LetterMap phase_map_2{{"a", "a"}, {"b", "b"}, {"c", "c"}};  // current phases
    std::vector<visualization> visualizations;
};
