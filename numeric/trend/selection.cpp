// Selection of the k-th smallest value in linear expected time, with the
// medians-of-five fall-back that keeps the worst case linear.
#include <cstdint>
#include <utility>

#include "numeric/trend/grouping.h"

namespace numeric::coder::internal {
namespace {

// Partitions v[lo .. hi] (1-based) around the value at p: values not
// greater than it end before it. Returns its new position q and counts in
// *equal the other values equal to it.
std::int32_t partition(double* v, std::int32_t lo, std::int32_t hi, std::int32_t p, std::int32_t* equal) {
    std::swap(v[p - 1], v[hi - 1]);
    const double x = v[hi - 1];
    std::int32_t free = lo;
    *equal = 0;
    for (std::int32_t i = lo; i < hi; ++i) {
        const double value = v[i - 1];
        if (value == x) {
            ++*equal;
        } else if (!(value < x)) {
            continue;
        }
        std::swap(v[i - 1], v[free - 1]);
        ++free;
    }
    std::swap(v[free - 1], v[hi - 1]);
    return free;
}

// Moves a median of medians of five of v[lo .. hi] to position lo.
void medians_of_five_to_front(double* v, std::int32_t lo, std::int32_t hi) {
    std::int32_t length = hi - lo + 1;
    while (length > 1) {
        std::int32_t medians = 0;
        for (std::int32_t start = lo; start < lo + length; start += 5) {
            const std::int32_t end = start + 4 < lo + length - 1 ? start + 4 : lo + length - 1;
            const std::int32_t m = thirdOfFive(v, start, end);
            std::swap(v[m - 1], v[lo + medians - 1]);
            ++medians;
        }
        length = medians;
    }
}

// Moves the median of v_lo, v_mid and v_hi to position lo.
void median_of_three_to_front(double* v, std::int32_t lo, std::int32_t hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const std::int32_t at[3] = {lo, mid, hi};
    std::int32_t j1 = 0;
    std::int32_t j2 = 0;
    sort3(v[lo - 1], v[mid - 1], v[hi - 1], &j1, &j2);
    std::swap(v[at[j2 - 1] - 1], v[lo - 1]);
}

}  // namespace

void quickselect(double* v, std::int32_t k, std::int32_t n, double* value, std::int32_t* nfirst, std::int32_t* nlast) {
    if (k < 1 || k > n) {
        *value = rtNaN;
        *nfirst = 0;
        *nlast = 0;
        return;
    }
    std::int32_t lo = 1;
    std::int32_t hi = n;
    std::int32_t p = k;
    std::int32_t result = k;
    std::int32_t reference = n;
    bool check = false;
    bool slow = false;
    *nfirst = 1;
    bool found = false;
    while (!found && lo < hi) {
        std::int32_t equal = 0;
        const std::int32_t q = partition(v, lo, hi, p, &equal);
        if (k > q) {
            lo = q + 1;
        } else {
            *nfirst = q - equal;
            if (k < *nfirst) {
                hi = q - 1;
            } else {
                found = true;
                result = q;
            }
        }
        if (found) break;
        const std::int32_t length = hi - lo + 1;
        if (check) {
            slow = length > reference / 2;
            reference = length;
        }
        check = !check;
        if (slow) {
            medians_of_five_to_front(v, lo, hi);
        } else if (length >= 3) {
            median_of_three_to_front(v, lo, hi);
        }
        p = lo;
        *nfirst = lo;
        result = hi;
    }
    *value = v[result - 1];
    *nlast = result;
}

void sort3(double a, double b, double c, std::int32_t* j1, std::int32_t* j2) {
    if (b > a) {
        if (c > b) {
            *j1 = 1;
            *j2 = 2;
        } else if (c > a) {
            *j1 = 1;
            *j2 = 3;
        } else {
            *j1 = 3;
            *j2 = 1;
        }
    } else if (c > a) {
        *j1 = 2;
        *j2 = 1;
    } else if (c > b) {
        *j1 = 2;
        *j2 = 3;
    } else {
        *j1 = 3;
        *j2 = 2;
    }
}

std::int32_t thirdOfFive(const double* v, std::int32_t ia, std::int32_t ib) {
    const std::int32_t count = ib - ia + 1;
    if (count <= 2) return ia;
    std::int32_t j1 = 0;
    std::int32_t j2 = 0;
    if (count <= 4) {
        sort3(v[ia - 1], v[ia], v[ia + 1], &j1, &j2);
        return ia + j2 - 1;
    }
    // Five values: order their positions by insertion (strict comparisons)
    // and take the third.
    std::int32_t order[5] = {ia, ia + 1, ia + 2, ia + 3, ia + 4};
    for (std::int32_t i = 1; i < 5; ++i) {
        for (std::int32_t j = i; j > 0 && v[order[j] - 1] < v[order[j - 1] - 1]; --j) {
            std::swap(order[j], order[j - 1]);
        }
    }
    return order[2];
}

}  // namespace numeric::coder::internal
