
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/fft/numeric/fft/bluestein.cpp" "CMakeFiles/numeric.dir/numeric/fft/bluestein.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/bluestein.cpp.o.d"
  "/work/wt/fft/numeric/fft/half_length_bluestein.cpp" "CMakeFiles/numeric.dir/numeric/fft/half_length_bluestein.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/half_length_bluestein.cpp.o.d"
  "/work/wt/fft/numeric/fft/half_length_radix2.cpp" "CMakeFiles/numeric.dir/numeric/fft/half_length_radix2.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/half_length_radix2.cpp.o.d"
  "/work/wt/fft/numeric/fft/hilbert.cpp" "CMakeFiles/numeric.dir/numeric/fft/hilbert.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/hilbert.cpp.o.d"
  "/work/wt/fft/numeric/fft/kernels.cpp" "CMakeFiles/numeric.dir/numeric/fft/kernels.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/kernels.cpp.o.d"
  "/work/wt/fft/numeric/fft/plan.cpp" "CMakeFiles/numeric.dir/numeric/fft/plan.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/plan.cpp.o.d"
  "/work/wt/fft/numeric/fft/radix2.cpp" "CMakeFiles/numeric.dir/numeric/fft/radix2.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/radix2.cpp.o.d"
  "/work/wt/fft/numeric/fft/transform.cpp" "CMakeFiles/numeric.dir/numeric/fft/transform.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/transform.cpp.o.d"
  "/work/wt/fft/numeric/fft/transform_plan.cpp" "CMakeFiles/numeric.dir/numeric/fft/transform_plan.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/fft/transform_plan.cpp.o.d"
  "/work/wt/fft/numeric/spectral/bessel_i0.cpp" "CMakeFiles/numeric.dir/numeric/spectral/bessel_i0.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/spectral/bessel_i0.cpp.o.d"
  "/work/wt/fft/numeric/spectral/gammaln.cpp" "CMakeFiles/numeric.dir/numeric/spectral/gammaln.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/spectral/gammaln.cpp.o.d"
  "/work/wt/fft/numeric/spectral/hann_window.cpp" "CMakeFiles/numeric.dir/numeric/spectral/hann_window.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/spectral/hann_window.cpp.o.d"
  "/work/wt/fft/numeric/spectral/kaiser_window.cpp" "CMakeFiles/numeric.dir/numeric/spectral/kaiser_window.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/spectral/kaiser_window.cpp.o.d"
  "/work/wt/fft/numeric/spectral/tukey_window.cpp" "CMakeFiles/numeric.dir/numeric/spectral/tukey_window.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/spectral/tukey_window.cpp.o.d"
  "/work/wt/fft/numeric/stats/colon.cpp" "CMakeFiles/numeric.dir/numeric/stats/colon.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/colon.cpp.o.d"
  "/work/wt/fft/numeric/stats/complex_order.cpp" "CMakeFiles/numeric.dir/numeric/stats/complex_order.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/complex_order.cpp.o.d"
  "/work/wt/fft/numeric/stats/extrema.cpp" "CMakeFiles/numeric.dir/numeric/stats/extrema.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/extrema.cpp.o.d"
  "/work/wt/fft/numeric/stats/find_diff.cpp" "CMakeFiles/numeric.dir/numeric/stats/find_diff.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/find_diff.cpp.o.d"
  "/work/wt/fft/numeric/stats/math_helpers.cpp" "CMakeFiles/numeric.dir/numeric/stats/math_helpers.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/math_helpers.cpp.o.d"
  "/work/wt/fft/numeric/stats/sorting.cpp" "CMakeFiles/numeric.dir/numeric/stats/sorting.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/sorting.cpp.o.d"
  "/work/wt/fft/numeric/stats/statistics.cpp" "CMakeFiles/numeric.dir/numeric/stats/statistics.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/statistics.cpp.o.d"
  "/work/wt/fft/numeric/stats/sums.cpp" "CMakeFiles/numeric.dir/numeric/stats/sums.cpp.o" "gcc" "CMakeFiles/numeric.dir/numeric/stats/sums.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
