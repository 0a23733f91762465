// One store of prepared items for every thread, least recently used out.
// Making an item (a plan of a long Bluestein transform takes tenths of a
// second) happens outside the lock; a thread that asks for an item being
// made waits for it instead of making its own.
#include "numeric/fft/shared_plans.h"

#include <cstring>
#include <exception>
#include <future>
#include <list>
#include <mutex>

namespace numeric::coder::internal {

namespace {

struct Entry {
    PlanKey key;
    std::shared_future<MadePlan> made;
    bool ready = false;
};

bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

bool same_item(const PlanKey& a, const PlanKey& b) {
    return a.kind == b.kind && a.length == b.length && a.points == b.points && a.step == b.step &&
           same_values(a.values, b.values);
}

bool serves(const PlanKey& kept, const PlanKey& wanted) {
    return same_item(kept, wanted) && (kept.directions & wanted.directions) == wanted.directions;
}

class Store {
public:
    std::shared_ptr<const void> get(const PlanKey& key, const std::function<MadePlan(unsigned)>& make) {
        std::unique_lock lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (!serves(it->key, key)) continue;
            entries_.splice(entries_.begin(), entries_, it);
            const std::shared_future<MadePlan> made = it->made;
            lock.unlock();
            return made.get().item;
        }
        PlanKey full = key;
        for (const Entry& e : entries_) {
            if (same_item(e.key, key)) full.directions |= e.key.directions;
        }
        std::promise<MadePlan> promise;
        entries_.push_front({full, promise.get_future().share(), false});
        const auto mine = entries_.begin();
        lock.unlock();

        MadePlan made;
        try {
            made = make(full.directions);
        } catch (...) {
            promise.set_exception(std::current_exception());
            lock.lock();
            entries_.erase(mine);
            throw;
        }
        promise.set_value(made);
        lock.lock();
        mine->ready = true;
        // The items it serves in place of (the same numbers, fewer
        // directions) go; so do the least recently used beyond the bound.
        for (auto it = entries_.begin(); it != entries_.end();) {
            const bool superseded = it != mine && it->ready && same_item(it->key, full) &&
                                    (it->key.directions & full.directions) == it->key.directions;
            it = superseded ? entries_.erase(it) : std::next(it);
        }
        std::size_t total = bytes_locked();
        for (auto it = entries_.end(); total > kSharedPlanBytes && it != entries_.begin();) {
            --it;
            if (!it->ready) continue;
            total -= it->made.get().bytes;
            it = entries_.erase(it);
        }
        return made.item;
    }

    std::size_t bytes() {
        const std::lock_guard lock(mutex_);
        return bytes_locked();
    }

private:
    std::size_t bytes_locked() const {
        std::size_t total = 0;
        for (const Entry& e : entries_) {
            if (e.ready) total += e.made.get().bytes;
        }
        return total;
    }

    std::mutex mutex_;
    std::list<Entry> entries_;  // most recently used first
};

Store& store() {
    static Store shared;
    return shared;
}

}  // namespace

std::shared_ptr<const void> shared_plan(const PlanKey& key, const std::function<MadePlan(unsigned)>& make) {
    return store().get(key, make);
}

std::size_t shared_plan_bytes() { return store().bytes(); }

}  // namespace numeric::coder::internal
