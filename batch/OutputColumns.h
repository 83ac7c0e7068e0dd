#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QStringView>

#include "batch/Options.h"
#include "calc/Classic.h"
#include "calc/Dosing.h"
#include "calc/Readings.h"
#include "calc/StandardMethods.h"
#include "runtime/NumberText.h"

// The result columns corvane-batch writes after a row's own fields: one
// table that the row processor, the output header, --help and the test of
// the headings read. A column has a heading, the value it takes from a
// row's results and the help that describes it; columns come in groups that
// the options switch on, a group once or once for each value of an option.
namespace batch {

// What the calculations gave for one row.
struct RowResults
{
    // The classic results, when the row was computed.
    bool classicGiven = false;
    calc::classic::Result classic;
    // The Standard Methods results, when they were computed and given.
    bool standardGiven = false;
    calc::standardMethods::Result standard;
    // The dose, when given.
    bool doseGiven = false;
    calc::dosing::DoseResult dose;
    // The values the train's steps solved, one for each step that solves
    // one, when the train was taken.
    std::vector<double> solved;
    // The readings of the water after the dose or the train (never both),
    // when given.
    bool afterGiven = false;
    calc::Readings after{};
    // The readings at each --at-temperature, where given.
    struct AtTemperature
    {
        bool given = false;
        calc::Readings readings{};
    };
    std::vector<AtTemperature> temperatures;
    // SI (pairs) and the CCPP (pairs) of the sample, when given.
    bool pairsGiven = false;
    calc::PairReadings samplePairs{};
    // What the sample's chloride and sulfate say, when the file has both.
    bool ionsGiven = false;
    calc::IonReadings ions{};
};

// Where a column's value stands in a row's results: a text as the window
// writes it, or a number that is written as the window writes numbers; the
// cell is empty when `given` is false, or when the number is NaN. Taken once
// for a row processor's results, so that a row only reads through it.
struct Cell
{
    const bool *given = nullptr;
    const runtime::NumberText *text = nullptr;
    const double *number = nullptr;
};

struct OutputColumn
{
    // The heading; in a group switched on by an option's value, "{}" stands
    // where that value is written.
    std::string heading;
    // Where its value stands in `results`, for the group's `instance` (0
    // for a group that comes once), the column's `reading` among them.
    Cell (*value)(const RowResults &results, std::size_t instance, calc::Reading reading);
    // The reading of the water the column holds, for a column of one.
    calc::Reading reading = calc::Reading::Ph;
    // The help's words for the column: lines of at most 53 characters,
    // joined by "\n". Empty where the next column's words describe both.
    std::string_view help = {};
};

struct ColumnGroup
{
    std::span<const OutputColumn> columns;
    // How many times the options put the group in the output: 0 when they
    // leave it out. `ions`: the file has chloride and sulfate.
    std::size_t (*count)(const Options &options, bool ions);
    // The text put for "{}" in the headings of an instance; empty where
    // the headings have none.
    std::string (*parameter)(const Options &options, std::size_t instance);
    // What the help writes for "{}": "CHEMICAL", "T".
    std::string_view parameterName = {};
};

// The groups in the order of their columns: the classic results, the
// Standard Methods ones, the readings of chloride and sulfate, the dose
// and the water after it, the value of each step of a train that solves
// one and the water after the train, the readings of chloride and sulfate
// after either, then the readings at each temperature. The error column
// follows them all.
std::span<const ColumnGroup> columnGroups();
const ColumnGroup &classicGroup();
const ColumnGroup &standardMethodsGroup();
const ColumnGroup &doseGroup();
const ColumnGroup &trainGroup();
const ColumnGroup &temperatureGroup();
const ColumnGroup &ionGroup();

inline constexpr std::string_view ErrorHeading = "error";

// A column as a run writes it: worked out once for the options, so that a
// row only walks the list.
struct ActiveColumn
{
    const OutputColumn *column;
    std::size_t instance;
    std::string heading;
};
std::vector<ActiveColumn> activeColumns(const Options &options, bool ions = false);

// The headings of a group joined by ", " and the last by `lastJoin`, as the
// help lists them: "pHs, pHeq, Ryznar, Langelier, Puckorius".
std::string headingList(const ColumnGroup &group, std::string_view lastJoin = ", ");
// The help's table of a group's columns: each heading (those of a shared
// description joined by ", ") and its words, indented by `indent` blanks.
std::string columnHelp(const ColumnGroup &group, std::size_t indent);

// Text for the help: words joined into lines of at most `width`
// characters, each indented by `indent` blanks, each ended by "\n".
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width = 76);
// A count in words, "five", up to twelve; figures above.
std::string countWord(std::size_t count);

// Whether a heading is one that corvane-batch writes whatever its options'
// values: such a column is never read as an input. Those with a value in
// them ("pH at 60 °C") are not: a lab's table may have a "pH at 25 °C" of
// its own, and beside a "pH" column the two are refused as alike.
bool isOutputHeading(QStringView text);

} // namespace batch
