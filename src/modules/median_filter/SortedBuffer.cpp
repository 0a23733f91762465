#include "modules/median_filter/SortedBuffer.h"

#include <cmath>

#include "numeric/core/rt_nonfinite.h"
#include "numeric/numeric.h"

namespace coder::internal {

namespace {

constexpr int kGrowth = 256;

}  // namespace

SortedBuffer::SortedBuffer(int capacity) {
    buffer.set_size(capacity);
    for (int i = 0; i < capacity; ++i) buffer[i] = 0.0;
}

int SortedBuffer::locateElement(double v) const {
    if (stored_count == 0 || v < buffer[0]) return 0;
    if (buffer[stored_count - 1] <= v) return stored_count;
    // buffer[low] <= v < buffer[high]: find the last entry not above v.
    int low = 0;
    int high = stored_count - 1;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (buffer[middle] <= v)
            low = middle;
        else
            high = middle;
    }
    return low + 1;
}

void SortedBuffer::shift_up(int from, int to) {
    for (int i = to; i > from; --i) buffer[i] = buffer[i - 1];
}

void SortedBuffer::shift_down(int from, int to) {
    for (int i = from; i < to; ++i) buffer[i] = buffer[i + 1];
}

void SortedBuffer::insert(double v) {
    if (buffer.size(0) <= stored_count) {
        const int grown = buffer.size(0) + kGrowth;
        const int old_size = buffer.size(0);
        buffer.set_size(grown);
        for (int i = old_size; i < grown; ++i) buffer[i] = 0.0;
    }
    if (std::isnan(v)) {
        ++nan_count;
        return;
    }
    const int position = stored_count == 0 ? 0 : locateElement(v);
    shift_up(position, stored_count);
    buffer[position] = v;
    ++stored_count;
}

void SortedBuffer::b_remove(double v) {
    if (std::isnan(v)) {
        if (nan_count > 0) --nan_count;
        return;
    }
    if (stored_count == 1) {
        if (buffer[0] == v) stored_count = 0;
        return;
    }
    const int i = locateElement(v);
    if (i >= 1 && buffer[i - 1] == v) {
        shift_down(i - 1, stored_count - 1);
        --stored_count;
    }
}

void SortedBuffer::replace(double old, double v) {
    if (std::isnan(old)) {
        if (nan_count > 0) --nan_count;
        insert(v);
        return;
    }
    if (std::isnan(v)) {
        b_remove(old);
        ++nan_count;
        return;
    }
    const int i = locateElement(old);
    if (i < 1 || buffer[i - 1] != old) {
        insert(v);
        return;
    }
    const int j = locateElement(v);
    if (j < i) {
        // old sits at i - 1; entries j .. i - 2 move up to make room at j.
        shift_up(j, i - 1);
        buffer[j] = v;
    } else {
        // entries i .. j - 1 move down over old; v ends at j - 1.
        shift_down(i - 1, j - 1);
        buffer[j - 1] = v;
    }
}

double SortedBuffer::median() const {
    if (nan_count > 0 || stored_count == 0) return rtNaN;
    const int half = stored_count / 2;
    if (stored_count % 2 != 0) return buffer[half];
    return numeric::coder::internal::mean2(buffer[half - 1], buffer[half]);
}

}  // namespace coder::internal
