#pragma once

#include <cmath>
#include <limits>
#include <string_view>

#include "calc/StandardMethods.h"

// A water as a closed carbonate system: what it holds (dissolved solids,
// calcium, alkalinity and total carbonate) fixes its pH at any temperature,
// so that the same water can be followed through a dose of a chemical or to
// another temperature. Values in, values out, with the Standard Methods
// constants of calc/StandardMethods.
namespace calc {

// The five measurements the main window asks for, in its units: degrees
// Celsius, pH, TDS in mg/L, calcium hardness and M-alkalinity as CaCO3 in
// mg/L.
struct Measurements
{
    double celsius;
    double pH;
    double tds;
    double calcium;
    double alkalinity;
};

// The classic results (pHs, pHeq, Ryznar, Langelier, Puckorius) of five
// measurements, as the main window computes them: each value written into
// its box as the window writes numbers and read back from there. When a
// step fails, as the window's would with an error, all are NaN.
struct ClassicReadings
{
    static constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

    double saturationPh = NoValue;
    double equilibriumPh = NoValue;
    double ryznar = NoValue;
    double langelier = NoValue;
    double puckorius = NoValue;

    bool ok() const { return !std::isnan(saturationPh); }
};
ClassicReadings classicReadings(const Measurements &measurements);

// What a closed water holds: what a dose changes and a change of
// temperature keeps. Calcium and alkalinity in the window's units, so that
// a water that nothing changed gives back its measurements to the bit.
struct Contents
{
    double tds;        // mg/L
    double calcium;    // calcium hardness, mg/L as CaCO3
    double alkalinity; // M-alkalinity, mg/L as CaCO3
    double carbonate;  // C_T, carbonic acid, bicarbonate and carbonate together, mol/L
};

// A water at a temperature: its contents, its pH, and the constants of its
// temperature and dissolved solids.
struct Water
{
    double celsius = ClassicReadings::NoValue;
    double pH = ClassicReadings::NoValue;
    Contents contents{};
    standardMethods::Conditions conditions{};

    Measurements measurements() const
    {
        return {celsius, pH, contents.tds, contents.calcium, contents.alkalinity};
    }
};

// A water, or the reason there is none: the limits of the Standard Methods
// calculation, which hold for every water here.
struct WaterResult
{
    Water water;
    standardMethods::Refusal refusal = standardMethods::Refusal::None;

    bool ok() const { return refusal == standardMethods::Refusal::None; }
};

// The water a sample describes, its total carbonate worked out from its
// pH. Refused where the Standard Methods calculation refuses the sample.
WaterResult sampleWater(const Measurements &sample);

// Other contents at the water's temperature, the pH solved for them from
// the water's own as a first guess. Refused where the dissolved solids
// leave 0 to 20,000 mg/L, the hardness or the alkalinity is not above 0,
// or the pH falls below the end point of the alkalinity titration.
WaterResult withContents(const Water &water, const Contents &contents);

// The same contents at another temperature, 0 to 90 °C, the pH solved
// there: the pH "at the evaluation temperature". At the water's own
// temperature, the water itself.
WaterResult atTemperature(const Water &water, double celsius);

// The pH at which contents are in balance, at conditions: the one root of
//   Alk = C_T (a1 + 2 a2) + Kw'/[H+] - [H+],
// with a1, a2 the fractions of C_T as bicarbonate and carbonate. Alk rises
// with the pH, so the root lies in a bracket known in advance; Newton's
// method in ln [H+], held inside the bracket by halving it, finds it for
// any C_T >= 0 and finite Alk (in eq/L here: negative is allowed). `guess`
// is a pH to start from, or NaN.
double balancePh(const standardMethods::Conditions &conditions, double alkalinity, double carbonate,
                 double guess);

// The pH of a water open to the air, its dissolved carbon dioxide
// [H2CO3*] (mol/L) held by the air: the one root of
//   Alk = [H2CO3*] (K1'/[H+] + 2 K1'K2'/[H+]^2) + Kw'/[H+] - [H+],
// by the same safeguarded search as balancePh(), for any [H2CO3*] >= 0.
double openBalancePh(const standardMethods::Conditions &conditions, double alkalinity,
                     double dissolvedCo2, double guess);

// Henry's constant of carbon dioxide, mol/(kg atm), at a temperature in °C.
double henryConstant(double celsius);

// The carbon dioxide of today's air, µatm.
inline constexpr double AirCo2 = 425.0;

// The water in equilibrium with air of `microatmospheres` of carbon
// dioxide: calcium, alkalinity and dissolved solids kept, [H2CO3*] = K_H p,
// the pH from the charge balance and C_T from it. Refused where the pH
// falls below the end point of the alkalinity titration.
WaterResult inAir(const Water &water, double microatmospheres = AirCo2);

// Every reading of a water: the five values the window would be given, the
// classic results from them, and the Standard Methods ones.
struct Readings
{
    Measurements measurements;
    ClassicReadings classic;
    standardMethods::Result standard;
};
Readings readingsOf(const Water &water);

// A water's refusal in words, without a calculation's name in front: "the
// pH is below 4.5, …".
std::string_view refusalWords(standardMethods::Refusal refusal);

} // namespace calc
