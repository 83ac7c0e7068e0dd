#pragma once

#include <array>
#include <string_view>

// The commercial solutions chemicals are bought as, at 20 °C: a dose of the
// pure chemical as a volume of product.
namespace calc::solutions {

struct Solution
{
    std::string_view formula; // of the chemical, as calc::dosing names it
    std::string_view name;    // "50 % NaOH"
    double massFraction;      // kg of the chemical per kg of product
    double density;           // kg/L of product
};

inline constexpr std::array Solutions = {
    Solution{"NaOH", "50 % NaOH", 0.50, 1.52},
    Solution{"H2SO4", "98 % H2SO4", 0.98, 1.84},
    Solution{"HCl", "33 % HCl", 0.33, 1.16},
};

// The solution a chemical is sold as, or nothing.
constexpr const Solution *solutionOf(std::string_view formula)
{
    for (const Solution &solution : Solutions)
        if (solution.formula == formula)
            return &solution;
    return nullptr;
}

// Dose in mg/L and flow in m³/h: kg of the pure chemical per day.
constexpr double kilogramsPerDay(double mgPerLitre, double cubicMetresPerHour)
{
    // mg/L is g/m³: g/h, times 24 h, over 1000 g/kg.
    return mgPerLitre * cubicMetresPerHour * 24.0 / 1000.0;
}

// The same as litres of product per hour.
constexpr double litresPerHour(const Solution &solution, double mgPerLitre,
                               double cubicMetresPerHour)
{
    const double pureKgPerHour = mgPerLitre * cubicMetresPerHour / 1000.0;
    return pureKgPerHour / solution.massFraction / solution.density;
}

} // namespace calc::solutions
