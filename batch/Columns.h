#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/Options.h"
#include "batch/Headings.h"

namespace batch {

inline constexpr std::size_t InputCount = 5;
// The inputs a file may add: chloride and sulfate, in that order; with
// both, the readings of the two.
inline constexpr std::size_t IonCount = 2;
inline constexpr std::array<Input, IonCount> IonInputs = {Input::Chloride, Input::Sulfate};

// One input's column: where it is, its header text as written, and the unit
// its numbers are converted from (the window's own when `unit.kind` is Same).
struct InputColumn
{
    std::size_t index = 0;
    std::string name;
    const Unit *unit = nullptr;
    Input quantity = Input::Temperature;
};

// Where the inputs are in a row, in the order of the window's boxes Text1 to
// Text5.
struct InputColumns
{
    std::array<InputColumn, InputCount> inputs;
    // Chloride's and sulfate's, where the header has them.
    std::array<std::optional<InputColumn>, IonCount> ions;
    // One line for each column whose numbers are converted: what it is read
    // as. Bytes, as the header's.
    std::vector<std::string> conversions;
    // Empty when every input was found in a unit it is read in; else what
    // went wrong, in a sentence.
    std::string error;
    // The error is that no heading names some input, and ends with the
    // advice to name the columns with --columns, from `adviceAt` on: the
    // header may be on another line, or split with another separator.
    bool namesMissing = false;
    std::size_t adviceAt = 0;

    bool bothIons() const { return ions[0] && ions[1]; }
};

// The first header and the inputs' columns found in it. Under a later
// header, a column that --columns gives by its number is found again as the
// one that reads as that number's column read in the first header.
struct FirstHeader
{
    const std::vector<std::string> &names;
    const InputColumns &columns;
};

// Finds the inputs by the names they are known by (readHeading), or as
// `options.columns` names them, and reads their units. `first` is the first
// header's, for a later header; none for the first.
InputColumns findInputColumns(const std::vector<std::string> &header, const Options &options,
                              const FirstHeader *first = nullptr);

// Whether a field of a line reads as a heading: it names a column this
// program reads (with words not understood in its unit at most), or gives a
// unit, and no word of it not understood holds a digit. A value such as
// "ND", "n/a", "25 °C" or "<0.5 mg/L" does not.
bool readsAsHeading(const std::string &field);

// For each of the five inputs, whether a heading among `fields` names it,
// with every word understood (for TDS, a conductivity will do); with
// `closeToo`, also a heading that names it beside words not understood
// ("T (°R)"), which cannot be read but is no number either.
std::array<bool, InputCount> inputsNamed(const std::vector<std::string> &fields,
                                         bool closeToo = false);
// Whether every one of the five inputs is named so.
bool namesEveryInput(const std::vector<std::string> &fields);

// Whether an entry of --columns gives a column by its number: digits, with
// blanks around them or none.
bool isColumnNumber(const std::string &given);

// Whether --columns' header text `given` names the column headed `heading`:
// the same text, or the same name as names are compared.
bool namesColumn(const std::string &heading, const std::string &given);

} // namespace batch
