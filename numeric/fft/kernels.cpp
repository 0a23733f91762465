// Radix-2 butterflies and the small helpers the transforms share.
#include "numeric/fft/kernels.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numeric/fft/fft.h"

namespace numeric::coder::internal::kernels {

namespace {

// A complex value as one pair of lanes; lane-wise arithmetic rounds each
// part on its own, exactly as the scalar operations do.
using Lanes = double __attribute__((vector_size(16)));

inline Lanes load(const creal_T& v) { return Lanes{v.re, v.im}; }
inline void store(creal_T& v, Lanes l) { v = {l[0], l[1]}; }

// lo, hi = lo + hi, lo - hi.
inline void butterfly(Lanes& lo, Lanes& hi) {
    const Lanes t = hi;
    hi = lo - t;
    lo = lo + t;
}

// Twiddle factor wr + i*wi as the two lane pairs its product reads,
// (wr, wr) and (-wi, wi), laid out before the stages so that the
// butterflies load them without rearranging.
struct TwiddleLanes {
    Lanes c;
    Lanes s;
};

// lo, hi = lo + w*hi, lo - w*hi with w = w[j], the product formed as
// (wr*re - wi*im, wi*re + wr*im); the subtraction is the addition of the
// negated product, which IEEE arithmetic makes identical.
inline void butterfly(Lanes& lo, Lanes& hi, const TwiddleLanes* w, std::int64_t j) {
    const Lanes swapped = {hi[1], hi[0]};
    const Lanes t = w[j].c * hi + w[j].s * swapped;
    hi = lo - t;
    lo = lo + t;
}

constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        for (int bit = 0; bit < 8; ++bit) r |= ((v >> bit) & 1u) << (7 - bit);
        table[v] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

// y[i] = value(bit_reversed(i, n)) for every i < n. Taken in blocks of
// kSide x kSide entries, so that the reads and the writes both run in
// sequences of kSide neighbouring entries instead of jumping through all of
// memory: entry i = (h, m, l), with h and l of kBits bits each, takes the
// source (reversed l, reversed m, reversed h).
template <typename Value>
void gather_bit_reversed(creal_T* y, int n, Value value) {
    constexpr int kBits = 4;
    constexpr int kSide = 1 << kBits;
    if (n < kSide * kSide) {
        for (int i = 0; i < n; ++i) y[i] = value(bit_reversed(i, n));
        return;
    }
    const int rowShift = std::countr_zero(static_cast<std::uint32_t>(n)) - kBits;
    const int middles = n >> (2 * kBits);
    std::array<int, kSide> reversed{};
    for (int l = 0; l < kSide; ++l) reversed[l] = bit_reversed(l, kSide);
    creal_T block[kSide][kSide];
    for (int m = 0; m < middles; ++m) {
        const int source = bit_reversed(m, middles) << kBits;
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) block[r][c] = value((r << rowShift) | source | c);
        }
        for (int h = 0; h < kSide; ++h) {
            creal_T* out = y + ((h << rowShift) | (m << kBits));
            const int c = reversed[h];
            for (int l = 0; l < kSide; ++l) out[l] = block[reversed[l]][c];
        }
    }
}

}  // namespace

Path default_path() {
    static const Path path = [] {
        const char* chosen = std::getenv("NUMERIC_FFT_PATH");
        if (chosen != nullptr && std::strcmp(chosen, "baseline") == 0) return Path::baseline;
        return __builtin_cpu_supports("avx2") ? Path::wide : Path::baseline;
    }();
    return path;
}

std::vector<Path> available_paths() {
    if (__builtin_cpu_supports("avx2")) return {Path::baseline, Path::wide};
    return {Path::baseline};
}

bool is_power_of_two(long long n) { return n >= 1 && n <= (1LL << 30) && (n & (n - 1)) == 0; }

long long twiddle_entries_needed(int n, int stride) {
    // The stages read entries 1 ... n/2 - 1; below 4 points none at all.
    return n >= 4 ? (static_cast<long long>(n) / 2 - 1) * stride + 1 : 0;
}

int bit_reversed(int i, int n) {
    if (n <= 1) return 0;
    const auto v = static_cast<std::uint32_t>(i);
    const std::uint32_t r = static_cast<std::uint32_t>(kReversedBytes[v & 0xffu]) << 24 |
                            static_cast<std::uint32_t>(kReversedBytes[(v >> 8) & 0xffu]) << 16 |
                            static_cast<std::uint32_t>(kReversedBytes[(v >> 16) & 0xffu]) << 8 |
                            static_cast<std::uint32_t>(kReversedBytes[v >> 24]);
    return static_cast<int>(r >> (32 - std::countr_zero(static_cast<std::uint32_t>(n))));
}

void radix2_transform(const creal_T* x, int count, int n, const Twiddles& w, creal_T* y) {
    // Entry i of y takes x at the bit reversal of i (the reversal is its own
    // inverse), zero past the input.
    gather_bit_reversed(y, n, [x, count](int source) { return source < count ? x[source] : creal_T{0.0, 0.0}; });
    radix2_stages(y, n, w);
}

void radix2_stages(creal_T* y, int n, const Twiddles& tables) {
    if (tables.path == Path::wide && n >= 4) {
        radix2_stages_wide(y, n, tables);
        return;
    }
    // The stages read twiddles 1 ... n/2 - 1, and none below 4 points (where
    // the tables may be empty).
    // They are laid out in memory the thread keeps at the largest size it
    // needed.
    const std::size_t entries = n >= 4 ? static_cast<std::size_t>(n / 2) : 0;
    thread_local std::vector<TwiddleLanes> lanes;
    if (lanes.size() < entries) lanes.resize(entries);
    for (std::size_t j = 0; j < entries; ++j) {
        const double wr = tables.cos[j * tables.stride];
        const double wi = tables.sin[j * tables.stride];
        lanes[j] = {Lanes{wr, wr}, Lanes{-wi, wi}};
    }
    const TwiddleLanes* w = lanes.data();
    for (int i = 0; i + 1 < n; i += 2) {
        Lanes lo = load(y[i]);
        Lanes hi = load(y[i + 1]);
        butterfly(lo, hi);
        store(y[i], lo);
        store(y[i + 1], hi);
    }
    // Stage s combines pairs (t, t + span) within blocks of 2*span entries,
    // with twiddle entry k*t (t = 0 without a multiplication). Each butterfly
    // reads and writes only its own pair, so any order within a stage gives
    // the same values; two stages at a time keep four entries in registers.
    // 64-bit counters: the block size doubles once past the largest length.
    std::int64_t k = (n / 2) / 2;
    std::int64_t span = 2;
    while (k > 1) {
        const std::int64_t k2 = k / 2;
        const std::int64_t block = 4 * span;
        for (std::int64_t b = 0; b < n; b += block) {
            creal_T* p0 = y + b;
            creal_T* p1 = p0 + span;
            creal_T* p2 = p1 + span;
            creal_T* p3 = p2 + span;
            for (std::int64_t t = 0; t < span; ++t) {
                Lanes a0 = load(p0[t]);
                Lanes a1 = load(p1[t]);
                Lanes a2 = load(p2[t]);
                Lanes a3 = load(p3[t]);
                if (t == 0) {
                    butterfly(a0, a1);
                    butterfly(a2, a3);
                    butterfly(a0, a2);
                } else {
                    butterfly(a0, a1, w, k * t);
                    butterfly(a2, a3, w, k * t);
                    butterfly(a0, a2, w, k2 * t);
                }
                butterfly(a1, a3, w, k2 * (t + span));
                store(p0[t], a0);
                store(p1[t], a1);
                store(p2[t], a2);
                store(p3[t], a3);
            }
        }
        k = k2 / 2;
        span *= 4;
    }
    if (k == 1) {
        creal_T* lo = y;
        creal_T* hi = y + span;
        Lanes a = load(lo[0]);
        Lanes b = load(hi[0]);
        butterfly(a, b);
        store(lo[0], a);
        store(hi[0], b);
        for (std::int64_t t = 1; t < span; ++t) {
            a = load(lo[t]);
            b = load(hi[t]);
            butterfly(a, b, w, t);
            store(lo[t], a);
            store(hi[t], b);
        }
    }
}

Pairing pair_samples(int count, int n) {
    int used = count;
    bool tail = false;
    if (count % 2 != 0) {
        if (count >= n) {
            used = n;
        } else {
            used = count - 1;
            tail = true;
        }
    }
    if (used > n) used = n;
    return {used / 2, tail};
}

void gather_sample_pairs(const double* x, int count, int n, creal_T* z) {
    const Pairing pairing = pair_samples(count, n);
    gather_bit_reversed(z, n / 2, [x, pairing](int p) {
        if (p < pairing.pairs) return creal_T{x[2 * p], x[2 * p + 1]};
        if (pairing.tail && p == pairing.pairs) return creal_T{x[2 * p], 0.0};
        return creal_T{0.0, 0.0};
    });
}

std::vector<creal_T> chirp_spectrum(const creal_T* chirp, int chirpCount, int n, const Twiddles& forward) {
    std::vector<creal_T> spectrum(static_cast<std::size_t>(n));
    radix2_transform(chirp, chirpCount, n, forward, spectrum.data());
    return spectrum;
}

const creal_T* chirp_convolution(const creal_T* a, int count, const creal_T* chirpSpectrum, int n,
                                 const Twiddles& forward, const Twiddles& inverse, creal_T* work) {
    creal_T* spectrum = work;
    creal_T* result = work + n;
    radix2_transform(a, count, n, forward, spectrum);
    // The products are formed straight in the bit-reversed order the inverse
    // stages start from.
    gather_bit_reversed(result, n,
                        [spectrum, chirpSpectrum](int j) { return multiply(spectrum[j], chirpSpectrum[j]); });
    radix2_stages(result, n, inverse);
    scale_by_reciprocal(result, n);
    return result;
}

bool bluestein_sizes_fit(int n, int convLength) {
    return n >= 1 && n <= kMaxTransformLength && is_power_of_two(convLength) && convLength >= 2LL * n - 1;
}

void scale_by_reciprocal(creal_T* y, int n) {
    if (n <= 1) return;
    const double s = 1.0 / static_cast<double>(n);
    for (int i = 0; i < n; ++i) {
        y[i].re *= s;
        y[i].im *= s;
    }
}

}  // namespace numeric::coder::internal::kernels
