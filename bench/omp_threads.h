// Runs the benchmark body on a given number of OpenMP threads and restores
// the previous count when it goes out of scope.
#pragma once

#include <omp.h>

class OmpThreads {
public:
    explicit OmpThreads(int n) : previous_(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~OmpThreads() { omp_set_num_threads(previous_); }
    OmpThreads(const OmpThreads&) = delete;
    OmpThreads& operator=(const OmpThreads&) = delete;

private:
    int previous_;
};
