// This service instance: its row of VSK_CALCULATION, where it registers with
// its host address and version, records its progress (the point a restart
// resumes from), and reads its settings (source partition, averaging window,
// file logging, the intervals of its two periodic actions, how long a
// missing packet id is waited for, and the message-bus settings). Main
// thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "types/source_share.h"

class InstanceStore;

class Calculation {
public:
    Calculation(InstanceStore* db, int id);

    // Registers the instance: an existing row gets the address and its
    // settings are read; a missing row is inserted with lag 0. Returns true.
    bool initCalculation(std::string ip);
    // Re-reads the row's SETTINGS and applies the keys present; absent keys
    // keep their values, but for those of the source partition ("calc_source",
    // "source", "remainder"), which take their defaults, so that a removed key
    // or an emptied list applies at once. A text that gives nothing changes
    // nothing.
    void readVskSettings();
    void setVersion(std::string version);
    // Records the lag, the last packet id the instance has passed and the
    // time in the instance's row.
    void updateCalc(int lag, int lastCalculated, std::string syncTime);
    // Records the instance's progress: the last packet id passed, with its
    // lag behind `highest` and the time (updateCalc); or, for a source it
    // catches up on, how far that source's packets are dealt with.
    void record_progress(int32_t passed_to, int32_t highest, std::optional<int64_t> catch_up_source = {});
    // The last packet id the row records as passed; 0 when it holds none.
    int32_t read_progress();
    // Whether this instance processes packets of `source`.
    bool enableCalcSource(int64_t source) const;
    // The sources this instance processes: the command line's source when
    // one is given (not 0), else those its settings give it.
    SourceShare share(int64_t source_filter = 0) const;

    bool getLog() const { return log; }
    int getIntervalAnalyzeModule() const { return interval_analyze_module; }
    int getIntervalControlTask() const { return interval_control_task; }
    int getMiddle() const { return middle; }
    // How long a missing packet id below the highest one is waited for, in
    // milliseconds.
    int32_t missing_id_wait() const { return missing_id_wait_ms; }

    InstanceStore* db;
    int32_t id;
    std::string settings;
    // 0 every source, 1 the listed sources, 2 or more the divisor of the source.
    int64_t calc_source = 0;
    int32_t remainder = 0;
    bool log = false;
    std::vector<int64_t> source;
    int32_t middle = 0;                         // 0: the window of the command line stays in force
    int32_t interval_analyze_module = 1200000;  // milliseconds
    int32_t interval_control_task = 300000;     // milliseconds
    int32_t missing_id_wait_ms = 10000;
    bool kafka_enable = false;
    int32_t kafka_client_id = 0;
    std::string kafka_topic;
};
