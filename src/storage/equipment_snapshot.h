// The configured part of the equipment model as one REPEATABLE READ
// transaction saw it, kept in memory by the storage (equipment_model.h):
// each reader's rows by the key it reads them by, in the order of the
// tables' rows, either converted already or copied for the reader's own
// conversion. What the service writes into these tables itself is not
// kept: it is read where it is read when no model is kept.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/stored_values.h"
#include "types/types.h"

namespace storage {

struct EquipmentSnapshot {
    // An enabled recommendation.
    struct Recommendation {
        int id = 0;
        std::optional<std::string> message_code;
        std::optional<int> type_message;  // none: every message type
    };

    std::map<int64_t, std::vector<CopiedRow>> modules;               // MODULE rows by source
    std::map<int64_t, std::vector<CopiedRow>> module_links;          // a module's active links with their aggregate
    std::map<int64_t, std::vector<channel>> channels;                // by source, one per link
    std::map<int, std::vector<CopiedRow>> aggregates;                // the aggregate of a control point
    std::map<int, std::vector<std::pair<int, float>>> coefficients;  // control points by aggregate
    std::map<int, std::vector<int>> point_motors;                    // motor ids by control point
    std::map<int, std::vector<int>> point_bearings;                  // bearing ids by control point
    std::map<int, std::vector<CopiedRow>> motors;                    // by id
    std::map<int, std::vector<CopiedRow>> bearings;                  // by id
    std::map<std::pair<int, int>, std::vector<module_param>> module_params;  // by type and revision
    std::map<int64_t, std::vector<visualization>> visualizations;            // configured columns, by source
    std::set<std::string> shown_messages;                                    // codes LIST_OF_MESSAGES shows
    std::vector<Recommendation> recommendations;

    // The rows of `key`, none when it has none.
    template <typename Key, typename Rows>
    static const Rows& of(const std::map<Key, Rows>& rows, const Key& key) {
        static const Rows none;
        const auto found = rows.find(key);
        return found == rows.end() ? none : found->second;
    }
};

}  // namespace storage
