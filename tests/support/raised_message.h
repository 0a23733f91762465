// The message of the error a call raises, for tests of error texts.
#pragma once

#include <exception>
#include <string>

// Empty when the call raises nothing.
template <typename Call>
std::string raised_message(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}
