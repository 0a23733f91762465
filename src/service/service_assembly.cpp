#include "service/service_assembly.h"

#include <optional>

#include "adapters/module_registry.h"
#include "func/saturated.h"
#include "log/PrintLog.h"
#include "service/Calculation.h"
#include "storage/WorkPostgreSQL.h"
#include "storage/database_login.h"
#include "storage/failures.h"
#include "storage/start_refusal.h"
#include "supervision/ModuleWork.h"

namespace {

void log_start(PrintLog* log, int32_t current_id, const CommandLine& options, int32_t window) {
    log->print("start id: " + std::to_string(current_id) + "\n");
    if (options.stop_id != 0) log->print("stop id: " + std::to_string(options.stop_id) + "\n");
    if (options.source != 0) log->print("source: " + std::to_string(options.source) + "\n");
    if (window != 100) log->print("middle: " + std::to_string(window) + "\n");
    if (options.middle_counter != 0) log->print("middlecounter: " + std::to_string(options.middle_counter) + "\n");
}

void assemble_and_run(const ServiceStart& start, PrintLog* log, bool& running) {
    const CommandLine& options = start.options;
    const storage::DatabaseLogin login = storage::resolve_database_login(
        storage::DatabaseOptions{options.host, options.name, options.user, options.password}, start.login_file);
    if (!login.refused_file.empty()) log->print(login.refused_file + "\n");

    LoopTiming timing = start.timing;
    timing.retry.scale = storage::pause_scale_from_environment();
    // Each session named after the instance and its thread.
    const std::string instance_name = "calc-service " + std::to_string(static_cast<uint32_t>(options.vsk_id));
    WorkPostgreSQL db(login.host, login.dbname, login.user, login.password, log, timing.retry,
                      storage::FaultHook::from_environment("main"), instance_name + " main",
                      storage::Refusals::raised_at_first_connect, login.origin);
    db.set_metrics(*start.metrics);
    db.check_fit();
    Calculation instance(&db, options.vsk_id);
    if (options.start_id == 0) {
        instance.initCalculation(start.run_ip);
        instance.setVersion(start.version_text);
    }
    const int32_t window = instance.getMiddle() != 0 ? instance.getMiddle() : options.middle;
    const ModuleTypes types = module_registry();
    ModuleWork supervisor(&db, log, types);
    // With a start id the stored packets up to the highest one processed are
    // reprocessed. Without, the instance resumes after the last packet it
    // passed (when its row holds none, after the highest one of its share
    // processed: other instances' packets processed after its own are no
    // reason to pass over its own), and nothing is reprocessed.
    int32_t reprocessing_bound = 0;
    if (options.start_id == 0) {
        const int32_t progress = instance.read_progress();
        reprocessing_bound =
            progress != 0 ? progress : db.read_highest_processed_packet_of_share(instance.share(options.source));
    } else {
        reprocessing_bound = db.read_highest_processed_packet_id();
    }
    const int32_t current_id = options.start_id != 0 ? options.start_id : id_after(reprocessing_bound);
    log_start(log, current_id, options, window);

    LoopOptions loop;
    loop.stop_id = options.stop_id;
    loop.source_filter = options.source;
    // An instance that is not registered reprocesses its share alone.
    loop.source_owners = options.start_id == 0;
    loop.window = window;
    loop.middle_counter = options.middle_counter;
    loop.error_log = LogFile(LogKind::error, start.error_log, start.metrics);
    loop.timing = timing;
    loop.recalculation = RecalculationLaunch{login.host,     login.dbname, login.user,    login.password,
                                             timing.retry,   10,           start.metrics, instance_name + " worker",
                                             start.error_log};
    MainLoop main_loop(PacketServices{&db, log, &instance, &supervisor, &types, start.metrics}, loop, current_id,
                       reprocessing_bound);
    running = true;
    main_loop.run();
}

}  // namespace

void run_service(const ServiceStart& start, PrintLog* log) {
    // Until the loop runs, a statement refused for a reason an operator
    // must mend (the service's tables missing, a privilege missing) ends
    // the start.
    bool running = false;
    const Failure failure = attempt([&] { assemble_and_run(start, log, running); });
    if (!failure) return;
    if (!running && failure.kind == Failure::Kind::statement) {
        if (std::optional<storage::StartRefused> refusal =
                storage::statement_refusal_to_mend(failure.sqlstate, failure.what))
            throw *refusal;
    }
    failure.rethrow();
}
