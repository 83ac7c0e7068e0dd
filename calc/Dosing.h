#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calc/Coefficients.h"
#include "calc/Readings.h"
#include "calc/Water.h"

// Dosing a water with a chemical: the water after a given dose, and the
// smallest dose that brings a reading to a target. Values in, values out.
namespace calc::dosing {

// A chemical as it is dosed: mg/L of the pure substance (of chlorine, Cl2,
// for sodium hypochlorite), and what each mole of it adds to the water
// (negative: takes away). The metal of a coagulant comes down as its
// hydroxide and leaves the water, taking alkalinity with it; the carbon
// dioxide that makes stays in the closed water.
struct Chemical
{
    std::string_view formula; // NaOH: how results and messages name it
    std::string_view name;    // caustic soda
    // Further names read as this chemical; empty where there are fewer.
    std::array<std::string_view, 3> otherNames;
    double gramsPerMole; // of what the dose is written as
    double alkalinity;   // eq per mole
    double carbonate;    // mol of C_T per mole
    double calcium;      // mol of calcium per mole
    // The convention for dissolved solids: the mass of a salt, a base or an
    // acid counts as dissolved solids, carbon dioxide's does not. Through
    // the ionic strength it moves every reading. Where the whole dose does
    // not count, solidsGramsPerMole does.
    bool addsToTds;
    double chloride = 0.0;     // mol of Cl- per mole
    double sulfate = 0.0;      // mol of SO4-- per mole
    double hypochlorite = 0.0; // mol of free chlorine, HOCl and OCl-, per mole
    // The dissolved solids a mole adds where not its whole mass: a
    // coagulant's anions, whose metal leaves the water, the chloride of
    // chlorine gas, whose other half is HOCl, and the NaOCl of a dose of
    // sodium hypochlorite written as Cl2. g per mole.
    double solidsGramsPerMole = 0.0;
    // What the dose is written as where it is not the chemical itself: a
    // dose of NaOCl is mg/L as Cl2. Empty for the rest.
    std::string_view dosedAs = {};
};

namespace detail {
inline constexpr double Cl = coefficient(IonCoefficient::ChlorideGramsPerMole);
inline constexpr double SO4 = coefficient(IonCoefficient::SulfateGramsPerMole);
inline constexpr double Cl2 = coefficient(IonCoefficient::ChlorineGramsPerMole);
inline constexpr double NaOCl = coefficient(IonCoefficient::SodiumHypochloriteGramsPerMole);
} // namespace detail

// The molar masses of the coagulants and calcium chloride from the atomic
// weights that give 98.079 for H2SO4 and 35.453 for Cl (IUPAC 2001): S
// 32.065, O 15.9994, H 1.00794, Al 26.981538, Fe 55.845, Ca 40.078.
// clang-format off
inline constexpr std::array Chemicals = {
    Chemical{"NaOH",    "caustic soda",       {"sodium hydroxide", "caustic"},                        39.997,  1, 0, 0, true},
    Chemical{"Ca(OH)2", "hydrated lime",      {"slaked lime", "calcium hydroxide", "CaOH2"},          74.093,  2, 0, 1, true},
    Chemical{"Na2CO3",  "soda ash",           {"sodium carbonate"},                                   105.988, 2, 1, 0, true},
    Chemical{"NaHCO3",  "sodium bicarbonate", {"sodium hydrogen carbonate", "baking soda"},           84.007,  1, 1, 0, true},
    Chemical{"CO2",     "carbon dioxide",     {},                                                     44.009,  0, 1, 0, false},
    Chemical{"H2SO4",   "sulfuric acid",      {"sulphuric acid"},                                     98.079,  -2, 0, 0, true, 0, 1},
    Chemical{"HCl",     "hydrochloric acid",  {"muriatic acid"},                                      36.461,  -1, 0, 0, true, 1, 0},
    Chemical{"Al2(SO4)3.14H2O", "alum 14-hydrate", {"alum.14H2O", "aluminium sulfate 14-hydrate", "aluminum sulfate 14-hydrate"},
                                                                                                      594.36,  -6, 0, 0, false, 0, 3, 0, 3 * detail::SO4},
    Chemical{"Al2(SO4)3.18H2O", "alum 18-hydrate", {"alum.18H2O", "aluminium sulfate 18-hydrate", "aluminum sulfate 18-hydrate"},
                                                                                                      666.43,  -6, 0, 0, false, 0, 3, 0, 3 * detail::SO4},
    Chemical{"FeCl3",     "ferric chloride",  {"iron(III) chloride"},                                 162.20,  -3, 0, 0, false, 3, 0, 0, 3 * detail::Cl},
    Chemical{"Fe2(SO4)3", "ferric sulfate",   {"ferric sulphate", "iron(III) sulfate"},               399.88,  -6, 0, 0, false, 0, 3, 0, 3 * detail::SO4},
    Chemical{"CaCl2",     "calcium chloride", {},                                                     110.98,  0, 0, 1, true, 2, 0},
    Chemical{"NaOCl",     "sodium hypochlorite", {"hypochlorite"},                                    detail::Cl2, 1, 0, 0, false, 0, 0, 1, detail::NaOCl, "Cl2"},
    Chemical{"Cl2",       "chlorine",         {"chlorine gas"},                                       detail::Cl2, -1, 0, 0, false, 1, 0, 1, detail::Cl},
};
// clang-format on

// Names that are refused, with the reason: they can mean two chemicals that
// dose differently, or a chemical that is dosed as another.
struct RefusedName
{
    std::array<std::string_view, 6> names;
    std::string_view reason;
};

inline constexpr std::array RefusedNames = {
    RefusedName{{"lime"},
                "\"lime\" can mean quicklime, CaO, or hydrated lime, Ca(OH)2, and the same dose "
                "of the two differs 1.32 times in effect: name Ca(OH)2 or hydrated lime"},
    RefusedName{{"soda"},
                "\"soda\" can mean soda ash, Na2CO3, or caustic soda, NaOH: name the one dosed"},
    RefusedName{{"CaO", "quicklime", "burnt lime"},
                "quicklime, CaO, is dosed as the hydrated lime it slakes to: give its dose as "
                "Ca(OH)2, 1.32 mg/L for each mg/L of CaO"},
    RefusedName{{"alum", "Al2(SO4)3", "aluminium sulfate", "aluminum sulfate", "aluminium sulphate",
                 "aluminum sulphate"},
                "alum, aluminium sulfate, is dosed as one of two hydrates, "
                "Al2(SO4)3.14H2O (alum 14-hydrate) or Al2(SO4)3.18H2O (alum 18-hydrate), and "
                "the same dose of the two differs 12 % in effect: name the hydrate dosed"},
    RefusedName{{"ferric"},
                "\"ferric\" can mean ferric chloride, FeCl3, or ferric sulfate, Fe2(SO4)3, "
                "which add different anions and take different alkalinity: name the salt dosed"},
};

// The chemical a name means, or the reason it means none. Names are read
// without regard to case, a hyphen or underscore reads as a blank, and the
// middle dot of a hydrate as a point: Al2(SO4)3·14H2O is Al2(SO4)3.14H2O.
struct ChemicalLookup
{
    const Chemical *chemical = nullptr;
    std::string refusal;
};
ChemicalLookup chemicalNamed(std::string_view name);

// The contents after a dose, in mg/L of the chemical (as Cl2 for NaOCl):
// its chloride and sulfate added where the water's are known.
Contents dosed(const Contents &contents, const Chemical &chemical, double mgPerLitre);

// The unit of a dose of the chemical: "mg/L", or "mg/L as Cl2".
std::string doseUnit(const Chemical &chemical);

// A value as messages write it: rounded to `decimals`, with a + above 0
// for an index, and its unit.
std::string valueText(const ReadingEntry &reading, double value, int decimals);
// A reading beside a target, with as many decimals (two at least) as it
// takes to tell the two apart.
std::string readingText(const ReadingEntry &reading, double value, double target);

// A reading of a water: the pH, the classic Langelier index, SI (SM) or
// the CCPP, as readingsOf() gives it; NaN where there is none.
double reading(const Water &water, Reading quantity);

// The search for a dose: the reading at 0 and at ScanDoses doses spaced
// evenly in logarithm from FirstDose to MaxDose mg/L; the first interval in
// which the reading crosses the target is halved until it is narrower than
// DoseTolerance of its dose, and the dose read off the straight line
// between its ends. The first dose at which there is no water (its
// alkalinity used up, its pH below 4.5) ends the scan.
inline constexpr double FirstDose = 0.01; // mg/L
inline constexpr double MaxDose = 2000.0; // mg/L
inline constexpr int ScanDoses = 200;
inline constexpr double DoseTolerance = 1e-9;

// A dose and the water it gives, or why there is none.
struct DoseResult
{
    static constexpr double NoValue = ClassicReadings::NoValue;

    enum class Status : unsigned char {
        Done,        // `dose` gives `water`
        NotANumber,  // the dose is below 0 or not a number, or the target is not a number
        Refused,     // the water after the dose does not exist: `refusal` says why
        Unreachable, // no dose up to MaxDose reaches the target
    };

    Status status = Status::Done;
    const Chemical *chemical = nullptr;
    double dose = NoValue; // mg/L
    Water water;           // after the dose
    standardMethods::Refusal refusal = standardMethods::Refusal::None;

    // Of a search for a target.
    std::optional<Reading> quantity;
    double target = NoValue;
    double startReading = NoValue; // with no dose
    // The reading of the scan nearest the target and its dose, or NaN
    // where there was none.
    double closestReading = NoValue;
    double closestDose = NoValue;
    // The dose at which the scan ended, `refusal` saying why; NaN when it
    // reached MaxDose.
    double endDose = NoValue;

    bool ok() const { return status == Status::Done; }
};

// The water after a fixed dose in mg/L; a dose of 0 gives the sample itself.
DoseResult afterDose(const Water &sample, const Chemical &chemical, double mgPerLitre);

// The smallest dose from 0 to MaxDose at which the reading equals the
// target: 0 when the sample's already does.
DoseResult doseToTarget(const Water &sample, const Chemical &chemical, Reading quantity,
                        double target);

// Why a result has no dose, in words, with the closest the chemical came
// for a target it does not reach. Empty when it has one.
std::string reasonText(const DoseResult &result);

} // namespace calc::dosing
