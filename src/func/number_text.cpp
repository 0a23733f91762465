#include "func/number_text.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace {

template <typename T>
std::string floating_text(T value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(std::numeric_limits<T>::max_digits10);
    text << value;
    return text.str();
}

}  // namespace

std::string number_text(float value) { return floating_text(value); }
std::string number_text(double value) { return floating_text(value); }
