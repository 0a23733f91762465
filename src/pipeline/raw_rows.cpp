#include "pipeline/raw_rows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "func/byte_codec.h"
#include "func/quoted_text.h"
#include "func/settings_text.h"
#include "func/time_text.h"
#include "log/PrintLog.h"
#include "storage/packet_store.h"

namespace {

enum class Form { waveform, series, text, other };

Form form_of(int param_type_id) {
    if (param_type_id <= 6 || param_type_id == 13 || param_type_id == 14) return Form::waveform;
    if ((param_type_id >= 7 && param_type_id <= 12) || param_type_id == 17 || param_type_id == 18) return Form::series;
    if (param_type_id == 15) return Form::text;
    return Form::other;
}

// Hexadecimal digits per sample of an encoding.
std::size_t width_of(int c_type) {
    switch (c_type) {
        case 1:
        case 2: return 4;
        case 3:
        case 4: return 6;
        case 5:
        case 6:
        case 7: return 8;
        default: return 2;
    }
}

// Encodings whose digits are converted; the others give NaN samples.
bool converts(int c_type) { return c_type >= 1 && c_type <= 8; }

constexpr std::size_t kTimeDigits = 16;  // 8-byte time of a series record
constexpr std::size_t kValueDigits = 8;  // 4-byte value closing a text row

// Position of the first digit in [from, to) that is not hexadecimal, or `to`.
std::size_t first_non_hex(const std::string& text, std::size_t from, std::size_t to) {
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(to);
    return from + static_cast<std::size_t>(
                      std::find_if(begin, end, [](unsigned char c) { return std::isxdigit(c) == 0; }) - begin);
}

// Positions count the digits after the "\x" prefix from 1.
std::string non_hex_reason(const std::string& data, std::size_t at) {
    return "digit " + std::to_string(at - 1) + " is not hexadecimal: " + quoted_text(data.substr(at, 1));
}

// Key of a series record: the UTC second, with the milliseconds when the
// time counts them (always three digits, so keys of one second never mix).
// Empty for a time that has no calendar date.
std::string series_key(int64_t time) {
    if (time <= 3000000000LL) return sec_to_string(time);
    const std::string second = sec_to_string(time / 1000);
    if (second.empty()) return second;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(time % 1000));
    return second + fraction;
}

// Why the digits after the "\x" prefix do not fit the row's layout; empty
// when they do. Waveforms and series are checked only in rows with a
// sub-channel name.
std::string layout_misfit(const raw& row, Form form, std::size_t digits) {
    const std::size_t sample_bytes = width_of(row.c_type) / 2;
    const bool checked = form == Form::text || (form != Form::other && !row.sub_channel.empty());
    if (!checked) return {};
    if (digits % 2 != 0) return std::to_string(digits) + " hexadecimal digits, not a whole number of bytes";
    const std::size_t bytes = digits / 2;
    const std::string counted = std::to_string(bytes) + " bytes, ";
    switch (form) {
        case Form::waveform:
            if (bytes % sample_bytes == 0) return {};
            return counted + "not a whole number of " + std::to_string(sample_bytes) + "-byte samples";
        case Form::series: {
            const std::size_t record_bytes = kTimeDigits / 2 + sample_bytes;
            if (bytes % record_bytes == 0) return {};
            return counted + "not a whole number of " + std::to_string(record_bytes) + "-byte records";
        }
        case Form::text:
            if (digits >= kValueDigits) return {};
            return counted + "shorter than the " + std::to_string(kValueDigits / 2) +
                   "-byte value that closes a text row";
        case Form::other: break;
    }
    return {};
}

}  // namespace

void readData(DataParsing& packet, PacketStore& packets, PrintLog& log) {
    packets.readRaw(packet.packet_id, packet.raws);
    const std::string packet_text = "raw data of packet " + std::to_string(packet.packet_id);
    if (packet.raws.empty()) {
        packet.invalid = true;
        log.print(packet_text + ": no rows in fu_raw\n");
        return;
    }
    for (auto& row : packet.raws) {
        if (!row.settings.empty()) row.settings_map = json_parse_settings_raw(row.settings);
        const std::string reason = decode_raw(row);
        if (reason.empty()) continue;
        packet.invalid = true;
        log.print(packet_text + ", row " + quoted_text(row.sub_channel) + " (form " +
                  std::to_string(row.param_type_id) + "): " + reason + "\n");
    }
}

// A row whose length does not fit its layout is still decoded as far as it
// goes; one with digits that are not hexadecimal is left undecoded.
std::string decode_raw(raw& row) {
    const Form form = form_of(row.param_type_id);
    if (form == Form::other) return {};
    const std::string& data = row.data;
    if (data.size() < 2) return "no data";
    std::string reason = layout_misfit(row, form, data.size() - 2);
    const std::size_t end = data.size();
    // Samples of an unknown encoding are left unconverted; series times and
    // the bytes of a text row always are converted.
    if (form == Form::text || converts(row.c_type)) {
        const std::size_t bad = first_non_hex(data, 2, end);
        if (bad != end) return non_hex_reason(data, bad);
    }
    const std::size_t width = width_of(row.c_type);

    if (form == Form::waveform) {
        std::vector<double> samples;
        for (std::size_t at = 2; at + width <= end; at += width)
            samples.push_back(string_to_double(reversed_bytes(data, at, width), row.c_type));
        row.samples = std::move(samples);
    } else if (form == Form::series) {
        std::map<std::string, double> series;
        std::size_t record = 0;
        for (std::size_t at = 2; at + kTimeDigits + width <= end; at += kTimeDigits + width) {
            ++record;
            const std::size_t bad = first_non_hex(data, at, at + kTimeDigits);
            if (bad != at + kTimeDigits) return non_hex_reason(data, bad);
            const std::string time_text = reversed_bytes(data, at, kTimeDigits);
            const uint64_t bits = std::stoull(time_text, nullptr, 16);
            const bool signed_64 = bits <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
            const std::string key = signed_64 ? series_key(static_cast<int64_t>(bits)) : std::string();
            if (key.empty()) {
                const char* const problem =
                    signed_64 ? " has no calendar date: 0x" : " is beyond the signed 64-bit range: 0x";
                if (reason.empty()) reason = "time of record " + std::to_string(record) + problem + time_text;
                continue;
            }
            series[key] = string_to_double(reversed_bytes(data, at + kTimeDigits, width), row.c_type);
        }
        row.series = std::move(series);
    } else if (reason.empty()) {
        const std::size_t value_at = end - kValueDigits;
        std::string text;
        for (std::size_t at = 2; at < value_at; at += 2)
            text.push_back(static_cast<char>(std::stoul(data.substr(at, 2), nullptr, 16)));
        const double value = string_to_double(reversed_bytes(data, value_at, kValueDigits), row.c_type);
        row.data = std::move(text);
        row.samples.push_back(value);
    }
    return reason;
}
