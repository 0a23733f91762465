#include "service/failure_log.h"

#include "func/time_text.h"
#include "log/PrintLog.h"
#include "log/log_file.h"

namespace {

// The line for the log and, of the main loop, the record for the error log.
struct FailureLines {
    std::string line;
    std::string record;
};

enum class Teller { main_loop, worker };

// The main loop's line names the timed action that failed, or the pause
// that follows the failure.
std::string main_loop_place(const FailureScene& scene, const std::string& detail) {
    if (!scene.action.empty()) return " in the " + scene.action + detail;
    return ", pause: " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(scene.pause).count()) + "c";
}

std::string record_head(const std::string& time, const FailureScene& scene) {
    return time + " : id= " + std::to_string(scene.id) + "  error: ";
}

FailureLines failure_lines(Teller teller, const Failure& failure, const FailureScene& scene) {
    const bool main_loop = teller == Teller::main_loop;
    const std::string time = main_loop ? time_now(1, "") : "";
    const std::string& what = failure.what;
    const Failure::Kind kind = main_loop && !scene.given_up.empty() ? Failure::Kind::statement : failure.kind;
    switch (kind) {
        case Failure::Kind::none: return {};
        case Failure::Kind::lost_connection:
            // The main loop reopens the connection at once.
            if (main_loop) return {"error connect, pause: 0c\n", time + "  error: broken_connection\n" + what + "\n"};
            break;
        case Failure::Kind::statement:
            if (!scene.packet) break;
            if (main_loop)
                return {"error sql\n" + what + "\n" + scene.given_up,
                        record_head(time, scene) + "sql_error\n" + what + "\n" + scene.given_up};
            return {"error sql: " + what + "\nskip current id\n" + scene.given_up, ""};
        case Failure::Kind::other: break;
        case Failure::Kind::unknown:
            if (main_loop)
                return {"error: unknown error" + main_loop_place(scene, "") + "\n",
                        record_head(time, scene) + "unknown error" + (scene.skipped ? ", skip current id\n" : "\n")};
            return {"error: unknown error" + std::string(scene.skipped ? ", skip current id\n" : "\n") + scene.given_up,
                    ""};
    }
    const std::string skipped = scene.skipped ? "skip current id\n" : "";
    if (main_loop)
        return {"error: exception" + main_loop_place(scene, ": " + what) + "\n",
                record_head(time, scene) + "exception\n" + what + "\n" + skipped};
    return {"error: exception: " + what + "\n" + skipped + scene.given_up, ""};
}

}  // namespace

void log_failure(PrintLog& log, LogFile& error_log, const Failure& failure, const FailureScene& scene) {
    if (!failure) return;
    const FailureLines lines = failure_lines(Teller::main_loop, failure, scene);
    log.print(lines.line);
    error_log.append(lines.record);
}

void log_failure(PrintLog& log, const Failure& failure, const FailureScene& scene) {
    if (!failure) return;
    log.print(failure_lines(Teller::worker, failure, scene).line);
}

void FailureLog::tell(const Failure& failure, const FailureScene& scene) const {
    if (error_log != nullptr)
        log_failure(*log, *error_log, failure, scene);
    else
        log_failure(*log, failure, scene);
}
