// The mixed-radix transform: self-sorting (Stockham) stages, each a set of
// radix-r butterflies whose outputs are multiplied by their twiddles, the
// values moving between the caller's array and the work memory, so that
// the bins come out in natural order without a reordering pass.
#include "numeric/fft/mixed_radix_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numeric/fft/fft.h"
#include "numeric/fft/shared_plans.h"

namespace numeric::coder::internal {

namespace {

// A complex value as one pair of lanes: additions, subtractions and
// multiplications lane by lane.
using Lanes = double __attribute__((vector_size(16)));

inline Lanes load(const creal_T& v) { return Lanes{v.re, v.im}; }
inline void store(creal_T& v, Lanes l) { v = {l[0], l[1]}; }
inline Lanes swapped(Lanes v) { return Lanes{v[1], v[0]}; }

// v * w.
inline Lanes times(Lanes v, const creal_T& w) { return Lanes{w.re, w.re} * v + Lanes{-w.im, w.im} * swapped(v); }

// v * (-i) and v * (+i).
inline Lanes times_minus_i(Lanes v) { return swapped(v) * Lanes{1.0, -1.0}; }
inline Lanes times_i(Lanes v) { return swapped(v) * Lanes{-1.0, 1.0}; }

constexpr double kPi = 3.141592653589793238462643383279502884;

// e^(-2 pi i k / n) for 0 <= k < n.
creal_T root(long long k, long long n) {
    const double angle = 2.0 * kPi * static_cast<double>(k) / static_cast<double>(n);
    return {std::cos(angle), -std::sin(angle)};
}

// The prime factors of n in the order the stages take them: fours, then a
// two, threes, fives and the rest ascending.
std::vector<int> radices_of(int n) {
    std::vector<int> radices;
    int rest = n;
    while (rest % 4 == 0) {
        radices.push_back(4);
        rest /= 4;
    }
    for (int p = 2; static_cast<long long>(p) * p <= rest; ++p) {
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

// Radix-r butterflies of one stage: sub-length len = r * m, stride s.
// a_t = in[q + s (p + t m)], b_u = sum_t a_t e^(-2 pi i t u / r),
// out[q + s (r p + u)] = b_u * twiddle(p, u).
void stage2(const creal_T* in, creal_T* out, int m, int s, const creal_T* tw) {
    for (int p = 0; p < m; ++p) {
        const creal_T w1 = tw[p];
        for (int q = 0; q < s; ++q) {
            const Lanes a0 = load(in[q + s * p]);
            const Lanes a1 = load(in[q + s * (p + m)]);
            store(out[q + s * (2 * p)], a0 + a1);
            store(out[q + s * (2 * p + 1)], times(a0 - a1, w1));
        }
    }
}

void stage4(const creal_T* in, creal_T* out, int m, int s, const creal_T* tw) {
    for (int p = 0; p < m; ++p) {
        const creal_T w1 = tw[3 * p];
        const creal_T w2 = tw[3 * p + 1];
        const creal_T w3 = tw[3 * p + 2];
        for (int q = 0; q < s; ++q) {
            const Lanes a0 = load(in[q + s * p]);
            const Lanes a1 = load(in[q + s * (p + m)]);
            const Lanes a2 = load(in[q + s * (p + 2 * m)]);
            const Lanes a3 = load(in[q + s * (p + 3 * m)]);
            const Lanes t0 = a0 + a2;
            const Lanes t1 = a0 - a2;
            const Lanes t2 = a1 + a3;
            const Lanes t3 = times_minus_i(a1 - a3);
            creal_T* o = out + q + s * (4 * p);
            store(o[0], t0 + t2);
            store(o[s], times(t1 + t3, w1));
            store(o[2 * s], times(t0 - t2, w2));
            store(o[3 * s], times(t1 - t3, w3));
        }
    }
}

void stage3(const creal_T* in, creal_T* out, int m, int s, const creal_T* tw) {
    const double half = -0.5;
    const double sine = std::sin(2.0 * kPi / 3.0);
    for (int p = 0; p < m; ++p) {
        const creal_T w1 = tw[2 * p];
        const creal_T w2 = tw[2 * p + 1];
        for (int q = 0; q < s; ++q) {
            const Lanes a0 = load(in[q + s * p]);
            const Lanes a1 = load(in[q + s * (p + m)]);
            const Lanes a2 = load(in[q + s * (p + 2 * m)]);
            const Lanes t1 = a1 + a2;
            const Lanes t2 = a0 + Lanes{half, half} * t1;
            const Lanes t3 = times_minus_i(Lanes{sine, sine} * (a1 - a2));
            creal_T* o = out + q + s * (3 * p);
            store(o[0], a0 + t1);
            store(o[s], times(t2 + t3, w1));
            store(o[2 * s], times(t2 - t3, w2));
        }
    }
}

void stage5(const creal_T* in, creal_T* out, int m, int s, const creal_T* tw) {
    const Lanes c1 = Lanes{1.0, 1.0} * std::cos(2.0 * kPi / 5.0);
    const Lanes c2 = Lanes{1.0, 1.0} * std::cos(4.0 * kPi / 5.0);
    const Lanes s1 = Lanes{1.0, 1.0} * std::sin(2.0 * kPi / 5.0);
    const Lanes s2 = Lanes{1.0, 1.0} * std::sin(4.0 * kPi / 5.0);
    for (int p = 0; p < m; ++p) {
        const creal_T* w = tw + 4 * p;
        for (int q = 0; q < s; ++q) {
            const Lanes a0 = load(in[q + s * p]);
            const Lanes a1 = load(in[q + s * (p + m)]);
            const Lanes a2 = load(in[q + s * (p + 2 * m)]);
            const Lanes a3 = load(in[q + s * (p + 3 * m)]);
            const Lanes a4 = load(in[q + s * (p + 4 * m)]);
            const Lanes t1 = a1 + a4;
            const Lanes t2 = a2 + a3;
            const Lanes t3 = a1 - a4;
            const Lanes t4 = a2 - a3;
            const Lanes r1 = a0 + c1 * t1 + c2 * t2;
            const Lanes r2 = a0 + c2 * t1 + c1 * t2;
            const Lanes i1 = times_minus_i(s1 * t3 + s2 * t4);
            const Lanes i2 = times_minus_i(s2 * t3 - s1 * t4);
            creal_T* o = out + q + s * (5 * p);
            store(o[0], a0 + t1 + t2);
            store(o[s], times(r1 + i1, w[0]));
            store(o[2 * s], times(r2 + i2, w[1]));
            store(o[3 * s], times(r2 - i2, w[2]));
            store(o[4 * s], times(r1 - i1, w[3]));
        }
    }
}

// An odd prime radix r by its pairs (t, r - t): b_u and b_(r-u) share the
// sums of a_t + a_(r-t) by cosines and of a_t - a_(r-t) by sines.
void stage_odd(const creal_T* in, creal_T* out, int r, int m, int s, const creal_T* tw, const double* c,
               const double* sn) {
    const int h = r / 2;
    Lanes sums[kLargestDirectRadix];
    Lanes differences[kLargestDirectRadix];
    for (int p = 0; p < m; ++p) {
        const creal_T* w = tw + static_cast<std::ptrdiff_t>(r - 1) * p;
        for (int q = 0; q < s; ++q) {
            const Lanes a0 = load(in[q + s * p]);
            Lanes total = a0;
            for (int t = 1; t <= h; ++t) {
                const Lanes lo = load(in[q + s * (p + t * m)]);
                const Lanes hi = load(in[q + s * (p + (r - t) * m)]);
                sums[t] = lo + hi;
                differences[t] = lo - hi;
                total = total + sums[t];
            }
            creal_T* o = out + q + s * (r * p);
            store(o[0], total);
            for (int u = 1; u <= h; ++u) {
                Lanes re = a0;
                Lanes im = Lanes{0.0, 0.0};
                for (int t = 1; t <= h; ++t) {
                    const int k = (t * u) % r;
                    re = re + Lanes{c[k], c[k]} * sums[t];
                    im = im + Lanes{sn[k], sn[k]} * differences[t];
                }
                const Lanes rotated = times_minus_i(im);
                store(o[s * u], times(re + rotated, w[u - 1]));
                store(o[s * (r - u)], times(re - rotated, w[r - u - 1]));
            }
        }
    }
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
            mixed_radix_transform(prime, g, work);
            creal_T* o = out + q + s * (r * p);
            o[0] = g[0];
            for (int u = 1; u < r; ++u) store(o[s * u], times(load(g[u]), w[u - 1]));
        }
    }
}

void bluestein(const MixedRadixPlan& plan, creal_T* x, creal_T* work) {
    const int n = plan.length;
    const int m = plan.inner->length;
    creal_T* a = work;
    for (int k = 0; k < n; ++k) store(a[k], times(load(x[k]), plan.chirp[k]));
    std::fill(a + n, a + m, creal_T{0.0, 0.0});
    mixed_radix_transform(*plan.inner, a, work + m);
    // The inverse transform as the conjugate of the forward transform of the
    // conjugate; the kernel carries the division by m.
    for (int k = 0; k < m; ++k) {
        const creal_T v = a[k];
        const creal_T product{v.re * plan.kernel[k].re - v.im * plan.kernel[k].im,
                              v.re * plan.kernel[k].im + v.im * plan.kernel[k].re};
        a[k] = {product.re, -product.im};
    }
    mixed_radix_transform(*plan.inner, a, work + m);
    for (int k = 0; k < n; ++k) store(x[k], times(Lanes{a[k].re, -a[k].im}, plan.chirp[k]));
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
        mixed_radix_transform(*plan.inner, kernel.data(), work.data());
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
        if (r > 5 && r <= kLargestDirectRadix) {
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

std::size_t mixed_radix_work_entries(const MixedRadixPlan& plan) {
    if (plan.inner != nullptr) {
        return static_cast<std::size_t>(plan.inner->length) + mixed_radix_work_entries(*plan.inner);
    }
    // The stages' second array, and behind it what a prime stage's
    // butterflies need.
    std::size_t prime = 0;
    for (const auto& p : plan.primes) {
        if (p != nullptr) prime = std::max(prime, static_cast<std::size_t>(p->length) + mixed_radix_work_entries(*p));
    }
    return static_cast<std::size_t>(plan.length) + prime;
}

void mixed_radix_transform(const MixedRadixPlan& plan, creal_T* x, creal_T* work) {
    if (plan.inner != nullptr) {
        bluestein(plan, x, work);
        return;
    }
    creal_T* in = x;
    creal_T* out = work;
    int len = plan.length;
    int s = 1;
    for (std::size_t i = 0; i < plan.radices.size(); ++i) {
        const int r = plan.radices[i];
        const int m = len / r;
        const creal_T* tw = plan.twiddles[i].data();
        switch (r) {
            case 2: stage2(in, out, m, s, tw); break;
            case 3: stage3(in, out, m, s, tw); break;
            case 4: stage4(in, out, m, s, tw); break;
            case 5: stage5(in, out, m, s, tw); break;
            default:
                if (plan.primes[i] != nullptr) {
                    stage_prime(*plan.primes[i], in, out, m, s, tw, work + plan.length);
                } else {
                    stage_odd(in, out, r, m, s, tw, plan.rootsCos[i].data(), plan.rootsSin[i].data());
                }
                break;
        }
        std::swap(in, out);
        s *= r;
        len = m;
    }
    if (in != x) std::copy(in, in + plan.length, x);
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
            for (int k = 0; k <= n / 2; ++k) plan->recombination[k] = root(k, n);
        }
        const std::size_t bytes = sizeof(RealMixedRadixPlan) + plan->recombination.size() * sizeof(creal_T);
        return MadePlan{std::shared_ptr<const RealMixedRadixPlan>(plan), bytes};
    });
}

}  // namespace numeric::coder::internal
