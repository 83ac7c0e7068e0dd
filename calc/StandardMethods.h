#pragma once

#include <limits>
#include <string_view>

// The saturation index as Standard Methods 2330 B computes it, with activity
// coefficients and equilibrium constants that move with temperature; the
// calcium carbonate precipitation potential (CCPP) and the pH the water
// reaches once it has deposited or dissolved it; and the Aggressive Index
// (AWWA C400). Plain functions over doubles, apart from the classic
// calculation and its boxes: the inputs are the window's five measurements
// in the window's units.
namespace calc::standardMethods {

// The range the calculation holds in: the constants are fits for 0 to 90 °C,
// and the Davies equation holds to an ionic strength of about 0.5.
inline constexpr double MinCelsius = 0.0;
inline constexpr double MaxCelsius = 90.0;
inline constexpr double MaxTds = 20000.0; // mg/L
// The end point of the alkalinity titration: below this pH a water has no
// M-alkalinity, so a sample that gives one contradicts itself. Every
// calculation of the carbonate system holds to this limit.
inline constexpr double MinPh = 4.5;

// Why a sample has no results: the limit it crossed.
enum class Refusal : unsigned char {
    None,
    Temperature,     // not within 0 to 90 °C
    DissolvedSolids, // not within 0 to 20,000 mg/L
    Calcium,         // not above 0: its logarithm is taken
    Alkalinity,      // not above 0: its logarithm is taken
    Ph,              // not a finite number, or so far out that the hydrogen ion overflows
    BelowEndPoint,   // below MinPh, where there is no M-alkalinity
    Bicarbonate,     // the pH leaves no bicarbonate from this alkalinity
    Equilibrium,     // no equilibrium pH could be found
    Chloride,        // measured, and below 0 or not finite
    Sulfate,         // measured, and below 0 or not finite
};

// The reason as a line of English text, for an error column or a message.
std::string_view reasonText(Refusal refusal);

// The equilibrium constants as pK = -log10 K, and the Debye-Hückel constant
// A of the Davies equation, at a temperature in degrees Celsius.
struct Constants
{
    double pK1; // carbonic acid, first dissociation
    double pK2; // carbonic acid, second dissociation
    double pKs; // solubility product of calcite
    double pKw; // ion product of water
    double A;
};
Constants constantsAt(double celsius);

// I = IonicStrengthPerTds x TDS, TDS in mg/L (calc/Coefficients.h).
double ionicStrength(double tds);

// pfm = A (sqrt I / (1 + sqrt I) - DaviesSlope I), the Davies equation: a
// monovalent ion's activity coefficient is 10^-pfm, a divalent one's
// 10^-4pfm.
double daviesPfm(double A, double ionicStrength);

// The constants in concentrations (mol/L), from the pK values and pfm.
struct ConcentrationConstants
{
    double K1; // 10^(2pfm - pK1)
    double K2; // 10^(4pfm - pK2)
    double Kw; // 10^(2pfm - pKw)
    double Ks; // 10^(8pfm - pKs)
};
ConcentrationConstants concentrationConstants(const Constants &constants, double pfm);

// AI = pH + log10(Ca x Alk), both as CaCO3 in mg/L. Both must be above 0.
double aggressiveIndex(double pH, double calcium, double alkalinity);

// The first of the limits above that a temperature or dissolved solids
// cross (Temperature, DissolvedSolids), or None.
Refusal rangeRefusal(double celsius, double tds);

// The constants of one water at its temperature and dissolved solids:
// those of the temperature, its pfm, and the constants in concentrations.
struct Conditions
{
    Constants constants;
    double pfm;
    ConcentrationConstants k;
};
Conditions conditionsAt(const Constants &constants, double tds);

// Every result of one sample, or the reason there is none: when `refusal`
// is not None, the values are NaN.
struct Result
{
    static constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

    Refusal refusal = Refusal::None;
    double aggressiveIndex = NoValue;
    double saturationPh = NoValue;    // pHs (SM)
    double saturationIndex = NoValue; // SI (SM) = pH - pHs (SM)
    double ccpp = NoValue;            // mg/L as CaCO3: deposited if above 0, dissolved if below
    double equilibriumPh = NoValue;   // pHeq (SM): the pH once the CCPP is deposited or dissolved

    bool ok() const { return refusal == Refusal::None; }
};

// The whole calculation for one sample: temperature in degrees Celsius,
// pH, total dissolved solids in mg/L, calcium hardness and M-alkalinity as
// CaCO3 in mg/L. Never throws; the classic calculation is not involved.
Result calculate(double celsius, double pH, double tds, double calcium, double alkalinity);

// How much of the calculation to run: all of it, or the saturation index
// alone (AI, pHs (SM) and SI (SM), without the search for the CCPP, which
// are then NaN).
enum class Extent : unsigned char { All, SaturationIndex };

// The same calculation for a water whose temperature and dissolved solids
// are within the limits above and already worked into `conditions`, for
// callers that compute many waters at one temperature. calculate() above
// is this after its checks, with the same results to the last bit.
Result calculate(const Conditions &conditions, double pH, double calcium, double alkalinity,
                 Extent extent = Extent::All);

} // namespace calc::standardMethods
