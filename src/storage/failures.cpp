#include "storage/failures.h"

#include "storage/client_library.h"
#include "storage/database_misfit.h"

namespace {

// The SQLSTATE of a refusal of class 40 (transaction rollback).
std::string rollback_sqlstate(const pqxx::transaction_rollback& e) {
    if (dynamic_cast<const pqxx::serialization_failure*>(&e) != nullptr) return "40001";
    if (dynamic_cast<const pqxx::deadlock_detected*>(&e) != nullptr) return "40P01";
    if (dynamic_cast<const pqxx::statement_completion_unknown*>(&e) != nullptr) return "40003";
    return "40000";
}

}  // namespace

Failure attempt(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const storage::DatabaseMisfit&) {
        // Not a failure of this work: the service ends.
        throw;
    } catch (const pqxx::broken_connection& e) {
        return {Failure::Kind::lost_connection, e.what(), storage::kLostConnection, std::current_exception()};
    } catch (const pqxx::sql_error& e) {
        const std::string sqlstate = storage::refused_sqlstate(e);
        const Failure::Kind kind =
            sqlstate == storage::kReadOnlySession ? Failure::Kind::lost_connection : Failure::Kind::statement;
        return {kind, e.what(), sqlstate, std::current_exception()};
    } catch (const pqxx::transaction_rollback& e) {
        // The client library raises the refusals of class 40 by their own
        // types, which carry no SQLSTATE.
        return {Failure::Kind::statement, e.what(), rollback_sqlstate(e), std::current_exception()};
    } catch (const std::exception& e) {
        return {Failure::Kind::other, e.what(), "", std::current_exception()};
    } catch (...) {
        return {Failure::Kind::unknown, "", "", std::current_exception()};
    }
}
