#pragma once

#include <optional>
#include <string_view>

#include "calc/Water.h"

// What a water's chloride and sulfate say: the Larson-Skold index of
// steel, the chloride-to-sulfate mass ratio (CSMR) of lead solder and the
// saturation index of gypsum. No ion pairs, as in the rest of the model,
// and no gypsum comes down. Values in, values out.
namespace calc::corrosion {

// log Ksp of gypsum, CaSO4·2H2O, at a temperature in °C (calc/Coefficients).
double gypsumLogKsp(double celsius);

struct Readings
{
    // (Cl- + 2 SO4--) / (HCO3- + 2 CO3--), in equivalents, the bicarbonate
    // and carbonate from C_T at the water's pH: not the total alkalinity,
    // whose hydroxide (and hypochlorite) does not protect steel.
    double larsonSkold;
    // Cl- / SO4-- in mg/L as Cl and as SO4; none where the water holds no
    // sulfate, where the ratio has no value (CsmrUndefined says so).
    std::optional<double> csmr;
    // log(g2 [Ca++] g2 [SO4--]) - log Ksp, g2 the Davies coefficient of a
    // divalent ion as calcium's elsewhere; -infinity where the water holds
    // no sulfate.
    double gypsumSaturationIndex;
};

// The CSMR of a water without sulfate, in words.
inline constexpr std::string_view CsmrUndefined = "undefined: the water holds no sulfate";

// The three readings of a water, or none where its chloride or its sulfate
// is not known.
std::optional<Readings> readingsOf(const Water &water);

} // namespace calc::corrosion
