// How one evaluation computes its Fourier transforms and its zoom-DFT
// grids. The direct sum forms every phase of every grid value with its own
// cos/sin call, to the last bit as the stored values of a plant were
// computed; the chirp-z transform gives the same values on the same grid up
// to rounding at the cost of a few transforms per grid. The default
// transforms (radix 2, else Bluestein's convolution) are fixed to the last
// bit; the mixed-radix ones give the same values up to rounding for any
// length of small factors.
//
// The context travels with the call: a module builds it once from its
// packet's settings, and every routine between the module and the
// transforms takes it as a const reference and hands it on without looking
// inside. Only the dispatch reads it: the transforms' (numeric/fft/
// transform_choice.cpp and the chirp-z convolution, numeric/fft/chirp_z.cpp)
// and the zoom-DFT grids' (numeric/conditioning/zoom_dft.h). So a new way to
// compute a transform is a value here, its case there and its tests; two
// calls with different contexts may run at once on any threads.
#pragma once

#include <cstdint>

namespace numeric {

class TransformContext {
public:
    // How a zoom-DFT grid is computed.
    enum class Grids : std::uint8_t { direct_sums, chirp_z };
    // Which Fourier transform forms a spectrum, an analytic signal or a
    // chirp-z convolution.
    enum class Transforms : std::uint8_t { standard, mixed_radix };

    // Direct sums and the default transforms: every bit as stored.
    constexpr TransformContext() = default;
    constexpr TransformContext(Grids grids, Transforms transforms) : grids_(grids), transforms_(transforms) {}

    // The context of a packet's zoom_method setting: chirp-z grids for
    // exactly 2, chirp-z grids and mixed-radix transforms for exactly 3, the
    // default for any other value (0, the caller's "no setting", and 1
    // included).
    static constexpr TransformContext of_zoom_method(double setting) {
        if (setting == 2.0) return {Grids::chirp_z, Transforms::standard};
        if (setting == 3.0) return {Grids::chirp_z, Transforms::mixed_radix};
        return {};
    }

    // For the dispatch alone.
    constexpr Grids grids() const { return grids_; }
    constexpr Transforms transforms() const { return transforms_; }

    friend constexpr bool operator==(const TransformContext&, const TransformContext&) = default;

private:
    Grids grids_ = Grids::direct_sums;
    Transforms transforms_ = Transforms::standard;
};

}  // namespace numeric
