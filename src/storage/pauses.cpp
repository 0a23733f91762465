#include "storage/pauses.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace storage {

namespace {

const char* const kScaleVariable = "CALC_SERVICE_PAUSE_SCALE";

}  // namespace

std::chrono::milliseconds Pauses::after(int failures) const {
    std::chrono::milliseconds pause = first;
    for (int n = 1; n < failures && pause < longest; ++n) pause *= 2;
    return std::min(pause, longest);
}

void Pauses::sleep(std::chrono::milliseconds nominal) const { std::this_thread::sleep_for(real(nominal)); }

double pause_scale_from_environment() {
    const char* text = std::getenv(kScaleVariable);
    return text == nullptr ? 1.0 : read_pause_scale(text);
}

double read_pause_scale(const std::string& text) {
    std::size_t used = 0;
    double scale = 0;
    try {
        scale = std::stod(text, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(scale) || scale <= 0)
        throw std::invalid_argument(std::string(kScaleVariable) + " is not a number above 0: " + text);
    return scale;
}

std::string pause_text(std::chrono::milliseconds pause) {
    const auto count = pause.count();
    if (count % 1000 == 0) return std::to_string(count / 1000) + " s";
    std::string text = std::to_string(count / 1000) + ".";
    std::string fraction = std::to_string(1000 + count % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    return text + fraction + " s";
}

}  // namespace storage
