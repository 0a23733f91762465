// Zoom DFT and vibration signal conditioning: every public routine of the
// subsystem.
#pragma once

#include "numeric/conditioning/zoom_dft.h"
