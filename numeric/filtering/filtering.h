// Filtering, least-squares FIR design, detrending, integration, splines and
// the dense linear algebra under them. Every routine is a pure function of
// its arguments: no state, no exceptions; what cannot be computed comes out
// as NaN, infinity, zero or an empty result.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/common.h"
#include "numeric/filtering/fir_tables.h"

namespace numeric {

// a := b - a element by element; an operand of length 1 is broadcast. Two
// lengths that differ with neither of them 1 leave a empty.
void minus(::coder::array<double, 1>& a, const ::coder::array<double, 1>& b);

namespace coder {

// ---------------------------------------------------------------- FIR --
// Direct-form FIR filters with real taps on rows of 1 x n samples: zero
// initial state, output as long as the input (the first n samples of the
// convolution). Long rows (n >= 2 * taps) are summed tap by tap, short rows
// sample by sample; the order of the additions is part of the result. Input
// and output may be the same array.

// Fixed 501-tap tables (fir_tables.h), real rows; on 60 Hz mains each
// table's twin (fir_tables::mains_taps).
void b_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void c_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void d_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void e_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void f_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void g_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void l_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
// Fixed 301-tap tables, real rows: the band-pass `filter` and the four
// band-stops, likewise.
void filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void h_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void i_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void j_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
void k_filter(const array<double, 2>& x, array<double, 2>& y, Mains mains = Mains::hz50);
// Fixed 301-tap tables, complex rows (tables other than the real ones of
// the same names).
void b_filter(const array<creal_T, 2>& x, array<creal_T, 2>& y);
void filter(const array<creal_T, 2>& x, array<creal_T, 2>& y);
// Taps passed in: 301 taps on a complex row, 501 taps on a real row.
void filter(const double b[301], const array<creal_T, 2>& x, array<creal_T, 2>& y);
void filter(const double b[501], const array<double, 2>& x, array<double, 2>& y);
// Taps with their size pair {1, nb} on a complex row; nb <= 0 gives zeros.
void filter(const double* b, const int b_size[2], const array<creal_T, 2>& x, array<creal_T, 2>& y);
// Fixed-size form: 301 taps over 4396 samples, tap by tap, straight into y
// (which must not overlap x).
inline constexpr std::int32_t fixed_filter_length = 4396;
void filter(const double b[301], const double x[4396], double y[4396]);

// ----------------------------------------------------- FIR design ------
// Desired amplitudes at the band edges of the least-squares designs.
inline constexpr signed char firls_band_pass[6] = {0, 0, 1, 1, 0, 0};
inline constexpr signed char firls_band_stop[6] = {1, 1, 0, 0, 1, 1};
inline constexpr signed char firls_low_pass[4] = {1, 1, 0, 0};

// Least-squares linear-phase FIR of even `order` with unit weight in the
// bands (edge pairs, fractions of the Nyquist frequency) and none in the
// gaps between them. Writes order + 1 symmetric taps and the size pair
// {1, order + 1} and returns true. Edges above 1 or below 0 are refused:
// the result is false, the size pair {1, 0} and the order + 1 taps zero.
bool firls(const double* edges, std::int32_t edge_count, const signed char* amplitudes, std::int32_t order,
           double* taps, int taps_size[2]);

// S(i, j) = m_i + m_j, D(i, j) = m_i - m_j and Q = 0, each n x n.
void initMatrices(const double* m, std::int32_t n, array<double, 2>& S, array<double, 2>& D, array<double, 2>& Q);

// ------------------------------------------------------- solvers -------
// LU with partial pivoting: solves the leading n x n block of A, with
// n = min(rows(A), cols(A), b_length), in place in b[0 .. n-1].
void mldivide(const array<double, 2>& A, double* b, std::int32_t b_length);
// A (column-major m x 3 values, A_size = {m, 3}) \ B (m x k): Y is 3 x k.
// m = 3 solves by unrolled LU, any other m by pivoted QR (basic
// least-squares solution).
void mldivide(const double* A, const int A_size[2], const array<double, 2>& B, array<double, 2>& Y);

// Economy QR without pivoting of an m x n matrix: Q is m x k and R is k x n
// (upper trapezoidal) with k = min(m, n). A is left unchanged.
void qr(const array<double, 2>& A, array<double, 2>& Q, array<double, 2>& R);

// ------------------------------------------- detrending, integration ---
namespace internal {
// How the numerical rank of a pivoted QR factor is decided. The first three
// rules count the leading diagonal entries with |R(i, i)| above |R(0, 0)|
// times the rule's factor; the fourth counts every diagonal entry that is
// not exactly zero (NaN included), with no tolerance. The rules stay
// distinct.
enum class RankRule : std::uint8_t {
    size_scaled,          // 10 eps * max(m, p), unbounded
    capped_size_scaled,   // min(2^-26, 10 eps * max(m, p)): the zt410_2 line fit
    fixed_three_columns,  // 30 eps: the m x 3 solve
    nonzero_diagonal,     // no tolerance: the cubic trend fit
};
}  // namespace internal

// Removes the least-squares straight line over the sample index from x in
// place. `rank_rule` selects the rank tolerance of the line fit.
void detrend(array<double, 1>& x, internal::RankRule rank_rule = internal::RankRule::size_scaled);
// y := x minus its least-squares cubic over the sample index (1 x n rows).
void detrend(const array<double, 2>& x, array<double, 2>& y);
// y := x minus its least-squares line in the abscissa max((t - bp) / t_last, 0).
void CPPDetrend(const array<double, 1>& x, double bp, const array<double, 1>& t, array<double, 1>& y,
                internal::RankRule rank_rule);

// Cumulative trapezoid integral of y over the abscissae x: z_0 = 0. An empty
// x means unit steps; steps past the last given abscissa are NaN.
void cumtrapz(const array<double, 2>& x, const array<double, 1>& y, array<double, 1>& z);

// ------------------------------------------------------- splines -------
// Piecewise polynomial: breaks is 1 x (L + 1), coefs is L x k with the
// highest power first in the local variable x - breaks[j].
struct c_struct_T {
    array<double, 2> breaks;
    array<double, 2> coefs;
};

// Interpolating spline through (x, y): not-a-knot ends when y has n values,
// the given end slopes when it has n + 2 (first and last). Fewer than two
// points or another length of y give an empty pp form.
void spline(const array<double, 2>& x, const array<double, 1>& y, array<double, 2>& breaks, array<double, 2>& coefs);
// Value of the pp form at every point; a form with no piece (or coefs not
// matching its breaks) gives an empty result.
void ppval(const c_struct_T* pp, const array<double, 1>& x, array<double, 1>& v);

namespace internal {

// Basic least-squares solution Y (p = cols(A) entries) of A * Y ~ B by
// Householder QR with column pivoting; rank = the numerical rank of A.
// Entries beyond the rank are 0. B shorter than rows(A) gives NaN.
void qrsolve(const array<double, 2>& A, const array<double, 1>& B, double* Y, int* rank,
             RankRule rank_rule = RankRule::size_scaled);

// The factors qrsolve forms of its matrix A (F, the Householder vectors
// below its diagonal and R on and above it; tau; the pivots) with the
// numerical rank: formed once, they give qrsolve's bits for any number of
// right-hand sides of rows(A) entries.
struct PivotedQr {
    array<double, 2> F;
    std::vector<double> tau;
    std::vector<int> jpvt;
    std::int32_t rank = 0;
};
PivotedQr pivoted_qr(array<double, 2> A, RankRule rank_rule);
// The basic solution y (cols(A) entries) for b (rows(A) entries).
void solve_basic(const PivotedQr& qr, const double* b, double* y);

namespace blas {
// Euclidean norm of x[start-1 .. start+n-2] (1-based start), scaled so that
// nothing overflows or underflows.
double xnrm2(std::int32_t n, const array<double, 2>& x, std::int32_t start);
double xnrm2(std::int32_t n, const array<double, 1>& x);
// A-block (m x n at astart, leading dimension lda) += alpha * x * y',
// x = A[xstart-1 .. xstart+m-2].
void xgerc(std::int32_t m, std::int32_t n, double alpha, std::int32_t xstart, const double* y, array<double, 2>& A,
           std::int32_t astart, std::int32_t lda);
}  // namespace blas

namespace reflapack {
// Householder reflector of order n mapping (alpha, x) onto (beta, 0): alpha
// becomes beta, x the stored part of v; returns tau.
double xzlarfg(std::int32_t n, double* alpha, array<double, 2>& x, std::int32_t start);
// C-block := (I - tau v v') * C-block; v starts at vstart (its first entry
// must hold 1 during the call); work holds at least n doubles.
void xzlarf(std::int32_t m, std::int32_t n, std::int32_t vstart, double tau, array<double, 2>& C, std::int32_t cstart,
            std::int32_t ldc, double* work);
// QR with column pivoting of the m x cols(A) matrix A in place; jpvt must
// hold 1 .. cols(A) on entry; tau receives min(m, cols(A)) factors.
void qrpf(array<double, 2>& A, std::int32_t m, double* tau, int* jpvt);
}  // namespace reflapack

namespace lapack {
// Pivoted QR of A in place: tau_size = min(m, n), tau zeroed and filled,
// jpvt = 1 .. n permuted.
void xgeqp3(array<double, 2>& A, double* tau, int* tau_size, int* jpvt);
}  // namespace lapack

}  // namespace internal
}  // namespace coder
}  // namespace numeric
