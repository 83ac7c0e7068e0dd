#include "calc/Formulas.h"

#include "calc/Coefficients.h"
#include "runtime/Log.h"

using runtime::Log;

namespace calc::formula {

namespace {

constexpr double LogBase = coefficient(Coefficient::LogBase);

// Base-10 logarithms are always the natural logarithm divided by ln(10):
// that division, not std::log10, decides the last bit of every result.
// Log rounds correctly, so ln(10) is one double on every machine, taken
// once.
const double LnBase = Log(LogBase);

} // namespace

double termA(double tds)
{
    const double lnTds = Log(tds);
    return ((lnTds / LnBase) - coefficient(Coefficient::TdsOffset))
           / coefficient(Coefficient::TdsDivisor);
}

double termB(double celsius)
{
    const double y = celsius + coefficient(Coefficient::KelvinOffset);
    const double lnY = Log(y);
    return (lnY / LnBase) * coefficient(Coefficient::TemperatureFactor)
           + coefficient(Coefficient::TemperatureOffset);
}

double termC(double hardness)
{
    const double lnCa = Log(hardness);
    return lnCa / LnBase - coefficient(Coefficient::CalciumOffset);
}

double termD(double alkalinity)
{
    const double lnAlk = Log(alkalinity);
    return lnAlk / LnBase;
}

double saturationPh(double a, double b, double c, double d)
{
    return ((coefficient(Coefficient::SaturationOffset) + a) + b) - (c + d);
}

double equilibriumPh(double alkalinity)
{
    const double lnAlk = Log(alkalinity);
    return (lnAlk / LnBase) * coefficient(Coefficient::EquilibriumSlope)
           + coefficient(Coefficient::EquilibriumOffset);
}

// Twice pHs is pHs + pHs, exact in floating point.
double ryznar(double pHs, double pH)
{
    return (pHs + pHs) - pH;
}

double langelier(double pH, double pHs)
{
    return pH - pHs;
}

double puckorius(double pHs, double pHeq)
{
    return (pHs + pHs) - pHeq;
}

} // namespace calc::formula
