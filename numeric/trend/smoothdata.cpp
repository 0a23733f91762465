// The trailing moving mean and the local quadratic smoother: a forward-only
// scan of the window bounds, then one small least-squares fit per sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/filtering/filtering.h"
#include "numeric/stats/blocked_sum.h"
#include "numeric/stats/math_helpers.h"
#include "numeric/trend/smoothing.h"

namespace numeric::coder {

void vmovfun(const array<double, 2>& x, std::int32_t nOut, array<double, 2>& y) {
    const std::int32_t n = x.size(1);
    y.set_size(1, n);
    for (double& v : y) v = 0.0;
    const std::int32_t count = std::min(nOut, n);
    const double* v = x.data();
    for (std::int32_t k = 0; k < count; ++k) {
        // The sample and up to five before it: k = 2 averages v[0 .. 2] over 3, k = 7 averages v[2
        // .. 7] over 6.
        const std::int32_t first = std::max(0, k - 5);
        const std::int32_t length = k - first + 1;
        y[k] = blocked_sum(length, [v, first](std::int32_t i) { return v[first + i]; }) / static_cast<double>(length);
    }
}

void smoothing_windows(const array<double, 1>& tau, double w, array<std::int32_t, 1>& lo, array<std::int32_t, 1>& hi) {
    const std::int32_t n = tau.size(0);
    lo.set_size(n);
    hi.set_size(n);
    const double half = w / 2.0;
    // 1-based bounds and times, as the scan is stated.
    auto t = [&tau](std::int32_t i) { return tau[i - 1]; };
    // low and high never move back as k grows, so the whole scan is linear in n.
    std::int32_t low = 1;
    std::int32_t high = 1;
    for (std::int32_t k = 1; k <= n; ++k) {
        if (high != n) {
            double r = t(k);
            while (low < k && t(low) < r - half) ++low;
            std::int32_t j = 0;
            // For tau = 1 .. 10 and w = 4 the first p with tau_p - 2 > 1 is 4, so the window is
            // centred on tau_3 and grows to high = 4, giving samples 1 .. 4.
            if (k == 1) {
                j = n;
                for (std::int32_t p = 2; p <= n; ++p) {
                    if (t(p) - half > t(1)) {
                        r = t(p - 1);
                        j = p - 1;
                        break;
                    }
                }
            } else if (low > 1) {
                j = k;
            }
            if (j != 0) {
                high = std::max(high, j);
                while (high < n && t(high + 1) < r + half) ++high;
            }
        }
        lo[k - 1] = low;
        hi[k - 1] = high;
    }
}

void localRegressionKernel(const array<double, 1>& x, const array<double, 1>& tau, std::int32_t k, std::int32_t lo,
                           std::int32_t hi, unsigned char anyNaN, array<double, 1>& y, const unsigned char* missing) {
    // Work arrays kept per thread: a window holds thousands of samples and
    // every sample of a series refits one.
    struct Work {
        std::vector<std::int32_t> counting;
        array<double, 2> A, Q, R, Qt, X;
    };
    // Each OpenMP thread gets its own work arrays, so concurrent fits share no buffer.
    thread_local Work work;
    const std::int32_t m = hi - lo + 1;
    std::vector<std::int32_t>& counting = work.counting;
    counting.clear();
    for (std::int32_t j = lo; j <= hi; ++j) {
        if (!anyNaN || !missing[j - 1]) counting.push_back(j);
    }
    const std::int32_t count = static_cast<std::int32_t>(counting.size());
    if (count == 0) {
        y[k - 1] = rtNaN;
        return;
    }
    // One present sample fits a constant, two a line, three or more a quadratic.
    const std::int32_t c = std::min(count, 3);
    array<double, 2>& A = work.A;
    // A keeps m rows when samples are skipped; the rows past count stay 0 and add nothing to the
    // least squares.
    A.set_size(m, 3);
    for (double& a : A) a = 0.0;
    for (std::int32_t row = 0; row < count; ++row) {
        // Powers of the offset from tau_k make the fitted value at tau_k the constant coefficient,
        // so only row 0 of the solution is used.
        const double d = tau[counting[row] - 1] - tau[k - 1];
        for (std::int32_t col = 0; col < c; ++col) A(row, col) = rt_powd_snf(d, static_cast<double>(col));
    }
    array<double, 2>& Q = work.Q;
    array<double, 2>& R = work.R;
    qr(A, Q, R);
    const std::int32_t rows = R.size(0);
    // Columns past c are zero, so their diagonal in R is set to 1 to keep the triangular solve
    // finite; the entries above it are zero and row 0 of X is unchanged.
    for (std::int32_t col = c; col < std::min(rows, 3); ++col) R(col, col) = 1.0;
    array<double, 2>& Qt = work.Qt;
    Qt.set_size(rows, m);
    for (std::int32_t i = 0; i < m; ++i) {
        for (std::int32_t j = 0; j < rows; ++j) Qt(j, i) = Q(i, j);
    }
    const int R_size[2] = {rows, 3};
    array<double, 2>& X = work.X;
    mldivide(R.data(), R_size, Qt, X);
    double value = 0.0;
    for (std::int32_t row = 0; row < count; ++row) value += X(0, row) * x[counting[row] - 1];
    y[k - 1] = value;
}

void smoothdata(const array<double, 1>& x, const array<double, 1>& t, array<double, 2>& y) {
    const std::int32_t n = x.size(0);
    y.set_size(n, 1);
    if (n == 0) return;
    if (t.size(0) != 0 && t.size(0) != n) {
        for (double& v : y) v = rtNaN;
        return;
    }
    const double w = chooseWindowSize(x, t);
    if (n == 1) {
        y[0] = x[0];
        return;
    }
    array<double, 1> tau;
    tau.set_size(n);
    for (std::int32_t i = 0; i < n; ++i) tau[i] = t.size(0) == 0 ? static_cast<double>(i + 1) : t[i];
    std::vector<unsigned char> missing(static_cast<std::size_t>(n));
    unsigned char anyNaN = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        missing[static_cast<std::size_t>(i)] = std::isnan(x[i]) ? 1 : 0;
        anyNaN |= missing[static_cast<std::size_t>(i)];
    }
    array<std::int32_t, 1> lo;
    array<std::int32_t, 1> hi;
    smoothing_windows(tau, w, lo, hi);
    array<double, 1> smoothed;
    smoothed.set_size(n);
    // Each sample's fit runs whole in one thread, so the bits do not depend
    // on the thread count; short series stay on the calling thread.
#pragma omp parallel for schedule(dynamic, 32) if (n >= 2048)
    for (std::int32_t k = 1; k <= n; ++k) {
        // Each iteration writes only smoothed[k - 1] and reads shared inputs, so iterations can
        // run in any order.
        localRegressionKernel(x, tau, k, lo[k - 1], hi[k - 1], anyNaN, smoothed, missing.data());
    }
    std::copy(smoothed.begin(), smoothed.end(), y.begin());
}

}  // namespace numeric::coder
