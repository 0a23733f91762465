// Current-signature bearing bands: the outer-ring, inner-ring, cage and
// ball defect frequencies of the motor's bearing at a rotor frequency of
// 25 Hz (30 Hz on 60 Hz mains), and the current's amplitude at each of them.
#pragma once

#include <cstdint>

#include "numeric/common.h"

namespace calc_modul_7Q_full_ns {

struct DefectFrequencies {
    double bpfo;
    double bpfi;
    double ftf;
    double bsf;
};

// Pitch diameter D, ball diameter d, n rolling elements, contact angle phi;
// bsf is the ball-spin frequency.
DefectFrequencies defect_frequencies(double D, double d, double n, double phi,
                                     numeric::Mains mains = numeric::Mains::hz50);

// Largest envelope-spectrum amplitude at the points strictly within five
// spectrum steps of f (NaN values skipped, the first of equals); NaN when no
// point lies there or the spectrum has fewer than two points.
double envelope_band_amplitude(const coder::array<double, 1>& es, const coder::array<double, 1>& F, double f);

// Modulus of the strongest value (complex ordering, first of equals) of the
// zoom DFT of z over f - 1 ... f + 1 Hz by 0.01 Hz, N samples of interval dt.
double zoom_band_amplitude(const coder::array<creal_T, 2>& z, double dt, double f, double N,
                           const numeric::TransformContext& context);

// The amplitudes of the band method "mode_bpf_envspectrum" (envelope
// spectrum of x at the record's rate fs, amperes) or "mode_bpf_filter_cor"
// (zoom DFT of the analytic signal, amperes times samples); the ball's is
// the larger of its bands at the ball-spin frequency and at twice it.
// `context` chooses how the zoom-DFT bands and transforms are computed.
void bearing_bands(const coder::array<double, 2>& x, double N, const char* band_method,
                   const std::int32_t band_method_size[2], double D, double d, double n, double phi, double fs,
                   double* amp_bpfo, double* amp_bpfi, double* amp_ftf, double* amp_bsf,
                   numeric::Mains mains = numeric::Mains::hz50, const numeric::TransformContext& context = {});

// Records of 500 Hz and of 10,000 Hz.
void mcsa_bpfio(const coder::array<double, 2>& x, double N, const char* band_method,
                const std::int32_t band_method_size[2], double D, double d, double n, double phi, double* amp_bpfo,
                double* amp_bpfi, double* amp_ftf, double* amp_bsf, numeric::Mains mains = numeric::Mains::hz50,
                const numeric::TransformContext& context = {});
void b_mcsa_bpfio(const coder::array<double, 2>& x, double N, const char* band_method,
                  const std::int32_t band_method_size[2], double D, double d, double n, double phi, double* amp_bpfo,
                  double* amp_bpfi, double* amp_ftf, double* amp_bsf, numeric::Mains mains = numeric::Mains::hz50,
                  const numeric::TransformContext& context = {});

}  // namespace calc_modul_7Q_full_ns
