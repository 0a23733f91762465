// The prepared items of the transforms (plans of a transform length, chirp
// kernels of a zoom grid), of the detrending (the factored least-squares
// design of a record length) and of the filters (the least-squares FIR
// design of a set of bands), kept for every thread of the process in one
// store; not part of the library's interface. An item depends on its key alone and
// is only read once made, so a kept item gives the same values as a new one
// and any number of threads may read it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace numeric::coder::internal {

// At most this much memory stays prepared, the least recently used items
// going first: every plan one vibration packet needs for records of up to
// 131,072 samples at any rate (the largest, the 16-fold padded spectrum of
// such a record, 2,097,136 points of a Bluestein transform, holds 272 MiB;
// of a record of 73,242 samples, 244 MiB), beside its grids' kernels. An
// item larger than the whole bound is made for its caller alone.
inline constexpr std::size_t kSharedPlanBytes = std::size_t{512} << 20;

// The directions a transform plan is prepared for.
enum Directions : unsigned { kForward = 1u, kInverse = 2u };

// What identifies an item: its kind and the numbers it is made from. Items
// of one kind and numbers differ only in their directions; one prepared for
// more directions serves a call that asks for fewer.
struct PlanKey {
    enum class Kind : std::uint8_t {
        transform,
        grid_kernel,
        grid_kernel_mixed_radix,
        mixed_radix,
        real_mixed_radix,
        detrend_line,   // points: the rank rule
        detrend_cubic,  // points: the rank rule
        fir_design,     // length: the order; values: the band edges, then their amplitudes
    } kind;
    int length = 0;
    int points = 0;
    double step = 0.0;
    unsigned directions = 0;
    // Further numbers the item is made from, compared bit for bit.
    std::vector<double> values = {};
};

// An item as made, with the memory it holds.
struct MadePlan {
    std::shared_ptr<const void> item;
    std::size_t bytes = 0;
};

// The item of `key`: a kept one, one another thread is making (waited for),
// or one `make` makes now for the directions it is given (those asked for
// and those of a kept item of the same numbers, which it then replaces).
std::shared_ptr<const void> shared_plan(const PlanKey& key, const std::function<MadePlan(unsigned)>& make);

template <typename Item>
std::shared_ptr<const Item> shared_plan_of(const PlanKey& key, const std::function<MadePlan(unsigned)>& make) {
    return std::static_pointer_cast<const Item>(shared_plan(key, make));
}

// Memory the kept items hold, in bytes (for the tests and the benchmarks).
std::size_t shared_plan_bytes();

}  // namespace numeric::coder::internal
