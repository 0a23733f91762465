// The items a thread used last (transform plans, chirp kernels), kept for
// its next calls within a count and a memory bound; not part of the
// library's interface. An item depends on its key alone, so a kept one
// gives the same values as a new one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace numeric::coder::internal {

template <typename Item>
class RecentItems {
public:
    RecentItems(std::size_t most, std::size_t most_bytes) : most_(most), most_bytes_(most_bytes) {}

    // The kept item that `matches`, taken out of the list; null when none.
    template <typename Matches>
    std::shared_ptr<Item> take(Matches matches) {
        const auto found = std::find_if(items_.begin(), items_.end(),
                                        [&](const std::shared_ptr<Item>& item) { return matches(*item); });
        if (found == items_.end()) return nullptr;
        std::shared_ptr<Item> item = *found;
        items_.erase(found);
        return item;
    }

    // Puts `item` first, then keeps, most recent first, the items that still
    // fit the bounds: one too large for what is left is dropped, older ones
    // that fit stay.
    template <typename Bytes>
    void keep(std::shared_ptr<Item> item, Bytes bytes_of) {
        items_.insert(items_.begin(), std::move(item));
        std::size_t total = 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::size_t bytes = bytes_of(*items_[i]);
            if (kept == most_ || total + bytes > most_bytes_) continue;
            total += bytes;
            if (kept != i) items_[kept] = std::move(items_[i]);
            ++kept;
        }
        items_.resize(kept);
    }

private:
    std::size_t most_;
    std::size_t most_bytes_;
    std::vector<std::shared_ptr<Item>> items_;  // most recently used first
};

}  // namespace numeric::coder::internal
