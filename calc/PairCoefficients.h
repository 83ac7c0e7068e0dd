#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "calc/Coefficients.h"

// The numbers of the ion-pair model (calc/IonPairs) beyond the Standard
// Methods table it builds on (K1, K2, the calcite Ks, Kw and the Davies A
// are that table's): the pairs' equilibrium constants, gypsum's solubility
// and hypochlorous acid's dissociation, each with where it comes from, so
// that a help page can print the table as it is computed. The values are
// written with their signs, as the sources write them.
namespace calc {

enum class PairCoefficient : std::size_t {
    // Ca++ + HCO3- = CaHCO3+: log K = a1 + a2 T + a3/T + a4 log T (T in K).
    CalciumBicarbonateA1,
    CalciumBicarbonateA2,
    CalciumBicarbonateA3,
    CalciumBicarbonateA4,
    // Ca++ + CO3-- = CaCO3(aq): the same form.
    CalciumCarbonateA1,
    CalciumCarbonateA2,
    CalciumCarbonateA3,
    CalciumCarbonateA4,
    // Ca++ + H2O = CaOH+ + H+: log K, the same at every temperature.
    CalciumHydroxideLogK,
    // Ca++ + SO4-- = CaSO4(aq): log K at 25 °C and the enthalpy of the
    // reaction, carried to T by van 't Hoff:
    //   log K = log K25 - dH (Tref - T) / (ln 10 R T Tref).
    CalciumSulfateLogK25,
    CalciumSulfateEnthalpy, // kJ/mol (1.65 kcal/mol)
    GasConstant,            // kJ/(mol K)
    ReferenceKelvin,        // Tref, 25 °C
    // Gypsum, CaSO4.2H2O = Ca++ + SO4-- + 2 H2O:
    // log Ks = a1 + a3/T + a4 log T.
    GypsumA1,
    GypsumA3,
    GypsumA4,
    // HOCl = H+ + OCl-: pKa = a/T - b + cT.
    HypochlorousReciprocal,
    HypochlorousConstant,
    HypochlorousLinear,
};

struct PairCoefficientEntry
{
    PairCoefficient id;
    std::string_view name;
    double value;
    std::string_view source;
};

namespace pairSources {
inline constexpr std::string_view Wateq4f
    = "PHREEQC's wateq4f.dat (Ball and Nordstrom 1991, WATEQ4F)";
inline constexpr std::string_view VantHoff
    = "PHREEQC's wateq4f.dat: log_k 2.3, delta_h 1.65 kcal, by van 't Hoff";
inline constexpr std::string_view Morris = "Morris (1966), J. Phys. Chem. 70, 3798";
} // namespace pairSources

// clang-format off
inline constexpr std::array PairCoefficients = {
    PairCoefficientEntry{PairCoefficient::CalciumBicarbonateA1, "CalciumBicarbonateA1", 1209.12, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumBicarbonateA2, "CalciumBicarbonateA2", 0.31294, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumBicarbonateA3, "CalciumBicarbonateA3", -34765.05, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumBicarbonateA4, "CalciumBicarbonateA4", -478.782, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumCarbonateA1, "CalciumCarbonateA1", -1228.732, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumCarbonateA2, "CalciumCarbonateA2", -0.299444, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumCarbonateA3, "CalciumCarbonateA3", 35512.75, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumCarbonateA4, "CalciumCarbonateA4", 485.818, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumHydroxideLogK, "CalciumHydroxideLogK", -12.78, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::CalciumSulfateLogK25, "CalciumSulfateLogK25", 2.3, pairSources::VantHoff},
    PairCoefficientEntry{PairCoefficient::CalciumSulfateEnthalpy, "CalciumSulfateEnthalpy", 6.9036, pairSources::VantHoff},
    PairCoefficientEntry{PairCoefficient::GasConstant, "GasConstant", 0.0083147, pairSources::VantHoff},
    PairCoefficientEntry{PairCoefficient::ReferenceKelvin, "ReferenceKelvin", 298.15, pairSources::VantHoff},
    PairCoefficientEntry{PairCoefficient::GypsumA1, "GypsumA1", 68.2401, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::GypsumA3, "GypsumA3", -3221.51, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::GypsumA4, "GypsumA4", -25.0627, pairSources::Wateq4f},
    PairCoefficientEntry{PairCoefficient::HypochlorousReciprocal, "HypochlorousReciprocal", 3000.0, pairSources::Morris},
    PairCoefficientEntry{PairCoefficient::HypochlorousConstant, "HypochlorousConstant", 10.0686, pairSources::Morris},
    PairCoefficientEntry{PairCoefficient::HypochlorousLinear, "HypochlorousLinear", 0.0253, pairSources::Morris},
};
// clang-format on
static_assert(rowsInOrder(PairCoefficients));

constexpr double coefficient(PairCoefficient id)
{
    return PairCoefficients[static_cast<std::size_t>(id)].value;
}

} // namespace calc
