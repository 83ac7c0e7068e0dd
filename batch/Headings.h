#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>
#include <QStringView>

#include "calc/Units.h"

// The words of a column's heading: the names of the quantities in the
// languages of the labs that write them, the qualifiers that do not change
// the quantity, the units (from calc/Units) and their spellings in words.
// One table, which the columns are found by and the help and the batch
// reference list.
namespace batch {

using calc::Input;
using calc::Unit;

// What a column holds, by its name.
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
    Input quantity = Input::Temperature;

    bool operator==(const ColumnMeaning &) const = default;
};
// What a column holds, for a message: "the calcium hardness", "a
// conductivity", "the total hardness".
QString meaningName(const ColumnMeaning &meaning);

// A heading read word by word.
struct Heading
{
    // What its name names; Other when no word, or more than one quantity,
    // is named.
    ColumnMeaning meaning;
    // The name settles the unit when the heading gives none (T in °C,
    // Ca.H in mg/L as CaCO3); a bare Ca, TAC or KS4.3 does not.
    bool unitImplied = false;
    // Why a heading without a unit cannot be read, and how to state it:
    // "write "Ca (mg/L as Ca)" for the element …"; empty for most names.
    QString unitHint;
    // The unit's words as written ("mg/L as CaCO3") and as units are
    // compared (calc::comparableUnit); empty when none is given. A unit
    // may be given twice, in two spellings: "ppm (mg / lit)".
    QString unit;
    QStringList unitComparables;
    // Words not understood, as written; of them, those in the unit part (in
    // brackets or after a comma).
    QStringList unknown;
    QStringList unknownInUnit;
    // More than one quantity named, or more than one basis given.
    QString conflict;
    // Named as a calcium hardness ("Ca.H", "Hardness, calcium"), or as
    // calcium the element in a mass of calcium or no unit ("Ca (mg/L)").
    bool calciumHardness = false;
    bool element = false;
    // Why its unit was read by the convention of the trade, for a notice: "a
    // hardness in mg/L" (as CaCO3), "\"as CaCO3\" without a measure" (mg/L
    // as CaCO3); empty when the unit was stated.
    QString convention;

    // Every word understood, and no conflict.
    bool understood() const { return unknown.isEmpty() && conflict.isEmpty(); }
};
Heading readHeading(QStringView text);

// The words that may stand beside a quantity's name, for a message: "SU,
// s.u., units, standard units or std units" beside the pH.
QString wordsBeside(Input quantity);

// The names a quantity's column is found by, for a message:
// "T, Temp, Temperature".
QString knownNames(Input quantity);

// The names, qualifiers and units read, for --help: plain text, one
// quantity after another.
QString vocabularyText();
// The same as a Markdown table, for the batch reference.
QString vocabularyMarkdown();

} // namespace batch
