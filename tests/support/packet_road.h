// Tests of adapters on the fixture plant: packets and raw rows written into
// the database, run through the main loop's road or through the adapters
// alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/module_registry.h"
#include "metrics/packet_outcome.h"
#include "pipeline/control_point_runs.h"
#include "support/packet_run.h"
#include "support/plant_fixture.h"

// `bytes` bytes of `bits`, least significant first, as hexadecimal digits.
std::string little_endian(uint64_t bits, int bytes);

// One FU_RAW row of packet `id`: form, encoding, sub-channel, the data as
// hexadecimal digits and the row's settings JSON text ("" for none).
void insert_raw_row(TestDatabase& db, int id, int form, int c_type, const std::string& sub_channel,
                    const std::string& hex, const std::string& settings = "");

class PacketRoadTest : public PlantTest {
protected:
    // A measurement packet received `id` seconds after 2026-03-05 07:05:00.
    void packet(int id, long source, int type_mod, int type_param, int kind = 0,
                const std::string& param_settings = "");
    // A raw row with its settings JSON text ("" for none).
    void row(int id, int form, int c_type, const std::string& sub_channel, const std::string& hex,
             const std::string& settings = "");
    // A raw row of signed 32-bit samples (encoding 6).
    void int32_row(int id, int form, const std::string& sub_channel, const std::vector<double>& values,
                   const std::string& settings = "");

    // The main loop's road for one packet; how it ended.
    PacketEnd process(int id, bool reprocessing = false);
    // The adapter runs of one packet as the loops make them (one per control
    // point, or one without when there is none), for the result list; the
    // log goes to `logger` when one is given.
    std::unique_ptr<PacketRun> run(int id, bool history = false, PrintLog* logger = nullptr);
    // The log of the runs of a packet.
    std::string run_log(int id, std::unique_ptr<PacketRun>& parsing, bool history = false);

    int count(const std::string& sql);
    // What one adapter run of a packet uses, logging to `run_log`.
    RunServices services(PrintLog& run_log) { return RunServices{*storage, *storage, *storage, run_log, types}; }

    OpenedPacket opened;
    ModuleTypes types = module_registry();
};
