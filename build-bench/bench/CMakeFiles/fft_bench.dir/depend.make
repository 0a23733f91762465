# Empty dependencies file for fft_bench.
# This may be replaced when dependencies are built.
