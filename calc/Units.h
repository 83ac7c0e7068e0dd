#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

// The quantities the calculations take, the units each can be written in
// and how a value in one becomes a value in the calculation's own unit
// (°C, mg/L, mg/L as CaCO3). Every program that reads measured values in
// other units reads them through this table.
namespace calc {

// The inputs: the calculation's five, in the order of the window's boxes
// Text1 to Text5, the conductivity that TDS may be computed from, and the
// chloride and sulfate a laboratory may add, in mg/L as Cl and as SO4.
enum class Input : std::uint8_t {
    Temperature,
    pH,
    Tds,
    Hardness,
    Alkalinity,
    Conductivity,
    Chloride,
    Sulfate
};
inline constexpr int InputCount = 8;

// A unit a quantity can be written in.
struct Unit
{
    enum class Kind : std::uint8_t { Same, Scale, Fahrenheit, Kelvin, Conductivity };

    // As messages and the help write it: "mg/L as Ca".
    const char *name;
    Kind kind;
    // Scale: the value times `multiply`, divided by `divide`. Conductivity:
    // the value times `multiply` is in µS/cm.
    double multiply = 1;
    double divide = 1;
};

// A unit and the ways it is written: "mg/L as CaCO3", "ppm CaCO3"; they
// are compared as comparableUnit writes them.
struct SpelledUnit
{
    Unit unit;
    std::vector<const char *> spellings;
};

// The units of a quantity, the calculation's own first. pH has none.
const std::vector<SpelledUnit> &unitsOf(Input quantity);

// A unit as units are compared: case folded, without blanks, dots and
// degree signs, µ as u, subscript digits as digits: "°dH" is "dh",
// "µS/cm" is "us/cm", "mg/L as CaCO₃" is "mg/lascaco3".
QString comparableUnit(QStringView unit);

// The unit of `quantity` written `comparable` (a comparableUnit), or
// nothing when the quantity is not read in it. An empty unit is the
// calculation's own, but for a conductivity, which has none.
const Unit *unitOf(Input quantity, QStringView comparable);

// Whether `comparable` is a unit of any quantity.
bool isUnit(QStringView comparable);

// A value in `unit` in the calculation's unit; `tdsFactor` turns a
// conductivity in µS/cm into TDS in mg/L.
double toCalculationUnit(const Unit &unit, double value, double tdsFactor);

// How a unit is converted, for messages: "× 100.0869/40.078",
// "as (F − 32) × 5/9"; empty for the calculation's own.
QString conversionText(const Unit &unit);

// The units a quantity is read in, for a message: "°C, °F or K".
QString acceptedUnits(Input quantity);
// What a quantity is called in messages: "temperature", "TDS".
QString inputName(Input quantity);
// The calculation's own unit of a quantity: "°C", "mg/L", "mg/L as CaCO3";
// empty for pH.
QString calculationUnit(Input quantity);

// Items as a message lists them: "a, b or c".
QString orList(const QStringList &items);

} // namespace calc
