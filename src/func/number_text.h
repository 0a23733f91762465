// The text of a floating value in the logs, the notifications and the
// statements: as many significant digits as it takes to read the same value
// back (9 for a float, 17 for a double), in the shorter of the fixed and the
// exponent forms ("0.100000001", "1.00000001e-07", "50"), with a decimal
// point whatever the locale; "nan", "infinity" and "-infinity" for the
// values that are no numbers. The service has written its values so from
// the start.
#pragma once

#include <string>

std::string number_text(float value);
std::string number_text(double value);
