#pragma once

#include <cmath>
#include <limits>
#include <string_view>

#include "calc/StandardMethods.h"

// A water as a closed carbonate system: what it holds (dissolved solids,
// calcium, alkalinity, total carbonate, chloride, sulfate and free
// chlorine) fixes its pH at any temperature, so that the same water can be
// followed through a dose of a chemical or to another temperature. Values
// in, values out, with the Standard Methods constants of
// calc/StandardMethods, in Standard Methods' model of free ions or with the
// calcium pairs of calc/IonPairs.h.
namespace calc {

// What "not measured" is for the optional measurements and totals: NaN,
// apart from every value, 0 included.
inline constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();

inline bool known(double value)
{
    return !std::isnan(value);
}

// The five measurements the main window asks for, in its units: degrees
// Celsius, pH, TDS in mg/L, calcium hardness and M-alkalinity as CaCO3 in
// mg/L; and the two a laboratory may add, chloride as Cl and sulfate as
// SO4 in mg/L, Unknown where they were not measured.
struct Measurements
{
    double celsius;
    double pH;
    double tds;
    double calcium;
    double alkalinity;
    double chloride = Unknown;
    double sulfate = Unknown;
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
// The alkalinity is the total a titration to pH 4.5 measures: the
// hypochlorite of free chlorine counts in it, as the carbonate does.
struct Contents
{
    double tds;                // mg/L
    double calcium;            // calcium hardness, mg/L as CaCO3
    double alkalinity;         // M-alkalinity, mg/L as CaCO3
    double carbonate;          // C_T, carbonic acid, bicarbonate and carbonate together, mol/L
    double chloride = Unknown; // Cl-, mol/L, or Unknown
    double sulfate = Unknown;  // SO4--, mol/L, or Unknown
    double chlorine = 0.0;     // free chlorine, HOCl and OCl- together, mol/L
};

// The model of a water a calculation uses: Standard Methods' free ions,
// the default, or with the calcium pairs of calc/IonPairs.h. A water keeps
// the model its pH and C_T were worked out in, and every step after it
// uses the same.
enum class Model : unsigned char { StandardMethods, IonPairs };

// A water at a temperature: its contents, its pH, and the constants of its
// temperature and dissolved solids.
struct Water
{
    double celsius = ClassicReadings::NoValue;
    double pH = ClassicReadings::NoValue;
    Contents contents{};
    standardMethods::Conditions conditions{};
    Model model = Model::StandardMethods;

    // Chloride and sulfate back in mg/L.
    Measurements measurements() const;
};

// A water, or the reason there is none: the limits of the Standard Methods
// calculation, which hold for every water here.
struct WaterResult
{
    Water water;
    standardMethods::Refusal refusal = standardMethods::Refusal::None;

    bool ok() const { return refusal == standardMethods::Refusal::None; }
};

// The water a sample describes in a model, its total carbonate worked out
// from its pH, without free chlorine. Refused where the Standard Methods calculation
// refuses the sample, and where a chloride or sulfate that is known is
// below 0 or not finite.
WaterResult sampleWater(const Measurements &sample, Model model = Model::StandardMethods);

// Why a sample's chloride or sulfate, where measured, cannot be taken (below
// 0 or not finite), or None: not measured is allowed.
standardMethods::Refusal ionRefusal(const Measurements &sample);
// What a sample holds but for C_T (0 here): its chloride and sulfate in
// mol/L, Unknown where not measured.
Contents measuredContents(const Measurements &sample);

// Other contents at the water's temperature, the pH solved for them from
// the water's own as a first guess. Refused where the dissolved solids
// leave 0 to 20,000 mg/L, the hardness or the alkalinity is not above 0,
// or the pH falls below the end point of the alkalinity titration.
WaterResult withContents(const Water &water, const Contents &contents);

// The same contents at another temperature, 0 to 90 °C, the pH solved
// there: the pH "at the evaluation temperature". At the water's own
// temperature, the water itself.
WaterResult atTemperature(const Water &water, double celsius);

// Free chlorine in the charge balance: its total, HOCl and OCl- together
// (mol/L), and the acidity constant of HOCl in concentrations,
// Ka' = 10^(2pfm - pKa). None by default.
struct FreeChlorine
{
    double total = 0.0;
    double Ka = 0.0;
};

// The pH at which contents are in balance, at conditions: the one root of
//   Alk = C_T (a1 + 2 a2) + Cl_T Ka'/(Ka' + [H+]) + Kw'/[H+] - [H+],
// with a1, a2 the fractions of C_T as bicarbonate and carbonate and Cl_T
// the free chlorine. Alk rises with the pH, so the root lies in a bracket
// known in advance; Newton's method in ln [H+], held inside the bracket by
// halving it, finds it for any C_T >= 0, Cl_T >= 0 and finite Alk (in eq/L
// here: negative is allowed). `guess` is a pH to start from, or NaN.
double balancePh(const standardMethods::Conditions &conditions, double alkalinity, double carbonate,
                 double guess, const FreeChlorine &chlorine = {});

// The pH of a water open to the air, its dissolved carbon dioxide
// [H2CO3*] (mol/L) held by the air: the one root of
//   Alk = [H2CO3*] (K1'/[H+] + 2 K1'K2'/[H+]^2) + Cl_T Ka'/(Ka' + [H+])
//         + Kw'/[H+] - [H+],
// by the same safeguarded search as balancePh(), for any [H2CO3*] >= 0.
double openBalancePh(const standardMethods::Conditions &conditions, double alkalinity,
                     double dissolvedCo2, double guess, const FreeChlorine &chlorine = {});

// Henry's constant of carbon dioxide, mol/(kg atm), at a temperature in °C.
double henryConstant(double celsius);

// pKa of hypochlorous acid, HOCl = H+ + OCl-, at a temperature in °C.
double hypochlorousPka(double celsius);

// A water's free chlorine as the charge balance takes it, at its
// temperature and ionic strength.
FreeChlorine freeChlorineOf(const Water &water);

// The carbon dioxide of today's air, µatm.
inline constexpr double AirCo2 = 425.0;

// The water in equilibrium with air of `microatmospheres` of carbon
// dioxide: calcium, alkalinity, dissolved solids, chloride, sulfate and
// free chlorine kept (hypochlorous acid is not stripped), [H2CO3*] = K_H p,
// the pH from the charge balance and C_T from it. Refused where the pH
// falls below the end point of the alkalinity titration.
WaterResult inAir(const Water &water, double microatmospheres = AirCo2);

// Every reading of a water: the five values the window would be given, the
// classic results from them, and the Standard Methods ones.
// What the water's chloride and sulfate say (calc/Corrosion.h): NaN where
// either is not known, and the CSMR and gypsum's index where the water
// holds no sulfate.
struct IonReadings
{
    double larsonSkold = ClassicReadings::NoValue;
    double csmr = ClassicReadings::NoValue;
    double gypsumSaturationIndex = ClassicReadings::NoValue;
};

// The readings of the ion-pair model (calc/IonPairs.h): SI (pairs), the
// CCPP (pairs) and the pH after it. NaN for a water of the Standard Methods
// model.
struct PairReadings
{
    double saturationIndex = ClassicReadings::NoValue;
    double ccpp = ClassicReadings::NoValue;
    double equilibriumPh = ClassicReadings::NoValue;
};

struct Readings
{
    Measurements measurements;
    ClassicReadings classic;
    standardMethods::Result standard;
    IonReadings ions{};
    PairReadings pairs{};
};
Readings readingsOf(const Water &water);
// The ion readings alone: of a water of the ion-pair model, gypsum's from
// its free ions.
IonReadings ionReadingsOf(const Water &water);

// A water's refusal in words, without a calculation's name in front: "the
// pH is below 4.5, …".
std::string_view refusalWords(standardMethods::Refusal refusal);

} // namespace calc
