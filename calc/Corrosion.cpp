#include "calc/Corrosion.h"

#include <cmath>
#include <numbers>

#include "calc/Coefficients.h"

namespace calc::corrosion {

namespace {

using C = IonCoefficient;

} // namespace

double gypsumLogKsp(double celsius)
{
    const double t = celsius + coefficient(SmCoefficient::KelvinZero);
    return coefficient(C::GypsumConstant) - coefficient(C::GypsumReciprocal) / t
           - coefficient(C::GypsumLog) * std::log10(t);
}

std::optional<Readings> readingsOf(const Water &water)
{
    const Contents &c = water.contents;
    if (!known(c.chloride) || !known(c.sulfate))
        return std::nullopt;
    const standardMethods::ConcentrationConstants &k = water.conditions.k;
    const double pfm = water.conditions.pfm;
    // [H+] as the rest of the model takes it, a concentration.
    const double h = std::exp((pfm - water.pH) * std::numbers::ln10);
    const double k1h = k.K1 * h;
    const double k1k2 = k.K1 * k.K2;
    const double carbonateEquivalents = c.carbonate * (k1h + 2.0 * k1k2) / (h * h + k1h + k1k2);

    Readings readings{};
    readings.larsonSkold = (c.chloride + 2.0 * c.sulfate) / carbonateEquivalents;
    if (c.sulfate > 0)
        readings.csmr = c.chloride * coefficient(C::ChlorideGramsPerMole)
                        / (c.sulfate * coefficient(C::SulfateGramsPerMole));
    const double calcium = c.calcium / coefficient(SmCoefficient::CalciumMgPerMole);
    // The two divalent ions' coefficients together: 10^-8pfm.
    readings.gypsumSaturationIndex
        = std::log10(calcium) + std::log10(c.sulfate) - 8.0 * pfm - gypsumLogKsp(water.celsius);
    return readings;
}

} // namespace calc::corrosion
