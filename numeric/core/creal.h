// Complex double of the numeric code: real part, then imaginary part.
#pragma once

struct creal_T {
    double re;
    double im;
};
