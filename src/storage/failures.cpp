#include "storage/failures.h"

#include "storage/client_library.h"
#include "storage/database_misfit.h"
#include "storage/refusal_table.h"

namespace {

// A refusal: sql_error, or transaction_rollback for the refusals of class
// 40, which the client library raises without their code.
Failure refused(const pqxx::failure& e) {
    const std::string sqlstate = storage::refused_sqlstate(e);
    const Failure::Kind kind = storage::treatment_of(sqlstate) == storage::Treatment::lost
                                   ? Failure::Kind::lost_connection
                                   : Failure::Kind::statement;
    return {kind, e.what(), sqlstate, std::current_exception()};
}

}  // namespace

bool Failure::transient() const {
    return kind == Kind::lost_connection ||
           (kind == Kind::statement && storage::treatment_of(sqlstate) == storage::Treatment::transient);
}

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
        return refused(e);
    } catch (const pqxx::transaction_rollback& e) {
        return refused(e);
    } catch (const std::exception& e) {
        return {Failure::Kind::other, e.what(), "", std::current_exception()};
    } catch (...) {
        return {Failure::Kind::unknown, "", "", std::current_exception()};
    }
}
