#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Every number in the formulas of the calculations, in tables, one for the
// classic calculation, one for the Standard Methods calculation and one for
// chloride, sulfate and free chlorine: each
// calculation takes its coefficients from its table and the help page fills
// its formulas from them, so what the page shows cannot drift from what is
// computed.
namespace calc {

enum class Coefficient : std::size_t {
    LogBase,           // base of every logarithm
    TdsOffset,         // subtracted from log TDS in A
    TdsDivisor,        // divides A
    KelvinOffset,      // added to the Celsius temperature in B (273, not 273.15)
    TemperatureFactor, // slope of B
    TemperatureOffset, // offset of B
    CalciumOffset,     // subtracted in C
    SaturationOffset,  // added in pHs
    EquilibriumSlope,  // slope of pHeq
    EquilibriumOffset, // offset of pHeq
};

template <typename Id>
struct Entry
{
    Id id;
    // The name the help page's formulas use for it, in braces: {LogBase}.
    std::string_view name;
    double value;
};
using CoefficientEntry = Entry<Coefficient>;

inline constexpr std::array Coefficients = {
    CoefficientEntry{Coefficient::LogBase, "LogBase", 10.0},
    CoefficientEntry{Coefficient::TdsOffset, "TdsOffset", 1.0},
    CoefficientEntry{Coefficient::TdsDivisor, "TdsDivisor", 10.0},
    CoefficientEntry{Coefficient::KelvinOffset, "KelvinOffset", 273.0},
    CoefficientEntry{Coefficient::TemperatureFactor, "TemperatureFactor", -13.12},
    CoefficientEntry{Coefficient::TemperatureOffset, "TemperatureOffset", 34.55},
    CoefficientEntry{Coefficient::CalciumOffset, "CalciumOffset", 0.4},
    CoefficientEntry{Coefficient::SaturationOffset, "SaturationOffset", 9.3},
    CoefficientEntry{Coefficient::EquilibriumSlope, "EquilibriumSlope", 1.465},
    CoefficientEntry{Coefficient::EquilibriumOffset, "EquilibriumOffset", 4.54},
};

// The Standard Methods calculation: the equilibrium constants of calcite
// and carbonic acid as fits in the kelvin temperature T (Plummer and
// Busenberg 1982; water after Harned and Owen), the Davies activity
// coefficients, and the masses of the units the window asks for. The
// values are magnitudes: each formula carries its signs, as the help page
// prints it.
enum class SmCoefficient : std::size_t {
    KelvinZero, // added to the Celsius temperature: 273.15
    K1Constant, // log K1 = a + bT + c/T + d log T + e/T^2
    K1Linear,
    K1Reciprocal,
    K1Log,
    K1ReciprocalSquare,
    K2Constant, // log K2, the same form
    K2Linear,
    K2Reciprocal,
    K2Log,
    K2ReciprocalSquare,
    KsConstant, // log Ks of calcite = a + bT + c/T + d log T
    KsLinear,
    KsReciprocal,
    KsLog,
    KwReciprocal, // pKw = a/T + bT + c
    KwLinear,
    KwConstant,
    IonicStrengthPerTds, // I = this x TDS in mg/L
    DielectricNumerator, // dielectric constant of water: a/(T + b) - c
    DielectricOffset,
    DielectricConstant,
    DebyeHuckelFactor,        // A = this x (epsilon T)^-1.5
    DaviesSlope,              // the 0.3 I of the Davies equation
    CalciumMgPerMole,         // mg of CaCO3 in a mole of calcium
    AlkalinityMgPerEquivalent // mg of CaCO3 in an equivalent of alkalinity
};
using SmCoefficientEntry = Entry<SmCoefficient>;

inline constexpr std::array SmCoefficients = {
    SmCoefficientEntry{SmCoefficient::KelvinZero, "KelvinZero", 273.15},
    SmCoefficientEntry{SmCoefficient::K1Constant, "K1Constant", 356.3094},
    SmCoefficientEntry{SmCoefficient::K1Linear, "K1Linear", 0.06091964},
    SmCoefficientEntry{SmCoefficient::K1Reciprocal, "K1Reciprocal", 21834.37},
    SmCoefficientEntry{SmCoefficient::K1Log, "K1Log", 126.8339},
    SmCoefficientEntry{SmCoefficient::K1ReciprocalSquare, "K1ReciprocalSquare", 1684915.0},
    SmCoefficientEntry{SmCoefficient::K2Constant, "K2Constant", 107.8871},
    SmCoefficientEntry{SmCoefficient::K2Linear, "K2Linear", 0.03252849},
    SmCoefficientEntry{SmCoefficient::K2Reciprocal, "K2Reciprocal", 5151.79},
    SmCoefficientEntry{SmCoefficient::K2Log, "K2Log", 38.92561},
    SmCoefficientEntry{SmCoefficient::K2ReciprocalSquare, "K2ReciprocalSquare", 563713.9},
    SmCoefficientEntry{SmCoefficient::KsConstant, "KsConstant", 171.9065},
    SmCoefficientEntry{SmCoefficient::KsLinear, "KsLinear", 0.077993},
    SmCoefficientEntry{SmCoefficient::KsReciprocal, "KsReciprocal", 2839.319},
    SmCoefficientEntry{SmCoefficient::KsLog, "KsLog", 71.595},
    SmCoefficientEntry{SmCoefficient::KwReciprocal, "KwReciprocal", 4471.0},
    SmCoefficientEntry{SmCoefficient::KwLinear, "KwLinear", 0.01706},
    SmCoefficientEntry{SmCoefficient::KwConstant, "KwConstant", 6.0875},
    SmCoefficientEntry{SmCoefficient::IonicStrengthPerTds, "IonicStrengthPerTds", 2.5e-5},
    SmCoefficientEntry{SmCoefficient::DielectricNumerator, "DielectricNumerator", 60954.0},
    SmCoefficientEntry{SmCoefficient::DielectricOffset, "DielectricOffset", 116.0},
    SmCoefficientEntry{SmCoefficient::DielectricConstant, "DielectricConstant", 68.937},
    SmCoefficientEntry{SmCoefficient::DebyeHuckelFactor, "DebyeHuckelFactor", 1.82e6},
    SmCoefficientEntry{SmCoefficient::DaviesSlope, "DaviesSlope", 0.3},
    SmCoefficientEntry{SmCoefficient::CalciumMgPerMole, "CalciumMgPerMole", 100086.9},
    SmCoefficientEntry{SmCoefficient::AlkalinityMgPerEquivalent, "AlkalinityMgPerEquivalent",
                       50043.45},
};

// Molar masses of the ions that hardness and alkalinity are also written
// as, g/mol; CaCO3's are in the table above.
inline constexpr double CalciumMolarMass = 40.078;
inline constexpr double BicarbonateMolarMass = 61.0168;

// Chloride, sulfate and free chlorine: the masses chloride and sulfate are
// written in, the solubility product of gypsum, and the acidity constant of
// hypochlorous acid, as fits in the kelvin temperature T. The values are
// magnitudes, each formula carrying its signs.
enum class IonCoefficient : std::size_t {
    // g/mol, as PHREEQC's wateq4f.dat gives them (Cl, SO4).
    ChlorideGramsPerMole,
    SulfateGramsPerMole,
    // log Ksp of gypsum, CaSO4·2H2O = a - b/T - c log T: PHREEQC's
    // wateq4f.dat (and phreeqc.dat), -4.58 at 25 °C.
    GypsumConstant,
    GypsumReciprocal,
    GypsumLog,
    // pKa of HOCl = a/T - b + cT: Morris (1966), J. Phys. Chem. 70, 3798;
    // 7.54 at 25 °C.
    HypochlorousReciprocal,
    HypochlorousConstant,
    HypochlorousLinear,
    // g/mol of the chlorine a dose of chlorine or hypochlorite is written
    // as (Cl2, twice wateq4f.dat's Cl), and of the sodium hypochlorite
    // that a dose of it as Cl2 stands for (NaOCl, from the atomic weights).
    ChlorineGramsPerMole,
    SodiumHypochloriteGramsPerMole,
};
using IonCoefficientEntry = Entry<IonCoefficient>;

inline constexpr std::array IonCoefficients = {
    IonCoefficientEntry{IonCoefficient::ChlorideGramsPerMole, "ChlorideGramsPerMole", 35.453},
    IonCoefficientEntry{IonCoefficient::SulfateGramsPerMole, "SulfateGramsPerMole", 96.0616},
    IonCoefficientEntry{IonCoefficient::GypsumConstant, "GypsumConstant", 68.2401},
    IonCoefficientEntry{IonCoefficient::GypsumReciprocal, "GypsumReciprocal", 3221.51},
    IonCoefficientEntry{IonCoefficient::GypsumLog, "GypsumLog", 25.0627},
    IonCoefficientEntry{IonCoefficient::HypochlorousReciprocal, "HypochlorousReciprocal", 3000.0},
    IonCoefficientEntry{IonCoefficient::HypochlorousConstant, "HypochlorousConstant", 10.0686},
    IonCoefficientEntry{IonCoefficient::HypochlorousLinear, "HypochlorousLinear", 0.0253},
    IonCoefficientEntry{IonCoefficient::ChlorineGramsPerMole, "ChlorineGramsPerMole", 70.906},
    IonCoefficientEntry{IonCoefficient::SodiumHypochloriteGramsPerMole,
                        "SodiumHypochloriteGramsPerMole", 74.44},
};

// Each row sits at the index of its id, so that looking a value up by id is
// a plain index.
template <typename Table>
constexpr bool rowsInOrder(const Table &table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (static_cast<std::size_t>(table[i].id) != i)
            return false;
    }
    return true;
}
static_assert(rowsInOrder(Coefficients));
static_assert(rowsInOrder(SmCoefficients));
static_assert(rowsInOrder(IonCoefficients));

constexpr double coefficient(Coefficient id)
{
    return Coefficients[static_cast<std::size_t>(id)].value;
}

constexpr double coefficient(SmCoefficient id)
{
    return SmCoefficients[static_cast<std::size_t>(id)].value;
}

constexpr double coefficient(IonCoefficient id)
{
    return IonCoefficients[static_cast<std::size_t>(id)].value;
}

} // namespace calc
