#pragma once

#include <vector>

#include "calc/Water.h"

// A water followed from 0 to 90 °C as a closed system: its contents stay,
// its pH is solved at each temperature. The series the chart draws and the
// report prints, worked out without a widget.
namespace treatment {

struct TemperaturePoint
{
    double celsius;
    double langelier; // NaN where the water has none there
    double saturationIndex;
    double ccpp;
};

inline constexpr double FirstCelsius = 0;
inline constexpr double LastCelsius = 90;
inline constexpr double CelsiusStep = 1;

std::vector<TemperaturePoint> overTemperature(const calc::Water &water);

} // namespace treatment
