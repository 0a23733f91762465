/*
 * Supplies the shared steps of the peak pipeline: a sorted union of position lists, a stable
 * ordering by height, and ordered_peaks, which chains the steps. ordered_peaks runs, in order, the
 * scan, removeSmallPeaks, the union with the +Inf positions, the distance step and the height
 * ordering. All of these work inside one PeakWork, which reserve sizes first. The array wrappers
 * do_vectors and orderPeaks size their outputs to upper bounds, call the same core, and trim to
 * the counts it reports.
 */
#include <algorithm>

#include "numeric/stats/peak_core.h"
#include "numeric/stats/peaks.h"
#include "numeric/stats/sorting.h"

namespace numeric::coder {
namespace peak_core {

std::int32_t union_positions(const std::int32_t* a, std::int32_t na, const std::int32_t* b, std::int32_t nb,
                             std::int32_t* c, std::int32_t* ia, std::int32_t* ia_size, std::int32_t* ib,
                             std::int32_t* ib_size) {
    std::int32_t nc = 0;
    std::int32_t nia = 0;
    std::int32_t nib = 0;
    std::int32_t pa = 0;
    std::int32_t pb = 0;
    // Moves a read position past the run of values equal to the one at it.
    const auto past_run = [](const std::int32_t* list, std::int32_t length, std::int32_t at) {
        const std::int32_t value = list[at];
        while (at < length && list[at] == value) ++at;
        return at;
    };
    const auto take_a = [&] {
        c[nc++] = a[pa];
        if (ia != nullptr) ia[nia] = pa + 1;
        ++nia;
        pa = past_run(a, na, pa);
    };
    const auto take_b = [&] {
        c[nc++] = b[pb];
        if (ib != nullptr) ib[nib] = pb + 1;
        ++nib;
        pb = past_run(b, nb, pb);
    };
    while (pa < na && pb < nb) {
        // A value found in both lists appears once and is credited to a: b's run is skipped and
        // a's entry taken. For example, a = {2, 5} and b = {5, 7} give c = {2, 5, 7}, ia = {1, 2}
        // and ib = {2}.
        if (a[pa] == b[pb]) {
            pb = past_run(b, nb, pb);
            take_a();
        } else if (a[pa] < b[pb]) {
            take_a();
        } else {
            take_b();
        }
    }
    while (pa < na) take_a();
    while (pb < nb) take_b();
    if (ia_size != nullptr) *ia_size = nia;
    if (ib_size != nullptr) *ib_size = nib;
    return nc;
}

void PeakWork::reserve(std::int32_t n) {
    // P never exceeds n; the lists after the union get 2n, the sum of the
    // two lists that it joins.
    const auto single = static_cast<std::size_t>(std::max<std::int32_t>(n, 1));
    const std::size_t twice = 2 * single;
    for (auto* list : {&finite, &infinite, &kept}) list->resize(single);
    for (auto* list : {&united, &order, &reordered, &permutation, &merge}) list->resize(twice);
    heights.resize(twice);
}

void order_by_height(const double* y, const std::int32_t* united, std::int32_t* order, std::int32_t m, PeakWork& work) {
    if (m <= 0) {
        return;
    }
    for (std::int32_t k = 0; k < m; ++k) {
        // The height takes two lookups: order gives a 1-based index into united, and united gives
        // a 1-based sample position.
        work.heights[k] = y[united[order[k] - 1] - 1];
    }
    internal::sort_index_descending(work.heights.data(), m, work.permutation.data(), work.merge.data());
    for (std::int32_t k = 0; k < m; ++k) {
        // The permutation is 1-based and keeps ties in their relative order. The result is
        // gathered into reordered and copied back, because it cannot be permuted in place.
        work.reordered[k] = order[work.permutation[k] - 1];
    }
    std::copy(work.reordered.begin(), work.reordered.begin() + m, order);
}

std::int32_t ordered_peaks(const double* y, std::int32_t n, PeakWork& work) {
    work.reserve(n);
    std::int32_t n_finite = 0;
    std::int32_t n_infinite = 0;
    std::int32_t n_inflections = 0;
    // The inflection points are not needed here; the merge buffer holds them.
    getAllPeaksCodegen(y, n, work.finite.data(), &n_finite, work.infinite.data(), &n_infinite, work.merge.data(),
                       &n_inflections);
    std::int32_t n_kept = 0;
    removeSmallPeaks(y, work.finite.data(), n_finite, work.kept.data(), &n_kept);
    // The union runs before the last loop overwrites kept, so it reads the filtered finite peaks
    // and joins the +Inf positions to them. No maps are requested, so all four map pointers are
    // null.
    const std::int32_t p = union_positions(work.kept.data(), n_kept, work.infinite.data(), n_infinite,
                                           work.united.data(), nullptr, nullptr, nullptr, nullptr);
    std::int32_t n_order = 0;
    findPeaksSeparatedByMoreThanMinPeakDistance(p, work.order.data(), &n_order);
    order_by_height(y, work.united.data(), work.order.data(), n_order, work);
    // The count is bounded by n, the room that kept has for the output positions.
    n_order = std::min(n_order, n);
    for (std::int32_t k = 0; k < n_order; ++k) {
        work.kept[k] = work.united[work.order[k] - 1];
    }
    return n_order;
}

}  // namespace peak_core

void do_vectors(const array<std::int32_t, 1>& a, const array<std::int32_t, 1>& b, array<std::int32_t, 1>& c,
                array<std::int32_t, 1>& ia, array<std::int32_t, 1>& ib) {
    const std::int32_t na = a.size(0);
    const std::int32_t nb = b.size(0);
    c.set_size(na + nb);
    ia.set_size(na);
    ib.set_size(nb);
    std::int32_t nia = 0;
    std::int32_t nib = 0;
    // c, ia and ib are first sized for the case of no common values, and the returned counts then
    // trim them.
    const std::int32_t nc =
        peak_core::union_positions(a.data(), na, b.data(), nb, c.data(), ia.data(), &nia, ib.data(), &nib);
    c.set_size(nc);
    ia.set_size(nia);
    ib.set_size(nib);
}

void findPeaksSeparatedByMoreThanMinPeakDistance(std::int32_t n, std::int32_t* idx, std::int32_t* idx_size) {
    const std::int32_t count = std::max<std::int32_t>(n, 0);
    for (std::int32_t k = 0; k < count; ++k) {
        idx[k] = k + 1;
    }
    *idx_size = count;
}

void orderPeaks(const array<double, 1>& y, const array<std::int32_t, 1>& iPk, array<std::int32_t, 1>& idx) {
    const std::int32_t m = idx.size(0);
    peak_core::PeakWork work;
    // A local work object reserved for m gives the heights, permutation, merge and reordered
    // buffers room for m entries.
    work.reserve(m);
    peak_core::order_by_height(y.data(), iPk.data(), idx.data(), m, work);
}

}  // namespace numeric::coder
