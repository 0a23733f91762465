// A test run to be killed (by killed_run_test.cpp): it starts what the
// tests start, a primary with its streaming standby, a pg_auto_failover
// monitor with its first node, and the service on the plant database named
// by its argument, prints "running" once all of them run, and waits to be
// killed. Its own temporary directories go where TMPDIR says.
#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>

#include "support/auto_failover_formation.h"
#include "support/replication_pair.h"
#include "support/service_process.h"

int main(int argc, char** argv) {
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::cerr << "usage: killed_run PLANT_DATABASE\n";
        return 2;
    }
    try {
        ReplicationPair pair(ReplicationPair::Commits::synchronous, "killed_run");
        AutoFailoverFormation formation("killed_run");
        ServiceProcess service({"-name", argv[1]});
        if (!service.printed("pause:", 300s)) {
            std::cerr << "the service did not reach its pause:\n" << service.output() << service.errors();
            return 1;
        }
        std::cout << "running" << std::endl;
        for (;;) pause();
    } catch (const std::exception& e) {
        std::cerr << "killed_run: " << e.what() << '\n';
        return 1;
    }
}
