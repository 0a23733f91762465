// Polling for something another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

// Checks `done` every `step` until it holds or `limit` has passed; whether
// it held.
template <typename Condition>
bool wait_until(std::chrono::milliseconds limit, Condition done,
                std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(step);
    }
    return false;
}
