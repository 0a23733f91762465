// Status of one control point for one packet: every configured value is
// coloured against its visualization's thresholds (normal scale, inverse
// scale or corridor around a centre) and the weighted colours are averaged.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "types/types.h"

class StatusStore;

class Status {
public:
    // One evaluated named value.
    struct data_status {
        float value = 0.0f;
        float green = 0.0f;
        float yellow = 0.0f;
        float orange = 0.0f;
        float kz = 0.0f;
        float active = 0.0f;  // the visualization's ACTIVE flag as 1.0 or 0.0
        int status = 0;       // colour: 0 not evaluated, 1 green ... 4 red
        float weighted = 0.0f;
        int visualization_id = 0;
        int type_corridor = 1;  // 2 selects the corridor rule
        int corridor_zero = 0;  // corridor centre; non-zero forces the corridor rule
        bool corridor_active = false;
        std::string message_settings;
    };

    StatusStore* db = nullptr;  // not read: a status is judged from the visualizations alone
    int param_info_id = 0;
    long source = 0;
    int channel = 0;
    int control_point = 0;
    bool history = false;
    bool valid = true;
    float status = 0.0f;
    float status_max = 1.0f;
    std::map<std::string, data_status> data;

    Status(StatusStore* db, long source, int param_info_id, int channel, int control_point, bool history);

    // Takes the visualizations of one channel and control point; the first
    // visualization of a name wins. An empty list leaves the status invalid.
    void readData(std::vector<visualization> visualizations);
    // Colours every value and sets `status` (mean of the weighted colours
    // above 0.01, else 1.0) and `status_max` (never below 1.0).
    void calculateStatus();

    // High values bad: green up to `green`, yellow up to `yellow`, ...
    static int color(float value, float green, float yellow, float orange);
    // Low values bad: green from `green` up, yellow from `yellow` up, ...
    static int color_invers(float value, float green, float yellow, float orange);
    // Bands around the centre `zero`, each threshold a percentage of it.
    static int color_corridor(float value, float green, float yellow, float orange, float zero);

    std::string print() const;
};
