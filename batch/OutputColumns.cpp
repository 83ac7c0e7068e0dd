/*
 * Holds the table of result columns and what the run, the header and the help read from it. For
 * each model, a Tables object builds each group's columns once, and the ColumnGroup entries pair
 * those columns with a count and a heading-parameter function. activeColumns walks the groups of
 * the run's model in order, asks each how many instances the options want, and fills "{}" with
 * each instance's parameter to give the list a row walks. Each column's value function maps a
 * row's RowResults, the instance and the reading to a Cell that points into those results. The
 * group accessors pick groups by their position in that vector.
 */
#include "batch/OutputColumns.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include <QString>

namespace batch {

namespace {

using calc::Reading;

Cell classicText(const RowResults &results, std::size_t, Reading reading)
{
    // The box is the reading's distance from SaturationPh, so SaturationPh takes texts[0] and each
    // classic column's reading must lie within the span of texts counted from it.
    const auto box
        = static_cast<std::size_t>(reading) - static_cast<std::size_t>(Reading::SaturationPh);
    return {&results.classicGiven, &results.classic.texts[box], nullptr};
}

Cell standardValue(const RowResults &results, std::size_t, Reading reading)
{
    // The sample's pair readings live in samplePairs under pairsGiven, not in the Standard Methods
    // result, so they are picked out before valueIn is asked.
    if (reading == Reading::SaturationIndexPairs)
        return {&results.pairsGiven, nullptr, &results.samplePairs.saturationIndex};
    if (reading == Reading::CcppPairs)
        return {&results.pairsGiven, nullptr, &results.samplePairs.ccpp};
    return {&results.standardGiven, nullptr, calc::valueIn(results.standard, reading)};
}

// A reading of the water after the dose or the train.
Cell after(const RowResults &results, std::size_t, Reading reading)
{
    // Shared by the dose, train and ions-after groups: afterGiven and after hold whichever of the
    // dose or the train was taken.
    return {&results.afterGiven, nullptr, calc::valueIn(results.after, reading)};
}

Cell doseGiven(const RowResults &results, std::size_t, Reading)
{
    // The reading is ignored: this column always points at the dose itself.
    return {&results.doseGiven, nullptr, &results.dose.dose};
}

Cell stepSolved(const RowResults &results, std::size_t instance, Reading)
{
    // The instance counts only the steps that solve, in the order solvingSteps lists them, not
    // every step of the train.
    return {&results.afterGiven, nullptr, &results.solved[instance]};
}

Cell sampleIons(const RowResults &results, std::size_t, Reading reading)
{
    return {&results.ionsGiven, nullptr, calc::valueIn(results.ions, reading)};
}

Cell atTemperature(const RowResults &results, std::size_t instance, Reading reading)
{
    // The instance is the position in options.temperatures, and the row's temperatures are indexed
    // the same way.
    const RowResults::AtTemperature &at = results.temperatures[instance];
    return {&at.given, nullptr, calc::valueIn(at.readings, reading)};
}

// A column for each reading, its heading the reading's with `which` water
// it is of, and the help's words for some of them.
// What a model changes in the readings of a water it worked out: in the
// ion-pair model, those of its pH (" (pairs)" in their headings).
struct Tagged
{
    calc::Model model;
    std::initializer_list<Reading> readings;

    bool operator()(Reading reading) const
    {
        // Tags a reading only in the ion-pair model and only when it is in the list, so a Tagged
        // with an empty list never tags.
        return model == calc::Model::IonPairs
               && std::find(readings.begin(), readings.end(), reading) != readings.end();
    }
};

std::vector<OutputColumn>
readingColumns(const std::vector<Reading> &readings, std::string_view which,
               Cell (*value)(const RowResults &, std::size_t, Reading), const Tagged &tagged,
               std::initializer_list<std::pair<Reading, std::string_view>> help = {})
{
    // One column per reading, in the given order. When a reading appears twice in `help`, the
    // later words win because the loop keeps overwriting.
    std::vector<OutputColumn> columns;
    for (const Reading reading : readings) {
        OutputColumn column{calc::readingHeading(reading, which, tagged(reading)), value, reading};
        for (const auto &[described, words] : help) {
            if (described == reading)
                column.help = words;
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// What chloride and sulfate say.
constexpr std::initializer_list<Reading> IonReadings
    = {Reading::LarsonSkold, Reading::Csmr, Reading::GypsumSaturationIndex};

// A water's readings in a model: in the ion-pair model its own SI and
// CCPP in place of the CCPP, SI (SM) of the water kept beside them.
std::vector<Reading> inModel(std::initializer_list<Reading> readings, calc::Model model)
{
    std::vector<Reading> list;
    for (const Reading reading : readings) {
        // For example, AfterReadings' 8 readings become 9 in the ion-pair model, with Ccpp
        // replaced by SI (pairs) and CCPP (pairs); in the Standard Methods model the list is
        // unchanged.
        if (reading == Reading::Ccpp && model == calc::Model::IonPairs)
            list.insert(list.end(), {Reading::SaturationIndexPairs, Reading::CcppPairs});
        else
            list.push_back(reading);
    }
    return list;
}

// The readings of a water after a dose or a train, without its temperature,
// and at another temperature.
constexpr std::initializer_list<Reading> AfterReadings
    = {Reading::Ph,        Reading::Tds,    Reading::Calcium,         Reading::Alkalinity,
       Reading::Langelier, Reading::Ryznar, Reading::SaturationIndex, Reading::Ccpp};
constexpr std::initializer_list<Reading> TemperatureReadings
    = {Reading::Ph, Reading::Langelier, Reading::Ryznar, Reading::SaturationIndex, Reading::Ccpp};

// The readings of a water after a train: its temperature first.
std::vector<Reading> withTemperature(std::vector<Reading> readings)
{
    readings.insert(readings.begin(), Reading::Temperature);
    return readings;
}

// The Standard Methods readings of the sample, and in the ion-pair model
// the model's own SI and CCPP after them.
std::vector<Reading> standardMethodsReadings(calc::Model model)
{
    // There are 5 readings in the Standard Methods model and 7 in the ion-pair model.
    std::vector<Reading> list = {Reading::AggressiveIndex, Reading::SaturationPhSm,
                                 Reading::SaturationIndex, Reading::Ccpp, Reading::EquilibriumPhSm};
    if (model == calc::Model::IonPairs)
        list.insert(list.end(), {Reading::SaturationIndexPairs, Reading::CcppPairs});
    return list;
}

// The readings of a water that the pairs change through its pH.
constexpr std::initializer_list<Reading> ChangedByPh
    = {Reading::Ph,          Reading::Langelier,
       Reading::Ryznar,      Reading::SaturationIndex,
       Reading::LarsonSkold, Reading::GypsumSaturationIndex};

constexpr std::initializer_list<Reading> GypsumAlone = {Reading::GypsumSaturationIndex};

std::vector<OutputColumn> withFirst(OutputColumn first, std::vector<OutputColumn> rest)
{
    // Used to put the dose's own column ahead of the readings after it.
    rest.insert(rest.begin(), std::move(first));
    return rest;
}

// The steps that solve a value, in order, and their numbers counting every
// step from 1.
std::vector<std::size_t> solvingSteps(const Options &options)
{
    // Holds 0-based indexes into options.steps. It is recomputed on each call, so count and
    // parameter always agree with the options they are given.
    std::vector<std::size_t> steps;
    for (std::size_t i = 0; i < options.steps.size(); ++i) {
        if (options.steps[i].solves())
            steps.push_back(i);
    }
    return steps;
}

std::string noParameter(const Options &, std::size_t)
{
    return {};
}

// A value solved in the ion-pair model, its name " (pairs)" before its
// unit: "Ca(OH)2 (pairs) (mg/L)".
std::string solvedIn(const Options &options, std::string name)
{
    if (options.model != calc::Model::IonPairs)
        return name;
    // Only the first " (" is used. A name without one, such as "X", becomes "X (pairs)".
    const std::size_t unit = name.find(" (");
    return unit == std::string::npos ? name + " (pairs)" : name.insert(unit, " (pairs)");
}

// Each group's columns in a model, made once.
struct Tables
{
    // Members are initialised in declaration order, so m_model must stay first: the Tagged members
    // and the column vectors read it. The spans in `groups` point into this object's own vectors,
    // so a copy's groups would still point into the original.
    explicit Tables(calc::Model model)
        : m_model(model)
    {
    }

    calc::Model m_model;
    // Tags nothing whatever the model, so the classic and Standard Methods headings carry no "
    // (pairs)".
    Tagged none{calc::Model::StandardMethods, {}};
    Tagged byPh{m_model, ChangedByPh};
    Tagged gypsum{m_model, GypsumAlone};
    std::vector<OutputColumn> classic
        = readingColumns(std::vector{Reading::SaturationPh, Reading::EquilibriumPh, Reading::Ryznar,
                                     Reading::Langelier, Reading::Puckorius},
                         {}, classicText, none);
    // columnHelp gives a column without words to the next one that has them. Here the SM
    // saturation pH and SI share one description, and in the ion-pair model the two pair columns
    // share another. In the Standard Methods model, the CcppPairs words match no column and are
    // left out.
    std::vector<OutputColumn> standardMethods = readingColumns(
        standardMethodsReadings(m_model), {}, standardValue, none,
        {{Reading::AggressiveIndex, "the Aggressive Index (AWWA C400), pH + log10(Ca x Alk)"},
         {Reading::SaturationIndex, "the saturation pH and index as Standard Methods\n"
                                    "2330 B computes them, with activity coefficients and\n"
                                    "constants taken at the sample's temperature"},
         {Reading::Ccpp, "the calcium carbonate precipitation potential: what\n"
                         "the water deposits (above 0) or dissolves (below 0)\n"
                         "before it is at equilibrium, in a closed system"},
         {Reading::EquilibriumPhSm, "the pH the water reaches once it has deposited or\n"
                                    "dissolved its CCPP; not the classic pHeq, which is\n"
                                    "estimated from the alkalinity alone"},
         {Reading::CcppPairs, "with --model pairs: the saturation index and the\n"
                              "CCPP of the ion-pair model"}});
    // Only the gypsum SI is tagged, because the sample's pH is measured and the pairs change only
    // gypsum among these readings.
    std::vector<OutputColumn> ions = readingColumns(
        std::vector(IonReadings), {}, sampleIons, gypsum,
        {{Reading::LarsonSkold, "the Larson-Skold index of steel, (Cl + 2 SO4) over\n"
                                "(HCO3 + 2 CO3) in mol/L, the carbonate's species\n"
                                "at the sample's pH"},
         {Reading::Csmr, "the chloride-to-sulfate mass ratio, of galvanic\n"
                         "lead release"},
         {Reading::GypsumSaturationIndex, "the saturation index of gypsum, CaSO4·2H2O"}});
    // Only the gypsum reading has words, so the help lists all three headings on that one
    // description.
    std::vector<OutputColumn> ionsAfter = readingColumns(
        std::vector(IonReadings), " after", after, byPh,
        {{Reading::GypsumSaturationIndex, "the same of the water after the dose or the train"}});
    std::vector<OutputColumn> dose
        = withFirst(OutputColumn{"Dose {}", doseGiven},
                    readingColumns(inModel(AfterReadings, m_model), " after", after, byPh));
    // stepSolved ignores the reading, so Ph here selects nothing.
    std::vector<OutputColumn> steps
        = {OutputColumn{"Step {}", stepSolved, Reading::Ph,
                        "what a step solves: the dose of a chemical to its\n"
                        "target, or the cycles to a target"}};
    // Kept as a member so that the help can attach to its last reading (Ccpp, or CcppPairs in the
    // ion-pair model), and the one description then covers every train column.
    std::vector<Reading> trainReadings = withTemperature(inModel(AfterReadings, m_model));
    std::vector<OutputColumn> train
        = readingColumns(trainReadings, " after", after, byPh,
                         {{trainReadings.back(), "the water after the last step of the train"}});
    std::vector<OutputColumn> temperature
        = readingColumns(inModel(TemperatureReadings, m_model), " at {} °C", atTemperature, byPh);

    // The accessors below index this vector, so its order is fixed: 0 classic, 1 Standard Methods,
    // 2 ions, 3 dose, 4 steps, 5 train, 6 ions after, 7 temperatures. A bool count converts to 0
    // or 1.
    std::vector<ColumnGroup> groups = {
        ColumnGroup{classic, [](const Options &, bool) -> std::size_t { return 1; }, noParameter},
        ColumnGroup{
            standardMethods,
            [](const Options &options, bool) -> std::size_t { return options.standardMethods; },
            noParameter},
        ColumnGroup{ions, [](const Options &, bool ions) -> std::size_t { return ions; },
                    noParameter},
        ColumnGroup{
            dose,
            [](const Options &options, bool) -> std::size_t { return options.dose.has_value(); },
            [](const Options &options, std::size_t) {
                // Runs only when the dose is set, as its count is then 1, and it reads the
                // chemical through that pointer.
                const calc::dosing::Chemical &chemical = *options.dose->chemical;
                const std::string name
                    = std::string(chemical.formula) + " (" + calc::dosing::doseUnit(chemical) + ")";
                // Only a dose to a target was solved in a model, so only that one gets " (pairs)".
                return options.dose->mgPerLitre ? name : solvedIn(options, name);
            },
            "CHEMICAL (mg/L)"},
        ColumnGroup{steps,
                    [](const Options &options, bool) { return solvingSteps(options).size(); },
                    [](const Options &options, std::size_t instance) {
                        // Numbers count every step from 1, so a train whose steps 2 and 4 solve
                        // gives instances "2: …" and "4: …".
                        const std::size_t step = solvingSteps(options)[instance];
                        return std::to_string(step + 1) + ": "
                               + solvedIn(options, calc::train::solvedName(options.steps[step]));
                    },
                    "K: WHAT"},
        ColumnGroup{
            train,
            [](const Options &options, bool) -> std::size_t { return !options.steps.empty(); },
            noParameter},
        ColumnGroup{ionsAfter,
                    [](const Options &options, bool ions) -> std::size_t {
                        // After-water ion readings appear only when the file has chloride and
                        // sulfate and there is a dose or a train.
                        return ions && (options.dose || !options.steps.empty());
                    },
                    noParameter},
        ColumnGroup{temperature,
                    [](const Options &options, bool) { return options.temperatures.size(); },
                    [](const Options &options, std::size_t instance) {
                        return options.temperatures[instance].text;
                    },
                    "T"},
    };
};

const Tables &tables(calc::Model model = calc::Model::StandardMethods)
{
    // Each Tables is built once, on the first call. The accessors call this with the default
    // model, so the help sees the Standard Methods model's columns.
    static const Tables standard(calc::Model::StandardMethods);
    static const Tables pairs(calc::Model::IonPairs);
    return model == calc::Model::IonPairs ? pairs : standard;
}

constexpr std::string_view Placeholder = "{}";

std::string headingOf(std::string_view heading, const std::string &parameter)
{
    std::string text(heading);
    // Only the first "{}" is replaced. A heading without one comes back unchanged, as for the
    // groups whose parameter is empty.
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
    return tables().groups;
}

const ColumnGroup &classicGroup()
{
    return tables().groups[0];
}

const ColumnGroup &standardMethodsGroup()
{
    return tables().groups[1];
}

const ColumnGroup &doseGroup()
{
    return tables().groups[3];
}

const ColumnGroup &trainGroup()
{
    return tables().groups[5];
}

const ColumnGroup &temperatureGroup()
{
    return tables().groups[7];
}

const ColumnGroup &ionGroup()
{
    return tables().groups[2];
}

std::vector<ActiveColumn> activeColumns(const Options &options, bool ions)
{
    std::vector<ActiveColumn> active;
    // The order is group, then instance, then column: two temperatures give all the temperature
    // columns of the first, then all those of the second.
    for (const ColumnGroup &group : tables(options.model).groups) {
        const std::size_t count = group.count(options, ions);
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
        // With columns a, b and c and lastJoin " and ", this gives "a, b and c". A single column
        // gives its heading alone.
        if (i > 0)
            text += i + 1 == group.columns.size() ? lastJoin : ", ";
        // The placeholder takes the group's parameterName, so the dose's first heading reads "Dose
        // CHEMICAL (mg/L)".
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
        // The first heading of a run is added without a leading ", ".
        names += names.empty() ? "" : ", ";
        names += column.heading;
        if (column.help.empty())
            continue;
        // Columns without words after the last column with words are never flushed, so they do not
        // appear.
        rows.emplace_back(names, column.help);
        names.clear();
    }
    std::size_t width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    // Every description starts two blanks past the longest name. With a longest name of 20 and an
    // indent of 4, the words start at column 26.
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
        // Words are split on single blanks only. A "\n" in the text is kept inside a word, and a
        // word longer than `width` gets a line of its own, unbroken.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Doubled blanks leave empty words, which are skipped.
        if (word.empty())
            continue;
        // A line longer than the indent already holds a word. With an indent of 2 and a width of
        // 10, "aaa bbb ccc" gives "  aaa bbb" (9) and "  ccc", because adding " ccc" would make
        // 13.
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
    // 0 gives "no", 12 gives "twelve", and 13 gives "13".
    return count < Words.size() ? std::string(Words[count]) : std::to_string(count);
}

bool isOutputHeading(QStringView text)
{
    // The comparison is exact and case-sensitive once outer blanks are trimmed.
    const QStringView trimmed = text.trimmed();
    if (trimmed == utf16(ErrorHeading))
        return true;
    // Both models are searched because the pair columns exist only in the ion-pair tables.
    for (const calc::Model model : {calc::Model::StandardMethods, calc::Model::IonPairs}) {
        for (const ColumnGroup &group : tables(model).groups) {
            for (const OutputColumn &column : group.columns) {
                // A heading with an option's value in it may be a lab's own:
                // "pH at 25 °C" is a pH measured at that temperature.
                if (column.heading.find(Placeholder) == std::string_view::npos
                    && trimmed == utf16(column.heading))
                    return true;
            }
        }
    }
    return false;
}

} // namespace batch
