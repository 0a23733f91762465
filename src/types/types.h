// Plain records that carry stored rows and computed results between the
// storage, the per-packet pipeline, the supervision, the service frame and
// the module adapters. They are values: copied freely, member by member,
// and a copy shares nothing with its original.
//
// Member names follow the database column or settings key that fills them,
// in lower case. Text members hold what the database delivered, unchanged;
// a time text is a timestamp as the database prints it.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One entry of a PARAM_SETTINGS text.
struct param_setting {
    std::string name_param;
    double value = 0.0;
    std::string sub_1_packet;  // sub-channel the setting belongs to
};

// One packet, a row of PARAM_INFO.
struct param_info {
    // Set only when the row exists: 0 after a read means no packet has the id.
    int32_t id = 0;
    std::string receipt_date;
    int64_t source = 0;      // address of the sensor module
    int32_t type_mod = 0;    // module type
    int32_t type_param = 0;  // packet type; 0 is a telemetry packet
    std::string tu_error;    // telemetry text
    std::string param_settings;
    // Entries of param_settings; never filled by the storage, parsed by the
    // loops when the text is not empty.
    std::vector<param_setting> settings;
    std::string module_config;
    int32_t kind = 0;  // 1 gives the packet's results the status base 2
};

// One row of MODULE_PARAM: a calibration or setting value of a module type
// and revision.
struct module_param {
    std::string name;
    float value = 0.0f;
    int32_t type_module = 0;
    int32_t type_param = 0;  // packet type the setting applies to
    int32_t module_revision = 0;
    int32_t type_settings = 0;
    std::string sub_1_packet;
};

// One measuring channel of a module with its link to a control point.
struct channel {
    int32_t id = 0;
    int32_t control_point_id = 0;  // 0 for a channel without a link
    std::string raw_param;         // fu_raw sub-channel the channel carries
    std::string axis_order;        // module axes or phases of this channel
    bool active = true;            // the reader stores false for NULL
};

// One measuring point of an aggregate.
struct control_point {
    int32_t id = 0;
    std::vector<int32_t> channel_ids;
    int32_t motor_id = 0;  // first motor of the point
    std::vector<int32_t> bearing_ids;
    // Carried with the record but neither set nor read by the service; the
    // aggregate keeps each point's significance coefficient on its own.
    int32_t reserved_int = 0;
    float reserved_float = 0.0f;
    std::string reserved_text;
};

// One sensor module as the connectivity supervision sees it.
struct module_data {
    int32_t id = 0;
    int64_t source = 0;
    int32_t type_module = 0;
    int32_t gateway_id = 0;           // left 0 by the reader by gateway
    int32_t broadcasting_period = 0;  // sending period in minutes
    std::string utc;                  // offset text for time_now
    std::string organization_alias;   // empty without gateway or organization
    int32_t connection_status = 0;    // 0 connected, 1 lost, 2 lost with its gateway
    bool data_in_utc_0 = false;       // the readers store true for NULL
};

// One gateway as the connectivity supervision sees it.
struct gateway {
    int32_t id = 0;
    int32_t node_id = 0;
    std::string sync_time;
    std::string organization_alias;
    std::string utc;
    int32_t connection_status_control = 0;  // 1 by sync time, 2 by its modules' data
    int32_t connection_status = 0;          // 0 connected, 1 lost
};

// One named value configured for display and evaluation.
struct visualization {
    int32_t id = 0;
    int64_t source = 0;  // the source the rows were read for
    int32_t type_param = 0;
    int32_t channel_id = 0;
    int32_t control_point_id = 0;
    std::string name_param;
    float green = 0.0f;
    float yellow = 0.0f;
    float orange = 0.0f;
    float kz = 0.0f;  // significance coefficient
    int32_t active = 0;
    int32_t middle = 0;  // moving median wanted
    int32_t trend = 0;   // trend wanted
    double latest_middle_value = 0.0;
    double latest_raw_value = 0.0;
    std::string value_at;
    bool rul_active = false;    // remaining-life forecast wanted
    int32_t type_corridor = 1;  // 2 means a corridor evaluation
    int32_t corridor_zero = 0;
    bool corridor_active = false;
    std::string message_settings;  // message settings JSON
    std::string rul_data;          // stored forecast, hexadecimal text
};

// One row of fu_raw and, after decoding, its content.
struct raw {
    int32_t param_type_id = 0;  // waveform, time-stamped series or text
    int32_t c_type = 0;         // sample encoding
    std::string sub_channel;
    std::string data;      // raw bytes as hexadecimal text
    std::string settings;  // JSON text
    std::map<std::string, double> settings_map;
    std::vector<double> samples;
    std::map<std::string, double> series;  // time text to value
};

// One named value of a result bound to its visualization for storage. NaN
// means "not computed" and is stored as NULL.
struct result_param {
    std::string name_param;
    float value = std::numeric_limits<float>::quiet_NaN();
    float middle = std::numeric_limits<float>::quiet_NaN();
    float trend = std::numeric_limits<float>::quiet_NaN();
    float monotone = std::numeric_limits<float>::quiet_NaN();
    int32_t visualization_id = 0;
    std::string rul_data;
};

// One result computed from a packet, for one channel and control point.
struct calc_result {
    int32_t param_info_id = 0;
    std::string receipt_date;
    int64_t source = 0;
    int32_t channel = 0;
    int32_t control_point = 0;
    uint32_t status_calc = 0;             // status code: base 0 or 2, plus 1 on failure
    uint32_t status_vector = 0;           // status word
    std::map<std::string, float> values;  // the named values
    std::vector<result_param> params;     // bound to visualizations before storage
    bool has_raw_data = true;
};

// One row of the scratch table result_temp; always built with all members.
struct result_temp {
    result_temp(int32_t v_id, std::string receipt_date, double value)
        : v_id(v_id), receipt_date(std::move(receipt_date)), value(value) {}

    int32_t v_id;
    std::string receipt_date;
    double value;
};
