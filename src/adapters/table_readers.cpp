#include "adapters/table_readers.h"

#include <cctype>
#include <string_view>

namespace adapters {

namespace {

// A fixed-width text field without its NUL characters.
std::string without_nul(const char* field, std::size_t width) {
    std::string out;
    for (std::size_t k = 0; k < width; ++k) {
        if (field[k] != '\0') out += field[k];
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void write_table_names(int axes, const char (*quantity)[3], const char* axis, const numeric::coder::table* acc,
                       const numeric::coder::b_table* vel, const numeric::coder::c_table* dsp, bool with_axis,
                       std::map<std::string, float>& values) {
    using namespace numeric::coder;
    // The first sub-table of each quantity names the rows of all its axes.
    for (int v = 0; v < 3 * axes; ++v) {
        const std::string prefix = without_nul(quantity[v], 3) + "_";
        const std::string suffix = with_axis ? "_" + without_nul(&axis[v], 1) : "";
        const int a = v % axes;
        if (v < axes) {
            for (int r = 0; r < acc_rows; ++r) {
                values[prefix + upper(row_name(acc[0], r)) + suffix] = static_cast<float>(acc[a].data.values[r]);
            }
        } else if (v < 2 * axes) {
            for (int r = 0; r < vel_rows; ++r) {
                values[prefix + upper(row_name(vel[0], r)) + suffix] = static_cast<float>(vel[a].data.values[r]);
            }
        } else {
            for (int r = 0; r < dsp_rows; ++r) {
                values[prefix + upper(row_name(dsp[0], r)) + suffix] = static_cast<float>(dsp[a].values[r]);
            }
        }
    }
}

}  // namespace adapters
