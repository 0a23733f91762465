// The outputs of one module entry over its cases, as 64-bit patterns, and
// their comparison with the entry's committed reference file
// (reference/<entry>.ref beside this header). With OUTPUT_BITS_UPDATE=1 in
// the environment the file is written instead of compared.
//
// check_within compares outputs that may differ from the reference in their
// rounding (a computation of the same values by another algorithm) within a
// tolerance instead.
//
// A line of the file holds the entry, the case, the field and the field's
// patterns in hex: 16 digits for a double, 8 for a 32-bit word; a run of
// equal patterns is written once with "*count" after it. Every NaN is
// written as the one pattern 7ff8000000000000: the FFT's vector paths may
// give a NaN of the other sign than the scalar path, and a NaN's sign and
// payload carry no result. Every other bit counts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef OUTPUT_BITS_DIR
#error "OUTPUT_BITS_DIR names the source folder of the reference files"
#endif

namespace output_bits {

constexpr std::uint64_t kCanonicalNaN = 0x7FF8000000000000u;

inline std::uint64_t pattern_of(double v) { return std::isnan(v) ? kCanonicalNaN : std::bit_cast<std::uint64_t>(v); }

// One output field of one case.
struct field_bits {
    std::string key;  // "case field"
    std::vector<std::uint64_t> bits;
    bool words = false;  // 32-bit words, else doubles
};

// The fields of one case, in the order the test adds them.
class case_bits {
public:
    case_bits(std::string name, std::vector<field_bits>& fields) : name_(std::move(name)), fields_(fields) {}

    case_bits& add(const std::string& field, std::span<const double> values) {
        field_bits& f = start(field, false);
        for (double v : values) f.bits.push_back(pattern_of(v));
        return *this;
    }
    case_bits& add(const std::string& field, double value) { return add(field, std::span<const double>(&value, 1)); }
    case_bits& add_words(const std::string& field, std::span<const std::uint32_t> words) {
        field_bits& f = start(field, true);
        for (std::uint32_t w : words) f.bits.push_back(w);
        return *this;
    }
    case_bits& add_word(const std::string& field, std::uint32_t word) {
        return add_words(field, std::span<const std::uint32_t>(&word, 1));
    }
    case_bits& add_integer(const std::string& field, std::int32_t value) {
        return add_word(field, static_cast<std::uint32_t>(value));
    }

private:
    field_bits& start(const std::string& field, bool words) {
        EXPECT_EQ(field.find_first_of(" \t\n"), std::string::npos) << "field name with a blank: " << field;
        fields_.push_back({name_ + " " + field, {}, words});
        return fields_.back();
    }

    std::string name_;
    std::vector<field_bits>& fields_;
};

// How check_within compares: 32-bit words, and the doubles that `exact`
// names by field and index, bit for bit; every other double within
// `relative` of the larger magnitude of the two (NaN only with NaN).
struct tolerance {
    double relative;
    std::function<bool(const std::string& field, std::size_t index)> exact;
};

class entry_bits {
public:
    explicit entry_bits(std::string entry) : entry_(std::move(entry)) {}
    entry_bits(const entry_bits&) = delete;
    entry_bits& operator=(const entry_bits&) = delete;

    case_bits in_case(const std::string& name) {
        EXPECT_EQ(name.find_first_of(" \t\n"), std::string::npos) << "case name with a blank: " << name;
        return case_bits(name, fields_);
    }

    std::string path() const { return std::string(OUTPUT_BITS_DIR) + "/reference/" + entry_ + ".ref"; }

    // Compares every field with the reference file, or writes the file
    // when OUTPUT_BITS_UPDATE=1 (unless `compare_only`: a second run of the
    // same cases under other arguments that must give the same bits). Every
    // difference is reported.
    void check(bool compare_only = false) const {
        if (updating() && !compare_only) {
            write();
            return;
        }
        std::ifstream in(path());
        if (!in) {
            ADD_FAILURE() << "no reference file " << path() << " (OUTPUT_BITS_UPDATE=1 writes it)";
            return;
        }
        std::map<std::string, std::vector<std::uint64_t>> reference;
        std::vector<std::string> order;
        read(in, reference, order);
        compare_with_reference(reference, order, [this](const field_bits& f, const std::vector<std::uint64_t>& bits) {
            compare(f, bits);
        });
    }

    // Compares every field with the reference file by the tolerance (never
    // writes it). Returns the largest relative difference of the doubles
    // compared within the tolerance and the field that shows it ("case
    // field"), for the caller to report.
    std::pair<double, std::string> check_within(const tolerance& t) const {
        std::ifstream in(path());
        if (!in) {
            ADD_FAILURE() << "no reference file " << path();
            return {0.0, ""};
        }
        std::map<std::string, std::vector<std::uint64_t>> reference;
        std::vector<std::string> order;
        read(in, reference, order);
        return within(reference, order, t);
    }

    // The same against the fields of another run of the same cases in
    // memory (no file).
    std::pair<double, std::string> check_within(const entry_bits& reference_run, const tolerance& t) const {
        std::map<std::string, std::vector<std::uint64_t>> reference;
        std::vector<std::string> order;
        for (const field_bits& f : reference_run.fields_) {
            reference[f.key] = f.bits;
            order.push_back(f.key);
        }
        return within(reference, order, t);
    }

private:
    static bool updating() {
        const char* v = std::getenv("OUTPUT_BITS_UPDATE");
        return v != nullptr && std::string(v) == "1";
    }

    static std::string hex(std::uint64_t v, bool word) {
        char text[17];
        std::snprintf(text, sizeof text, word ? "%08llx" : "%016llx", static_cast<unsigned long long>(v));
        return text;
    }

    static std::string shown(std::uint64_t v, bool word) {
        std::ostringstream s;
        s << hex(v, word);
        if (!word) {
            char value[32];
            std::snprintf(value, sizeof value, " (%.17g)", std::bit_cast<double>(v));
            s << value;
        }
        return s.str();
    }

    std::pair<double, std::string> within(const std::map<std::string, std::vector<std::uint64_t>>& reference,
                                          const std::vector<std::string>& order, const tolerance& t) const {
        std::pair<double, std::string> largest{0.0, ""};
        compare_with_reference(reference, order, [&](const field_bits& f, const std::vector<std::uint64_t>& bits) {
            const double d = compare_within(f, bits, t);
            if (d > largest.first) largest = {d, f.key};
        });
        return largest;
    }

    // Each produced field against its reference by compare_field; fields
    // missing on either side are reported.
    template <typename Compare>
    void compare_with_reference(const std::map<std::string, std::vector<std::uint64_t>>& reference,
                                const std::vector<std::string>& order, Compare compare_field) const {
        std::map<std::string, int> produced;
        for (const field_bits& f : fields_) {
            if (++produced[f.key] > 1) ADD_FAILURE() << entry_ << " " << f.key << ": field given twice";
            const auto r = reference.find(f.key);
            if (r == reference.end()) {
                ADD_FAILURE() << entry_ << " " << f.key << ": not in the reference";
                continue;
            }
            compare_field(f, r->second);
        }
        for (const std::string& key : order) {
            if (produced.count(key) == 0) ADD_FAILURE() << entry_ << " " << key << ": in the reference, not produced";
        }
    }

    // The largest relative difference among the doubles compared within the
    // tolerance; every value outside it is reported.
    double compare_within(const field_bits& f, const std::vector<std::uint64_t>& reference, const tolerance& t) const {
        if (f.bits.size() != reference.size()) {
            ADD_FAILURE() << entry_ << " " << f.key << ": " << f.bits.size() << " values, the reference has "
                          << reference.size();
            return 0.0;
        }
        const std::string field = f.key.substr(f.key.find(' ') + 1);
        double largest = 0.0;
        for (std::size_t i = 0; i < f.bits.size(); ++i) {
            if (f.words || t.exact(field, i)) {
                if (f.bits[i] != reference[i]) {
                    ADD_FAILURE() << entry_ << " " << f.key << " [" << i << "] " << shown(f.bits[i], f.words)
                                  << ", reference " << shown(reference[i], f.words) << ": must be equal";
                }
                continue;
            }
            const double v = std::bit_cast<double>(f.bits[i]);
            const double r = std::bit_cast<double>(reference[i]);
            if (std::isnan(v) || std::isnan(r) || v == r) {
                if (std::isnan(v) != std::isnan(r)) {
                    ADD_FAILURE() << entry_ << " " << f.key << " [" << i << "] " << shown(f.bits[i], false)
                                  << ", reference " << shown(reference[i], false);
                }
                continue;
            }
            const double relative = std::abs(v - r) / std::max(std::abs(v), std::abs(r));
            largest = std::max(largest, relative);
            if (!(relative <= t.relative)) {
                ADD_FAILURE() << entry_ << " " << f.key << " [" << i << "] " << shown(f.bits[i], false)
                              << ", reference " << shown(reference[i], false) << ": relative difference " << relative
                              << " above " << t.relative;
            }
        }
        return largest;
    }

    void compare(const field_bits& f, const std::vector<std::uint64_t>& reference) const {
        constexpr std::size_t kShown = 8;
        std::ostringstream report;
        std::size_t differing = 0;
        const std::size_t n = std::min(f.bits.size(), reference.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (f.bits[i] == reference[i]) continue;
            if (++differing <= kShown) {
                report << "\n  [" << i << "] " << shown(f.bits[i], f.words) << ", reference "
                       << shown(reference[i], f.words);
            }
        }
        if (differing > kShown) report << "\n  and " << differing - kShown << " more";
        if (f.bits.size() != reference.size()) {
            ADD_FAILURE() << entry_ << " " << f.key << ": " << f.bits.size() << " values, the reference has "
                          << reference.size() << report.str();
        } else if (differing > 0) {
            ADD_FAILURE() << entry_ << " " << f.key << ": " << differing << " of " << n << " differ" << report.str();
        }
    }

    void read(std::istream& in, std::map<std::string, std::vector<std::uint64_t>>& reference,
              std::vector<std::string>& order) const {
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string entry, case_name, field, token;
            s >> entry >> case_name >> field;
            if (entry != entry_) {
                ADD_FAILURE() << path() << ": a line of another entry: " << line;
                continue;
            }
            const std::string key = case_name + " " + field;
            std::vector<std::uint64_t>& bits = reference[key];
            order.push_back(key);
            while (s >> token) {
                char* end = nullptr;
                const std::uint64_t pattern = std::strtoull(token.c_str(), &end, 16);
                const std::size_t run = *end == '*' ? std::strtoull(end + 1, nullptr, 10) : 1;
                bits.insert(bits.end(), run, pattern);
            }
        }
    }

    void write() const {
        std::ofstream out(path());
        if (!out) {
            ADD_FAILURE() << "cannot write " << path();
            return;
        }
        out << "# Output bits of " << entry_ << ": entry, case, field, the values' patterns in hex.\n"
            << "# Written by OUTPUT_BITS_UPDATE=1; see README.md beside this folder.\n";
        for (const field_bits& f : fields_) {
            out << entry_ << " " << f.key;
            for (std::size_t i = 0; i < f.bits.size();) {
                std::size_t run = 1;
                while (i + run < f.bits.size() && f.bits[i + run] == f.bits[i]) ++run;
                out << " " << hex(f.bits[i], f.words);
                if (run > 1) out << "*" << run;
                i += run;
            }
            out << "\n";
        }
        std::printf("wrote %s (%zu fields)\n", path().c_str(), fields_.size());
    }

    std::string entry_;
    std::vector<field_bits> fields_;
};

}  // namespace output_bits
