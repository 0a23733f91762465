// How a piece of work against the database ended, told apart in this one
// place for the main loop and the recalculation worker: a lost connection
// (the work is to be repeated after a reconnect), a statement the server
// refused, any other error, or an exception that is not even a standard
// one.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <pqxx/pqxx>

struct Failure {
    enum class Kind { none, lost_connection, statement, other, unknown };
    Kind kind = Kind::none;
    std::string what;              // the exception's message; empty for an unknown one
    std::exception_ptr exception;  // to hand it on unchanged

    explicit operator bool() const { return kind != Kind::none; }
    [[noreturn]] void rethrow() const { std::rethrow_exception(exception); }
};

// Runs `work` and returns how it failed; Kind::none when it did not.
template <typename Work>
Failure attempt(Work&& work) {
    try {
        std::forward<Work>(work)();
        return {};
    } catch (const pqxx::broken_connection& e) {
        return {Failure::Kind::lost_connection, e.what(), std::current_exception()};
    } catch (const pqxx::sql_error& e) {
        return {Failure::Kind::statement, e.what(), std::current_exception()};
    } catch (const std::exception& e) {
        return {Failure::Kind::other, e.what(), std::current_exception()};
    } catch (...) {
        return {Failure::Kind::unknown, "", std::current_exception()};
    }
}
