#include "storage/refusal_table.h"

namespace storage {

namespace {

const Refusal kOther{"", Raised::sql_error, Treatment::data};

}  // namespace

const std::vector<Refusal>& refusal_table() {
    static const std::vector<Refusal> table = {
        {"08", Raised::broken_connection, Treatment::lost},
        {"0A000", Raised::feature_not_supported, Treatment::data},  // also a prepared plan gone out of date
        {"22", Raised::data_exception, Treatment::data},
        {"23", Raised::integrity_constraint_violation, Treatment::data},
        {"25006", Raised::sql_error, Treatment::lost},  // a session that takes no writes
        {"40000", Raised::transaction_rollback, Treatment::data},
        {"40001", Raised::serialization_failure, Treatment::transient},
        {"40003", Raised::statement_completion_unknown, Treatment::data},
        {"40P01", Raised::deadlock_detected, Treatment::transient},
        {"42501", Raised::insufficient_privilege, Treatment::misfit},
        {"42", Raised::sql_error, Treatment::misfit},
        {"53100", Raised::disk_full, Treatment::transient},
        {"53200", Raised::out_of_memory, Treatment::transient},
        {"53300", Raised::too_many_connections, Treatment::lost},
        {"53", Raised::insufficient_resources, Treatment::data},
        {"55P03", Raised::sql_error, Treatment::transient},  // a lock not available
        {"57014", Raised::sql_error, Treatment::transient},  // a cancel, such as a statement timeout
        {"57P01", Raised::sql_error, Treatment::transient},  // a shutdown by the administrator
    };
    return table;
}

const Refusal& refusal_of(const std::string& sqlstate) {
    const Refusal* of_class = nullptr;
    for (const Refusal& refusal : refusal_table()) {
        const std::string code = refusal.code;
        if (sqlstate.size() != 5) break;
        if (code == sqlstate) return refusal;
        if (of_class == nullptr && code.size() == 2 && sqlstate.compare(0, 2, code) == 0) of_class = &refusal;
    }
    return of_class != nullptr ? *of_class : kOther;
}

std::vector<std::string> retried_sqlstates() {
    std::vector<std::string> codes = {kLostConnection};
    for (const Refusal& refusal : refusal_table()) {
        const std::string code = refusal.code;
        if (code.size() == 5 && (refusal.treatment == Treatment::lost || refusal.treatment == Treatment::transient))
            codes.push_back(code);
    }
    return codes;
}

}  // namespace storage
