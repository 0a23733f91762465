// The mixed-radix transform: self-sorting (Stockham) stages, each a set of
// radix-r butterflies whose outputs are multiplied by their twiddles, the
// values moving between the caller's array and the work memory, so that
// the bins come out in natural order without a reordering pass.
#include "numeric/fft/mixed_radix_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numeric/fft/fft.h"
#include "numeric/fft/kernels.h"
#include "numeric/fft/mixed_radix_stages.h"
#include "numeric/fft/shared_plans.h"

namespace numeric::coder::internal {

namespace {

constexpr double kPi = 3.141592653589793238462643383279502884;

// e^(-2 pi i k / n) for 0 <= k < n.
creal_T root(long long k, long long n) {
    const double angle = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(n);
    return {std::cos(angle), -std::sin(angle)};
}

// The factors of n in the order the stages take them: its power of two 2^e
// as eights, where e leaves 1 over two fours in place of one eight and the
// two (e >= 4) and where it leaves 2 a four; then threes, fives and the
// other primes ascending.
std::vector<int> radices_of(int n) {
    std::vector<int> radices;
    int rest = n;
    int twos = 0;
    while (rest % 2 == 0) {
        ++twos;
        rest /= 2;
    }
    const int fours = twos % 3 == 1 && twos >= 4 ? 2 : twos % 3 == 2 ? 1 : 0;
    const int eights = (twos - 2 * fours) / 3;
    radices.insert(radices.end(), static_cast<std::size_t>(eights), 8);
    radices.insert(radices.end(), static_cast<std::size_t>(fours), 4);
    if (twos - 3 * eights - 2 * fours == 1) radices.push_back(2);
    for (int p = 3; static_cast<long long>(p) * p <= rest; ++p) {
        while (rest % p == 0) {
            radices.push_back(p);
            rest /= p;
        }
    }
    if (rest > 1) radices.push_back(rest);
    return radices;
}

// The cost of a transform of n points, in units of a radix-4 stage over n
// points, where n has no prime factor above 5 (else 0): each stage one pass
// through memory and its butterflies, a radix-5 stage about twice a
// radix-4 one as measured.
double smooth_cost(long long n) {
    double per_point = 0.0;
    long long rest = n;
    while (rest % 4 == 0) {
        rest /= 4;
        per_point += 1.0;
    }
    const struct {
        long long radix;
        double cost;
    } stages[] = {{2, 0.8}, {3, 1.1}, {5, 2.0}};
    for (const auto& stage : stages) {
        while (rest % stage.radix == 0) {
            rest /= stage.radix;
            per_point += stage.cost;
        }
    }
    return rest == 1 ? static_cast<double>(n) * (per_point + 0.5) : 0.0;
}

// A stage of a prime radix r above kLargestDirectRadix: each butterfly's r
// values gathered, transformed on the prime's plan, scattered with their
// twiddles. scratch holds r + mixed_radix_work_entries(prime) entries.
void stage_prime(const MixedRadixPlan& prime, const creal_T* in, creal_T* out, int m, int s, const creal_T* tw,
                 creal_T* scratch) {
    const int r = prime.length;
    creal_T* g = scratch;
    creal_T* work = scratch + r;
    for (int p = 0; p < m; ++p) {
        const creal_T* w = tw + static_cast<std::ptrdiff_t>(r - 1) * p;
        for (int q = 0; q < s; ++q) {
            for (int t = 0; t < r; ++t) g[t] = in[q + s * (p + t * m)];
            mixed_radix_transform(prime, g, g, work);
            creal_T* o = out + q + s * (r * p);
            o[0] = g[0];
            for (int u = 1; u < r; ++u) o[s * u] = kernels::multiply(g[u], w[u - 1]);
        }
    }
}

void bluestein(const MixedRadixPlan& plan, const creal_T* x, creal_T* y, creal_T* work) {
    const int n = plan.length;
    const int m = plan.inner->length;
    creal_T* a = work;
    for (int k = 0; k < n; ++k) a[k] = kernels::multiply(x[k], plan.chirp[k]);
    std::fill(a + n, a + m, creal_T{0.0, 0.0});
    mixed_radix_transform(*plan.inner, a, a, work + m);
    // The inverse transform as the conjugate of the forward transform of the
    // conjugate; the kernel carries the division by m.
    for (int k = 0; k < m; ++k) {
        const creal_T v = a[k];
        const creal_T product{v.re * plan.kernel[k].re - v.im * plan.kernel[k].im,
                              v.re * plan.kernel[k].im + v.im * plan.kernel[k].re};
        a[k] = {product.re, -product.im};
    }
    mixed_radix_transform(*plan.inner, a, a, work + m);
    for (int k = 0; k < n; ++k) y[k] = kernels::multiply(creal_T{a[k].re, -a[k].im}, plan.chirp[k]);
}

}  // namespace

int smooth_length(long long needed) {
    // For each power of three and of five, the least power of two that
    // brings it to the length needed: the candidates. Of those up to a
    // quarter above the smallest, the cheapest.
    const long long target = std::max(needed, 1LL);
    std::vector<long long> candidates;
    for (long long fives = 1; fives < 2 * target; fives *= 5) {
        for (long long threes = fives; threes < 2 * target; threes *= 3) {
            long long m = threes;
            while (m < target) m *= 2;
            candidates.push_back(m);
        }
    }
    const long long first = *std::min_element(candidates.begin(), candidates.end());
    long long best = first;
    for (long long m : candidates) {
        if (m <= first + first / 4 && smooth_cost(m) < smooth_cost(best)) best = m;
    }
    return best > INT32_MAX ? 0 : static_cast<int>(best);
}

MixedRadixPlan make_mixed_radix_plan(int n) {
    MixedRadixPlan plan;
    plan.length = n;
    plan.radices = radices_of(n);
    if (n > kLargestDirectRadix && plan.radices.size() == 1) {
        // A prime too large for a direct stage: Bluestein's convolution on a
        // length the stages take.
        plan.radices.clear();
        const int m = smooth_length(2LL * n - 1);
        plan.inner = cached_mixed_radix_plan(m);
        plan.chirp.resize(static_cast<std::size_t>(n));
        const long long twice = 2LL * n;
        for (long long k = 0; k < n; ++k) {
            const long long r = (k * k) % twice;
            const double angle = kPi * static_cast<double>(r) / static_cast<double>(n);
            plan.chirp[k] = {std::cos(angle), -std::sin(angle)};
        }
        std::vector<creal_T> kernel(static_cast<std::size_t>(m), creal_T{0.0, 0.0});
        const double scale = 1.0 / static_cast<double>(m);
        for (int k = 0; k < n; ++k) {
            const creal_T c{plan.chirp[k].re * scale, -plan.chirp[k].im * scale};
            kernel[k] = c;
            if (k > 0) kernel[m - k] = c;
        }
        std::vector<creal_T> work(mixed_radix_work_entries(*plan.inner));
        mixed_radix_transform(*plan.inner, kernel.data(), kernel.data(), work.data());
        plan.kernel = std::move(kernel);
        return plan;
    }
    int len = n;
    for (int r : plan.radices) {
        const int m = len / r;
        std::vector<creal_T> tw(static_cast<std::size_t>(m) * (r - 1));
        for (int p = 0; p < m; ++p) {
            for (int u = 1; u < r; ++u) tw[static_cast<std::size_t>(p) * (r - 1) + u - 1] = root(1LL * p * u, len);
        }
        plan.twiddles.push_back(std::move(tw));
        std::vector<double> c;
        std::vector<double> sn;
        if (r > 5 && r % 2 != 0 && r <= kLargestDirectRadix) {
            for (int k = 0; k < r; ++k) {
                const double angle = 2.0 * kPi * k / r;
                c.push_back(std::cos(angle));
                sn.push_back(std::sin(angle));
            }
        }
        plan.rootsCos.push_back(std::move(c));
        plan.rootsSin.push_back(std::move(sn));
        plan.primes.push_back(r > kLargestDirectRadix ? cached_mixed_radix_plan(r) : nullptr);
        len = m;
    }
    return plan;
}

std::size_t mixed_radix_plan_bytes(const MixedRadixPlan& plan) {
    std::size_t bytes = sizeof(MixedRadixPlan) + (plan.chirp.size() + plan.kernel.size()) * sizeof(creal_T);
    for (const auto& tw : plan.twiddles) bytes += tw.size() * sizeof(creal_T);
    for (const auto& c : plan.rootsCos) bytes += 2 * c.size() * sizeof(double);
    return bytes;
}

std::size_t mixed_radix_scratch_entries(const MixedRadixPlan& plan) {
    std::size_t prime = 0;
    for (const auto& p : plan.primes) {
        if (p != nullptr) prime = std::max(prime, static_cast<std::size_t>(p->length) + mixed_radix_work_entries(*p));
    }
    return prime;
}

std::size_t mixed_radix_work_entries(const MixedRadixPlan& plan) {
    if (plan.inner != nullptr) {
        return static_cast<std::size_t>(plan.inner->length) + mixed_radix_work_entries(*plan.inner);
    }
    // Two arrays the stages pass the values through, and behind them what a
    // prime stage's butterflies need.
    return 2 * static_cast<std::size_t>(plan.length) + mixed_radix_scratch_entries(plan);
}

void mixed_radix_transform(const MixedRadixPlan& plan, const creal_T* x, creal_T* y, creal_T* work) {
    if (plan.inner != nullptr) {
        bluestein(plan, x, y, work);
        return;
    }
    if (plan.radices.empty()) {
        y[0] = x[0];
        return;
    }
    creal_T* const arrays[2] = {work, work + plan.length};
    mixed_radix_stages(plan, static_cast<int>(plan.radices.size()), x, y, arrays,
                       work + 2 * static_cast<std::ptrdiff_t>(plan.length));
}

Stage last_stage(const MixedRadixPlan& plan) {
    const std::size_t i = plan.radices.size() - 1;
    const int r = plan.radices[i];
    return Stage{r, 1, plan.length / r, plan.twiddles[i].data(), plan.rootsCos[i].data(), plan.rootsSin[i].data()};
}

void mixed_radix_stages(const MixedRadixPlan& plan, int stages, const creal_T* x, creal_T* y, creal_T* const spare[2],
                        creal_T* scratch) {
    // The last stage writes y; the ones before it alternate between the
    // first spare array and y, counted back from the last, except that the
    // first never writes over its own input (x in y's or the first array's
    // place): it takes the second.
    const bool wide = kernels::default_path() == kernels::Path::wide;
    const int count = stages;
    const creal_T* from = x;
    int len = plan.length;
    int s = 1;
    for (int i = 0; i < count; ++i) {
        const int r = plan.radices[i];
        const int m = len / r;
        creal_T* to = (count - 1 - i) % 2 == 0 ? y : spare[0];
        if (to == x) to = spare[1];
        const creal_T* tw = plan.twiddles[i].data();
        if (plan.primes[i] != nullptr) {
            stage_prime(*plan.primes[i], from, to, m, s, tw, scratch);
        } else {
            const Stage stage{r, m, s, tw, plan.rootsCos[i].data(), plan.rootsSin[i].data()};
            if (wide) {
                run_stage_wide(stage, from, to);
            } else {
                run_stage(stage, from, to, 0, m, 0, s);
            }
        }
        from = to;
        s *= r;
        len = m;
    }
    if (from != y) std::copy(from, from + plan.length, y);
}

std::shared_ptr<const MixedRadixPlan> cached_mixed_radix_plan(int n) {
    const PlanKey key{PlanKey::Kind::mixed_radix, n, 0, 0.0, 0};
    return shared_plan_of<MixedRadixPlan>(key, [n](unsigned) {
        auto plan = std::make_shared<const MixedRadixPlan>(make_mixed_radix_plan(n));
        return MadePlan{plan, mixed_radix_plan_bytes(*plan)};
    });
}

std::shared_ptr<const RealMixedRadixPlan> cached_real_mixed_radix_plan(int n) {
    const PlanKey key{PlanKey::Kind::real_mixed_radix, n, 0, 0.0, 0};
    return shared_plan_of<RealMixedRadixPlan>(key, [n](unsigned) {
        auto plan = std::make_shared<RealMixedRadixPlan>();
        plan->length = n;
        const bool even = n % 2 == 0;
        plan->complex = cached_mixed_radix_plan(even ? n / 2 : n);
        if (even) {
            plan->recombination.resize(static_cast<std::size_t>(n / 2) + 1);
            for (int k = 0; k <= n / 2; ++k) {
                const creal_T w = root(k, n);
                plan->recombination[k] = {w.im, -w.re};
            }
        }
        const std::size_t bytes = sizeof(RealMixedRadixPlan) + plan->recombination.size() * sizeof(creal_T);
        return MadePlan{std::shared_ptr<const RealMixedRadixPlan>(plan), bytes};
    });
}

}  // namespace numeric::coder::internal
