#pragma once

#include <optional>

#include "calc/StandardMethods.h"
#include "calc/Water.h"

// A second model of a water beside Standard Methods' free ions: calcium
// also held in the pairs CaHCO3+, CaCO3(aq), CaOH+ and CaSO4(aq), as
// PHREEQC's wateq4f.dat has them, on calc/'s own K1, K2, Ks of calcite, Kw
// and Davies A. The pairs soak up carbonate and buffer the water, so a
// hard water's pH after a dose, at another temperature, its saturation
// index and its CCPP come out as PHREEQC gives them. Values in, values out.
namespace calc {

namespace ionPairs {

// The pairs taken into account: all of them for Model::IonPairs, none for
// Model::StandardMethods, where the model is the Standard Methods
// carbonate system to rounding. CaSO4(aq) counts only where sulfate is
// known.
struct Pairs
{
    bool calciumBicarbonate = true;
    bool calciumCarbonate = true;
    bool calciumHydroxide = true;
    bool calciumSulfate = true;
};
inline constexpr Pairs NoPairs{false, false, false, false};
constexpr Pairs pairsOf(Model model)
{
    return model == Model::IonPairs ? Pairs{} : NoPairs;
}

// The constants of the pairs, gypsum and hypochlorous acid at a
// temperature in °C, as log K (calc/PairCoefficients.h).
struct Constants
{
    double logCalciumBicarbonate; // Ca++ + HCO3- = CaHCO3+
    double logCalciumCarbonate;   // Ca++ + CO3-- = CaCO3(aq)
    double logCalciumHydroxide;   // Ca++ + H2O = CaOH+ + H+
    double logCalciumSulfate;     // Ca++ + SO4-- = CaSO4(aq)
    double logGypsum;             // solubility product of gypsum
    double pKaHypochlorous;       // HOCl = H+ + OCl-
};
Constants constantsAt(double celsius);

// Everything the model needs at one temperature and ionic strength: the
// Standard Methods conditions (K1', K2', Kw', Ks', pfm) and the pairs'
// constants in concentrations, with the activity coefficients of the
// Davies equation worked in (neutral species 1). A pair switched off has 0.
struct Conditions
{
    standardMethods::Conditions carbonate;
    Constants constants;
    double calciumBicarbonate; // [CaHCO3+] = this [Ca++][HCO3-]
    double calciumCarbonate;   // [CaCO3] = this [Ca++][CO3--]
    double calciumHydroxide;   // [CaOH+] = this [Ca++]/[H+]
    double calciumSulfate;     // [CaSO4] = this [Ca++][SO4--]
    double gypsum;             // [Ca++][SO4--] at gypsum's saturation
    double hypochlorous;       // Ka' = [H+][OCl-]/[HOCl]
};
Conditions conditionsAt(const standardMethods::Conditions &conditions, double celsius,
                        Pairs pairs = {});
// At a temperature in °C and dissolved solids in mg/L (I = 2.5e-5 TDS).
Conditions conditionsAt(double celsius, double tds, Pairs pairs = {});

// What the water holds, in mol/L (alkalinity in eq/L).
struct Totals
{
    double calcium = 0;    // Ca_T
    double alkalinity = 0; // M-alkalinity
    double carbonate = 0;  // C_T: CO2, HCO3-, CO3-- and the two carbonate pairs
    double sulfate = 0;    // S_T: 0 where it is not known
    double chlorine = 0;   // free chlorine, HOCl + OCl-
};

// Every species of a water at its pH, mol/L.
struct Species
{
    double pH;
    double hydrogen;
    double hydroxide;
    double carbonDioxide; // H2CO3*
    double bicarbonate;
    double carbonate;
    double calcium; // free Ca++
    double calciumBicarbonate;
    double calciumCarbonate;
    double calciumHydroxide;
    double sulfate; // free SO4--
    double calciumSulfate;
    double hypochlorite;
};
double calciumTotal(const Species &species);
double carbonateTotal(const Species &species);
// HCO3- + 2 CO3-- + CaHCO3+ + 2 CaCO3 + CaOH+ + OH- - H+ + OCl-, eq/L.
double alkalinityOf(const Species &species);

// The species of a sample at its measured pH, from its calcium, alkalinity,
// sulfate and chlorine (totals.carbonate is not read): C_T follows. None
// where the alkalinity leaves no bicarbonate at this pH.
std::optional<Species> sampleSpecies(const Conditions &conditions, double pH, const Totals &totals);
// The species at a pH from the totals' C_T (their alkalinity is not read).
Species speciesAt(const Conditions &conditions, double pH, const Totals &totals);
// The pH of a closed water from its totals, solved from `guess` (a pH, or
// NaN), and its species. Never fails: for any totals >= 0 and finite
// alkalinity the charge balance has one root, and the search finds it.
Species closedSpecies(const Conditions &conditions, const Totals &totals, double guess);
// The same open to the air: [H2CO3*] held at `dissolvedCo2` mol/L, C_T
// follows (totals.carbonate is not read).
Species openSpecies(const Conditions &conditions, const Totals &totals, double dissolvedCo2,
                    double guess);

// SI (pairs) = log(a(Ca++) a(CO3--)) - log Ks of calcite.
double saturationIndex(const Conditions &conditions, const Species &species);
// The same for gypsum, from the free ions; NaN where sulfate is not known.
double gypsumSaturationIndex(const Conditions &conditions, const Species &species);

// The water once it has deposited or dissolved calcite to SI (pairs) = 0,
// closed, at its ionic strength: CCPP (pairs) in mg/L as CaCO3, deposited
// above 0, and the pH it reaches.
struct Equilibrium
{
    double ccpp;
    double pH;
};
Equilibrium calciteEquilibrium(const Conditions &conditions, const Totals &totals,
                               const Species &start);

// The model on calc's water: its totals, sulfate 0 where not known.
Totals totalsOf(const Contents &contents);
Conditions conditionsOf(const Water &water, Pairs pairs = {});

// The functions of calc/Water.h with the pairs, which those call for a
// water of Model::IonPairs: a water is the same value, its C_T and pH
// those of this model, its model IonPairs. Refused where the Standard
// Methods ones are, but that a sample's bicarbonate is the pairs'
// (Bicarbonate where its alkalinity leaves none at its pH).
WaterResult sampleWater(const Measurements &sample);
WaterResult withContents(const Water &water, const Contents &contents);
WaterResult atTemperature(const Water &water, double celsius);
WaterResult inAir(const Water &water, double microatmospheres = AirCo2);
// A closed water at the temperature and conditions `water` has, of other
// contents, its pH solved from `guess`.
WaterResult solvedAt(const Water &water, const Contents &contents, double guess);

// The readings of the model, or the reason there are none: the values NaN.
struct Readings
{
    static constexpr double NoValue = ClassicReadings::NoValue;

    standardMethods::Refusal refusal = standardMethods::Refusal::None;
    double saturationIndex = NoValue;       // SI (pairs)
    double ccpp = NoValue;                  // CCPP (pairs), mg/L as CaCO3
    double equilibriumPh = NoValue;         // the pH after it
    double gypsumSaturationIndex = NoValue; // SI gypsum (pairs), NaN without sulfate

    bool ok() const { return refusal == standardMethods::Refusal::None; }
};
Readings readingsOf(const Water &water,
                    standardMethods::Extent extent = standardMethods::Extent::All);

} // namespace ionPairs
} // namespace calc
