// The calculation service: start-up, then the service assembly and its
// polling loop until the stop id or a signal ends the process.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "adapters/module_registry.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "service/command_line.h"
#include "service/host_address.h"
#include "service/log_names.h"
#include "service/login_file.h"
#include "service/metrics_start.h"
#include "service/misfit_end.h"
#include "service/password_argument.h"
#include "service/service_assembly.h"
#include "service/signals.h"
#include "service/upgrade_command.h"
#include "service/version_text.h"
#include "storage/database_login.h"
#include "storage/database_misfit.h"
#include "storage/refusal_table.h"
#include "storage/start_refusal.h"

namespace {

// A command line that names an unknown option or gives a malformed value
// (EX_USAGE of sysexits.h).
constexpr int kUsageExitStatus = 64;

// The label sets of the metrics known at start: the registry's module
// types and the failures that run a packet again.
KnownSeries known_series(const ModuleTypes& types) {
    KnownSeries known;
    for (const auto& [number, type] : types) known.module_types[number] = type.name;
    known.retry_sqlstates = storage::retried_sqlstates();
    return known;
}

}  // namespace

int main(int argc, char** argv) {
    ServiceStart start;
    start.run_ip = host_ipv4_address();
    install_signal_handlers();
    const ModuleTypes types = module_registry();
    start.version_text = version_text(kServiceVersion, types);
    start.options = read_command_line(argc, argv);
    const CommandLine& options = start.options;
    // Before anything can wait (a log file, a connect): from here on no
    // other user reads the password in the process's arguments.
    if (hide_password_argument(argc, argv)) std::cout << kPasswordArgumentWarning << std::flush;
    if (options.help || options.version) {
        std::cout << (options.help ? std::string(kHelp)
                                   : "calc-service " + std::string(kServiceVersion) + "\n" + start.version_text + "\n");
        return 0;
    }
    if (options.unknown) {
        std::cerr << "calc-service: unknown option " << *options.unknown << "\n" << kUsage << "\n";
        return kUsageExitStatus;
    }
    if (options.malformed) {
        std::cerr << *options.malformed << "\n";
        return kUsageExitStatus;
    }
    start.login_file = login_file();
    if (options.upgrade_database) return run_upgrade_command(options, start.login_file, std::cout);

    const std::string db_name = storage::option_or_environment(options.name, "PGDATABASE");
    const std::string main_log = main_log_name(db_name, options.vsk_id, time_now(1, ""));
    start.error_log = error_log_name(db_name, options.vsk_id, time_now(1, ""));
    set_signal_error_log(start.error_log);

    PrintLog log(true, options.print_file, main_log);
    const std::string instance = std::to_string(static_cast<uint32_t>(options.vsk_id));
    log.print(false, true, options.start_words + ", vsk " + instance + " version: " + kServiceVersion + "\n");
    std::cout << "vsk " + instance + " version: " + kServiceVersion + "\n" << std::flush;
    // Lives until the process ends: a recalculation worker may still report
    // to it. An address it cannot listen on ends the start before anything
    // else starts, as a start an operator must mend.
    ServiceMetrics metrics;
    try {
        metrics = start_metrics(options.metrics, options.vsk_id, kServiceVersion, known_series(types), log);
    } catch (const storage::StartRefused& refusal) {
        log.print("cannot start, fix the configuration: " + std::string(refusal.what()) + "\n");
        return storage::kConfigurationExitStatus;
    }
    start.metrics = &metrics;
    log.set_metrics(metrics);

    try {
        run_service(start, &log);
    } catch (const storage::DatabaseMisfit& misfit) {
        end_on_misfit(misfit.what(), log, start.error_log);
    } catch (const storage::StartRefused& refusal) {
        // Trying again cannot help: one line, and a status that tells the
        // unit not to restart the service.
        log.print("cannot start, fix the configuration: " + std::string(refusal.what()) + "\n");
        return storage::kConfigurationExitStatus;
    } catch (const std::exception& e) {
        log.print("start-up failed: " + std::string(e.what()) + "\n");
        return 1;
    } catch (...) {
        log.print("start-up failed: unknown error\n");
        return 1;
    }
    // A recalculation worker may still be running on its detached thread:
    // end the process as a signal would, without destroying static objects
    // under it. Its request stays claimed and is taken up again later.
    std::cout.flush();
    std::fflush(nullptr);
    std::quick_exit(0);
}
