// The owners of the sources: which instance processes each source, and how
// far its packets were dealt with when it changed hands.
#include "storage/WorkPostgreSQL.h"
#include "storage/client_library.h"
#include "storage/share_condition.h"
#include "storage/stored_values.h"

using storage::integer;
using storage::read_number;
using storage::read_text;

namespace {

// $1..$4 the share, $5 the instance, $6 the last id it passed. A source
// given up while its catch-up was under way is dealt with only up to where
// the catch-up got.
const std::string kInShare = storage::share_condition("source", 1);
const std::string kDealtWith =
    "CASE WHEN passed_to < catch_up_to THEN passed_to ELSE greatest(passed_to, $6::integer) END";
const storage::Statement kApplyShare{
    "apply_share",
    "WITH given_up AS (UPDATE source_owner SET instance_id = NULL, passed_to = " + kDealtWith +
        ", catch_up_to = " + kDealtWith + " WHERE instance_id = $5::integer AND NOT " + kInShare +
        " RETURNING source, passed_to, catch_up_to), "
        "taken AS (UPDATE source_owner SET instance_id = $5::integer, catch_up_to = greatest(passed_to, "
        "$6::integer) WHERE instance_id IS NULL AND " +
        kInShare +
        " RETURNING source, passed_to, catch_up_to), "
        "added AS (INSERT INTO source_owner (source, instance_id, passed_to, catch_up_to) SELECT source, $5::integer, "
        "$6::integer, $6::integer FROM (SELECT source FROM module UNION SELECT unnest($2::bigint[])) AS known WHERE "
        "source IS NOT NULL AND " +
        kInShare +
        " ON CONFLICT (source) DO NOTHING) "
        "SELECT 'given up' AS change, source, NULL::integer AS instance_id, passed_to, catch_up_to FROM given_up "
        "UNION ALL SELECT 'taken', source, $5::integer, passed_to, catch_up_to FROM taken "
        "UNION ALL SELECT 'held', source, instance_id, passed_to, catch_up_to FROM source_owner WHERE instance_id <> "
        "$5::integer AND " +
        kInShare +
        " UNION ALL SELECT 'catching up', source, instance_id, passed_to, catch_up_to FROM source_owner WHERE "
        "instance_id = $5::integer AND passed_to < catch_up_to AND " +
        kInShare + " ORDER BY 2"};
const storage::Statement kSourceProgress{
    "record_source_progress",
    "UPDATE source_owner SET passed_to = $3::integer WHERE source = $2::bigint AND instance_id = $1::integer"};
const storage::Statement kReadSourceProgress{
    "read_source_progress",
    "SELECT passed_to FROM source_owner WHERE source = $2::bigint AND instance_id = $1::integer"};

}  // namespace

SharedSources WorkPostgreSQL::apply_share(int id, const SourceShare& share, int32_t passed) {
    storage::Parameters parameters = storage::share_parameters(share);
    parameters.insert(parameters.end(), {integer(id), integer(passed)});
    SharedSources sources;
    for (const auto& row : statements().query(kApplyShare, parameters)) {
        SourceOwner owner;
        read_number(row["source"], owner.source);
        if (!row["instance_id"].is_null()) owner.instance_id = storage::number_or_zero<int32_t>(row["instance_id"]);
        read_number(row["passed_to"], owner.passed_to);
        read_number(row["catch_up_to"], owner.catch_up_to);
        const std::string change = read_text(row["change"]);
        (change == "given up" ? sources.given_up
         : change == "taken"  ? sources.taken
         : change == "held"   ? sources.held
                              : sources.catching_up)
            .push_back(owner);
    }
    return sources;
}

void WorkPostgreSQL::record_source_progress(int id, int64_t source, int32_t passed_to) {
    statements().execute(kSourceProgress, {integer(id), integer(source), integer(passed_to)});
}

int32_t WorkPostgreSQL::read_source_progress(int id, int64_t source) {
    return storage::read_int(statements(), kReadSourceProgress, {integer(id), integer(source)});
}
