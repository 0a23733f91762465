// One moving-median job: reads the newest stored samples of each flagged
// named value of a result, runs the trailing median filter over them and
// writes the medians of the newest `window` samples to RESULT_BASE.middle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "types/types.h"

class ResultStore;
class PrintLog;

// The stored history of one named value, newest sample first.
struct str_middle {
    std::string name;
    int32_t visualization_id = 0;
    int32_t count = 0;
    std::vector<std::string> receipt_dates;
    std::vector<double> values;
    std::vector<double> middles;
};

class Middle2 {
public:
    // Reads the histories when `visualization_ids` is not empty.
    Middle2(ResultStore* db, int param_info_id, std::vector<std::string> names, PrintLog* log, int window,
            std::map<std::string, int> visualization_ids, int status_calc);

    void readData();
    void calculateMiddle2();
    // Each named value with history and the median of its newest sample.
    std::map<std::string, double> write();

    ResultStore* db;
    int32_t param_info_id;
    PrintLog* log;
    std::vector<std::string> names;
    std::map<std::string, int> visualization_ids;
    int32_t window;
    int32_t status_calc;
    std::vector<result_temp> rows;
    std::vector<str_middle> series;
};
