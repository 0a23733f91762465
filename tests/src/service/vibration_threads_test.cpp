// The main loop and a recalculation worker running the vibration module of
// type 7 at once, each on its own thread, give the values of a serial run.
#include <gtest/gtest.h>

#include "support/loop_and_worker.h"
#include "support/vibration_service_plant.h"

namespace {

using namespace vibration_service;

constexpr const Adapter& kType7 = kAdapters[2];

class VibrationThreads : public LoopAndWorker {
protected:
    VibrationThreads() {
        load_vibration_plant(db);
        for (int id = 2; id <= 5; ++id) insert_packet(db, id, kType7);
    }
};

}  // namespace

TEST_F(VibrationThreads, MainLoopAndWorkerAtOnceGiveTheSerialValues) {
    expectSerialValuesAtOnce(kType7.source, 3);  // BEARING_OUTER_RING, FRM, IMBALANCE_X
}
