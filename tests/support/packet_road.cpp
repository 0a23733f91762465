#include "support/packet_road.h"

#include "service/Calculation.h"
#include "service/packet_sequence.h"
#include "supervision/ModuleWork.h"

std::string little_endian(uint64_t bits, int bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        const unsigned byte = (bits >> (8 * i)) & 0xFF;
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

namespace {

std::string quoted_or_null(TestDatabase& db, const std::string& text) {
    return text.empty() ? "NULL" : db.connection().quote(text);
}

}  // namespace

void insert_raw_row(TestDatabase& db, int id, int form, int c_type, const std::string& sub_channel,
                    const std::string& hex, const std::string& settings) {
    db.exec("INSERT INTO fu_raw (param_info_id, param_type_id, c_type, sub_channel, data, settings) VALUES (" +
            std::to_string(id) + ", " + std::to_string(form) + ", " + std::to_string(c_type) + ", " +
            db.connection().quote(sub_channel) + ", decode('" + hex + "', 'hex'), " + quoted_or_null(db, settings) +
            ")");
}

void PacketRoadTest::packet(int id, long source, int type_mod, int type_param, int kind,
                            const std::string& param_settings) {
    database.exec("INSERT INTO param_info (id, source, type_mod, type_param, receipt_date, kind, param_settings) "
                  "VALUES (" +
                  std::to_string(id) + ", " + std::to_string(source) + ", " + std::to_string(type_mod) + ", " +
                  std::to_string(type_param) + ", TIMESTAMP '2026-03-05 07:05:00' + INTERVAL '" + std::to_string(id) +
                  " seconds', " + std::to_string(kind) + ", " + quoted_or_null(database, param_settings) + ")");
}

void PacketRoadTest::row(int id, int form, int c_type, const std::string& sub_channel, const std::string& hex,
                         const std::string& settings) {
    insert_raw_row(database, id, form, c_type, sub_channel, hex, settings);
}

void PacketRoadTest::int32_row(int id, int form, const std::string& sub_channel, const std::vector<double>& values,
                               const std::string& settings) {
    std::string hex;
    hex.reserve(values.size() * 8);
    for (const double v : values) hex += little_endian(static_cast<uint32_t>(static_cast<int32_t>(v)), 4);
    row(id, form, 6, sub_channel, hex, settings);
}

PacketEnd PacketRoadTest::process(int id, bool reprocessing) {
    Calculation instance(storage.get(), 1);
    ModuleWork supervisor(storage.get(), &log, types);
    const PacketServices services{storage.get(), &log, &instance, &supervisor, &types};
    PacketPass pass;
    pass.id = id;
    pass.reprocessing = reprocessing;
    pass.source_filter =
        database.exec("SELECT source FROM param_info WHERE id = " + std::to_string(id))[0][0].as<long>();
    StatusSlots slots;
    PacketEnd end;
    param_info packet;
    storage->readParamInfo(id, packet);
    process_packet(services, pass, slots, packet, end);
    return end;
}

std::unique_ptr<PacketRun> PacketRoadTest::run(int id, bool history, PrintLog* logger) {
    PrintLog& run_log = logger ? *logger : log;
    auto parsing = std::make_unique<PacketRun>(std::move(*opened.open(storage.get(), &run_log, id, history)));
    static_cast<PacketResults&>(*parsing) = run_for_control_points(*parsing, false, services(run_log));
    return parsing;
}

std::string PacketRoadTest::run_log(int id, std::unique_ptr<PacketRun>& parsing, bool history) {
    PrintLog console(true, false, "");
    testing::internal::CaptureStdout();
    parsing = run(id, history, &console);
    return testing::internal::GetCapturedStdout();
}

int PacketRoadTest::count(const std::string& sql) { return database.exec(sql)[0][0].as<int>(); }
