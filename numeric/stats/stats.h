#pragma once

#include "numeric/common.h"
