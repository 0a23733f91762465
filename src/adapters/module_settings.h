// The module settings: values of the whole packet that change how a module
// evaluates or what the service does with its results, found by the
// frame's settings lookup. Each is one row of one table
// (module_settings.cpp): its key, the field of the record that carries it,
// its unit, the values it accepts and its meaning. A record is read whole,
// row by row, and handed on whole: the vibration and electrical modules'
// VibrationSettings, the remaining-life forecast's ForecastSettings. The
// record's own default is the value of no setting; a module given it keeps
// its built-in behaviour. docs/diagnosing.md shows the table.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "modules/vibro_common/vibration_settings.h"
#include "types/forecast_settings.h"

class DataParsing;
class PrintLog;

namespace adapters {

using VibrationSettings = vibro_common::VibrationSettings;

// The values a setting accepts, and what becomes of another: the record's
// default, and, where the reader has a log, the line
// "<key> <value> <refusal>: <outcome>\n" (as "supply_hz 55 is neither 50
// nor 60: 50 Hz used"). No setting (0) is never refused. A setting without
// `accepts` takes every value.
struct SettingCheck {
    bool (*accepts)(double value) = nullptr;
    const char* refusal = "";
    const char* outcome = "";
};

// One setting: its key in the packet settings and MODULE_PARAM, the field
// of the record that carries it, its unit ("" for a number without one),
// its check and its meaning in one line.
template <class... Records>
struct SettingRow {
    const char* key;
    std::variant<double Records::*...> field;
    const char* unit;
    SettingCheck check;
    const char* meaning;
};

using ModuleSettingRow = SettingRow<VibrationSettings, ForecastSettings>;

// The table of module settings, in the order they are read.
std::span<const ModuleSettingRow> module_settings_table();

// The value of one setting of the packet: the packet settings first (an
// entry of any sub_1_packet), then the module parameters of the packet's
// type or of every type (type_param 0); within a place the last entry wins,
// and the module parameters are read only while the packet settings give 0
// or a value that is not finite. No setting, or one the check refuses,
// gives `fallback`; a refusal is logged where `log` is given.
double checked_setting(const DataParsing& packet, const char* key, const SettingCheck& check, double fallback,
                       PrintLog* log);

// The record read whole from the rows that name its fields, each from its
// record default, in the order of the rows.
template <class Record, class Row>
Record read_settings(const DataParsing& packet, std::span<const Row> rows, PrintLog* log) {
    Record record{};
    for (const Row& row : rows) {
        if (const auto* field = std::get_if<double Record::*>(&row.field)) {
            record.** field = checked_setting(packet, row.key, row.check, record.**field, log);
        }
    }
    return record;
}

// The value of a row's setting when the packet gives none.
template <class Row>
double setting_default(const Row& row) {
    return std::visit([]<class Record>(double Record::*field) { return Record{}.*field; }, row.field);
}

// The settings the vibration and electrical adapters hand to their modules,
// each refusal logged.
VibrationSettings vibration_settings(const DataParsing& packet, PrintLog& log);

}  // namespace adapters
