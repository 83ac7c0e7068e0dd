#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

namespace batch {

// The calculation's five inputs, in the order of the window's boxes Text1 to
// Text5, and the conductivity that TDS may be computed from.
enum class Quantity : std::uint8_t { Temperature, pH, Tds, Hardness, Alkalinity, Conductivity };

// A unit an input column can be written in, and how a value in it becomes
// one in the window's unit (°C, mg/L, mg/L as CaCO3).
struct Unit
{
    enum class Kind : std::uint8_t { Same, Scale, Fahrenheit, Kelvin, Conductivity };

    // As the help and the messages write it: "mg/L as Ca".
    const char *name;
    Kind kind;
    // Scale: the value times `multiply`, divided by `divide`.
    double multiply = 1;
    double divide = 1;
    // How it is converted, for the message: "× 100.0869/40.078".
    const char *how = "";
};

// A value in `unit` in the window's unit; `tdsFactor` turns a conductivity
// in µS/cm into TDS.
double toWindowUnit(const Unit &unit, double value, double tdsFactor);

// A header name taken apart: the name as names are compared (case folded,
// without blanks, dots, hyphens or underscores), a qualifier in brackets
// ("M", "P") and the unit, in brackets or after a comma.
struct HeaderName
{
    QString name;
    QString qualifier;
    QString unit;
};
HeaderName splitHeaderName(QStringView text);

// What a column holds, by its name and unit.
enum class ColumnKind : std::uint8_t {
    Other,
    Input,        // one of the five inputs, in `quantity`
    Conductivity, // TDS can be computed from it
    TotalHardness,
    PAlkalinity,
};
struct ColumnMeaning
{
    ColumnKind kind = ColumnKind::Other;
    Quantity quantity = Quantity::Temperature;
};
ColumnMeaning meaningOf(const HeaderName &name);

// The unit a column of `quantity` is written in: its own, or nothing when
// the unit is not one that quantity is read in. An empty unit is the
// window's own.
const Unit *unitOf(Quantity quantity, const QString &unit);

// The units a quantity is read in, for a message: "°C, °F or K".
QString acceptedUnits(Quantity quantity);
// The names a quantity's column is found by: "T, Temp or Temperature".
QString knownNames(Quantity quantity);
// What a quantity is called in messages: "temperature", "TDS".
QString quantityName(Quantity quantity);
// The names each input is found by, and the units it is read in, one line
// each, for the help text.
QString inputNameTable();

} // namespace batch
