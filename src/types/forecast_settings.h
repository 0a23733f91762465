// How the remaining life of a packet's values is forecast: the module
// settings the adapters read for the trend job, which runs below them.
#pragma once

#include <cstdint>

struct ForecastSettings {
    // 2: the degradation forecast; 3: the life forecast; 1 or 0 (no
    // setting): the cubic forecast of the trend module. Any other value is
    // logged and read as 1.
    double method = 0.0;
    // The typical life of the equipment in days; 0: none.
    double typical_days = 0.0;
    // Days in service at the value's first stored sample.
    double service_days = 0.0;
    // The plant gives the drive's speed (a constant shaft speed or a shaft
    // speed range): its packets form one operating regime.
    bool speed_given = false;
    // The life forecast's Weibull shape of the equipment's lives and the
    // quantile of the remaining life it stores; 0: not given (the
    // forecast's defaults).
    double life_shape = 0.0;
    double life_quantile = 0.0;

    bool operator==(const ForecastSettings&) const = default;
};
