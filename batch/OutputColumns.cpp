#include "batch/OutputColumns.h"

#include <algorithm>
#include <array>

#include <QString>

namespace batch {

namespace {

template <std::size_t Index>
Cell classicText(const RowResults &results, std::size_t)
{
    return {&results.classicGiven, &results.classic.texts[Index], nullptr};
}

template <double calc::standardMethods::Result::*Member>
Cell standardValue(const RowResults &results, std::size_t)
{
    return {&results.standardGiven, nullptr, &(results.standard.*Member)};
}

using SmResult = calc::standardMethods::Result;

constexpr std::array ClassicColumns = {
    OutputColumn{"pHs", classicText<0>},       OutputColumn{"pHeq", classicText<1>},
    OutputColumn{"Ryznar", classicText<2>},    OutputColumn{"Langelier", classicText<3>},
    OutputColumn{"Puckorius", classicText<4>},
};

constexpr std::array StandardMethodsColumns = {
    OutputColumn{"AI", standardValue<&SmResult::aggressiveIndex>,
                 "the Aggressive Index (AWWA C400), pH + log10(Ca x Alk)"},
    OutputColumn{"pHs (SM)", standardValue<&SmResult::saturationPh>},
    OutputColumn{"SI (SM)", standardValue<&SmResult::saturationIndex>,
                 "the saturation pH and index as Standard Methods\n"
                 "2330 B computes them, with activity coefficients and\n"
                 "constants taken at the sample's temperature"},
    OutputColumn{"CCPP (mg/L CaCO3)", standardValue<&SmResult::ccpp>,
                 "the calcium carbonate precipitation potential: what\n"
                 "the water deposits (above 0) or dissolves (below 0)\n"
                 "before it is at equilibrium, in a closed system"},
    OutputColumn{"pHeq (SM)", standardValue<&SmResult::equilibriumPh>,
                 "the pH the water reaches once it has deposited or\n"
                 "dissolved its CCPP; not the classic pHeq, which is\n"
                 "estimated from the alkalinity alone"},
};

// A reading of the water after the dose or the train: `Part` of its readings, and
// `Member` of that.
template <auto Part, auto Member>
Cell after(const RowResults &results, std::size_t)
{
    return {&results.afterGiven, nullptr, &((results.after.*Part).*Member)};
}

Cell doseGiven(const RowResults &results, std::size_t)
{
    return {&results.doseGiven, nullptr, &results.dose.dose};
}

template <auto Part, auto Member>
Cell atTemperature(const RowResults &results, std::size_t instance)
{
    const RowResults::AtTemperature &at = results.temperatures[instance];
    return {&at.given, nullptr, &((at.readings.*Part).*Member)};
}

using calc::ClassicReadings;
using calc::Measurements;
using calc::Readings;
constexpr auto Measured = &Readings::measurements;
constexpr auto Classic = &Readings::classic;
constexpr auto Standard = &Readings::standard;

constexpr std::array DoseColumns = {
    OutputColumn{"Dose {} (mg/L)", doseGiven},
    OutputColumn{"pH after", after<Measured, &Measurements::pH>},
    OutputColumn{"TDS after (mg/L)", after<Measured, &Measurements::tds>},
    OutputColumn{"Ca.H after (mg/L CaCO3)", after<Measured, &Measurements::calcium>},
    OutputColumn{"M.Alk. after (mg/L CaCO3)", after<Measured, &Measurements::alkalinity>},
    OutputColumn{"Langelier after", after<Classic, &ClassicReadings::langelier>},
    OutputColumn{"Ryznar after", after<Classic, &ClassicReadings::ryznar>},
    OutputColumn{"SI (SM) after", after<Standard, &SmResult::saturationIndex>},
    OutputColumn{"CCPP after (mg/L CaCO3)", after<Standard, &SmResult::ccpp>},
};

Cell stepSolved(const RowResults &results, std::size_t instance)
{
    return {&results.afterGiven, nullptr, &results.solved[instance]};
}

constexpr std::array StepColumns = {
    OutputColumn{"Step {}", stepSolved,
                 "what a step solves: the dose of a chemical to its\n"
                 "target, or the cycles to a target"},
};

constexpr std::array TrainColumns = {
    OutputColumn{"T after (°C)", after<Measured, &Measurements::celsius>},
    OutputColumn{"pH after", after<Measured, &Measurements::pH>},
    OutputColumn{"TDS after (mg/L)", after<Measured, &Measurements::tds>},
    OutputColumn{"Ca.H after (mg/L CaCO3)", after<Measured, &Measurements::calcium>},
    OutputColumn{"M.Alk. after (mg/L CaCO3)", after<Measured, &Measurements::alkalinity>},
    OutputColumn{"Langelier after", after<Classic, &ClassicReadings::langelier>},
    OutputColumn{"Ryznar after", after<Classic, &ClassicReadings::ryznar>},
    OutputColumn{"SI (SM) after", after<Standard, &SmResult::saturationIndex>},
    OutputColumn{"CCPP after (mg/L CaCO3)", after<Standard, &SmResult::ccpp>,
                 "the water after the last step of the train"},
};

// The steps that solve a value, in order, and their numbers counting every
// step from 1.
std::vector<std::size_t> solvingSteps(const Options &options)
{
    std::vector<std::size_t> steps;
    for (std::size_t i = 0; i < options.steps.size(); ++i) {
        if (options.steps[i].solves())
            steps.push_back(i);
    }
    return steps;
}

constexpr std::array TemperatureColumns = {
    OutputColumn{"pH at {} °C", atTemperature<Measured, &Measurements::pH>},
    OutputColumn{"Langelier at {} °C", atTemperature<Classic, &ClassicReadings::langelier>},
    OutputColumn{"Ryznar at {} °C", atTemperature<Classic, &ClassicReadings::ryznar>},
    OutputColumn{"SI (SM) at {} °C", atTemperature<Standard, &SmResult::saturationIndex>},
    OutputColumn{"CCPP at {} °C (mg/L CaCO3)", atTemperature<Standard, &SmResult::ccpp>},
};

std::string noParameter(const Options &, std::size_t)
{
    return {};
}

const std::array Groups = {
    ColumnGroup{ClassicColumns, [](const Options &) -> std::size_t { return 1; }, noParameter},
    ColumnGroup{StandardMethodsColumns,
                [](const Options &options) -> std::size_t { return options.standardMethods; },
                noParameter},
    ColumnGroup{DoseColumns,
                [](const Options &options) -> std::size_t { return options.dose.has_value(); },
                [](const Options &options, std::size_t) {
                    return std::string(options.dose->chemical->formula);
                },
                "CHEMICAL"},
    ColumnGroup{StepColumns, [](const Options &options) { return solvingSteps(options).size(); },
                [](const Options &options, std::size_t instance) {
                    const std::size_t step = solvingSteps(options)[instance];
                    return std::to_string(step + 1) + ": "
                           + calc::train::solvedName(options.steps[step]);
                },
                "K: WHAT"},
    ColumnGroup{TrainColumns,
                [](const Options &options) -> std::size_t { return !options.steps.empty(); },
                noParameter},
    ColumnGroup{TemperatureColumns,
                [](const Options &options) { return options.temperatures.size(); },
                [](const Options &options, std::size_t instance) {
                    return options.temperatures[instance].text;
                },
                "T"},
};

constexpr std::string_view Placeholder = "{}";

std::string headingOf(std::string_view heading, const std::string &parameter)
{
    std::string text(heading);
    const std::size_t at = text.find(Placeholder);
    if (at != std::string::npos)
        text.replace(at, Placeholder.size(), parameter);
    return text;
}

QString utf16(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

std::span<const ColumnGroup> columnGroups()
{
    return Groups;
}

const ColumnGroup &classicGroup()
{
    return Groups[0];
}

const ColumnGroup &standardMethodsGroup()
{
    return Groups[1];
}

const ColumnGroup &doseGroup()
{
    return Groups[2];
}

const ColumnGroup &trainGroup()
{
    return Groups[4];
}

const ColumnGroup &temperatureGroup()
{
    return Groups[5];
}

std::vector<ActiveColumn> activeColumns(const Options &options)
{
    std::vector<ActiveColumn> active;
    for (const ColumnGroup &group : Groups) {
        const std::size_t count = group.count(options);
        for (std::size_t instance = 0; instance < count; ++instance) {
            const std::string parameter = group.parameter(options, instance);
            for (const OutputColumn &column : group.columns)
                active.push_back({&column, instance, headingOf(column.heading, parameter)});
        }
    }
    return active;
}

std::string headingList(const ColumnGroup &group, std::string_view lastJoin)
{
    std::string text;
    for (std::size_t i = 0; i < group.columns.size(); ++i) {
        if (i > 0)
            text += i + 1 == group.columns.size() ? lastJoin : ", ";
        text += headingOf(group.columns[i].heading, std::string(group.parameterName));
    }
    return text;
}

std::string columnHelp(const ColumnGroup &group, std::size_t indent)
{
    // The headings that one description covers, joined.
    std::vector<std::pair<std::string, std::string_view>> rows;
    std::string names;
    for (const OutputColumn &column : group.columns) {
        names += names.empty() ? "" : ", ";
        names += column.heading;
        if (column.help.empty())
            continue;
        rows.emplace_back(names, column.help);
        names.clear();
    }
    std::size_t width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    width += 2;
    const std::string margin(indent, ' ');
    std::string text;
    for (const auto &[name, help] : rows) {
        text += margin + name + std::string(width - name.size(), ' ');
        for (const char c : help) {
            text += c;
            if (c == '\n')
                text += margin + std::string(width, ' ');
        }
        text += '\n';
    }
    return text;
}

std::string wrapped(std::string_view text, std::size_t indent, std::size_t width)
{
    const std::string margin(indent, ' ');
    std::string out;
    std::string line = margin;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line = margin;
        }
        if (line.size() > indent)
            line += ' ';
        line += word;
    }
    if (line.size() > indent)
        out += line + '\n';
    return out;
}

std::string countWord(std::size_t count)
{
    constexpr std::array<std::string_view, 13> Words
        = {"no",    "one",   "two",  "three", "four",   "five",  "six",
           "seven", "eight", "nine", "ten",   "eleven", "twelve"};
    return count < Words.size() ? std::string(Words[count]) : std::to_string(count);
}

bool isOutputHeading(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed == utf16(ErrorHeading))
        return true;
    for (const ColumnGroup &group : Groups) {
        for (const OutputColumn &column : group.columns) {
            // A heading with an option's value in it may be a lab's own:
            // "pH at 25 °C" is a pH measured at that temperature.
            if (column.heading.find(Placeholder) == std::string_view::npos
                && trimmed == utf16(column.heading))
                return true;
        }
    }
    return false;
}

} // namespace batch
