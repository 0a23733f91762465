// A test aid for the crash and reconnection tests: it ends the process, or
// the server session of its connection, right after the k-th statement that
// one storage object sends. The service switches it on only when the
// environment variable CALC_SERVICE_FAULT names the storage object's role:
//
//   CALC_SERVICE_FAULT=<role>:<action>:<k>
//
// role "main" (the main thread's storage) or "worker" (a recalculation
// worker's); action "kill" (the process ends at once, as by SIGKILL) or
// "disconnect" (the server ends the session; the next statement finds the
// connection lost); k counts every statement the object sends from 1, the
// statements that open, commit and roll back transactions and the
// preparing of a statement on its connection included. The statements of a
// pipelined round trip count one by one: the round trip is cut after the
// k-th, whose result is read before the hook acts, so that any statement
// of a unit, its COMMIT included, can be the last one the server gets.
#pragma once

#include <cstdint>
#include <string>

namespace storage {

class FaultHook {
public:
    enum class Action { none, kill, disconnect };

    // Switched off.
    FaultHook() = default;
    FaultHook(Action action, int64_t statement) : action_(action), statement_(statement) {}

    // The hook of CALC_SERVICE_FAULT for this role; off when the variable is
    // unset or names another role. A text that cannot be read is an error.
    static FaultHook from_environment(const std::string& role);
    // Reads "<role>:<action>:<k>"; off for another role.
    static FaultHook parse(const std::string& text, const std::string& role);

    // Counts one statement; what is to happen right after it.
    Action count() {
        if (action_ == Action::none) return Action::none;
        return ++sent_ == statement_ ? action_ : Action::none;
    }

private:
    Action action_ = Action::none;
    int64_t statement_ = 0;
    int64_t sent_ = 0;
};

}  // namespace storage
