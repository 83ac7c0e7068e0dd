#include "batch/Columns.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include <QString>
#include <QStringList>

#include "batch/OutputColumns.h"

namespace batch {

namespace {

constexpr std::string_view ColumnsAdvice = "name the columns with --columns";

std::string quoted(const std::string &name)
{
    return '"' + name + '"';
}

// The header as a message shows it: "T", "pH", "TDS".
std::string quotedList(const std::vector<std::string> &header)
{
    std::string list;
    for (const std::string &name : header)
        list += (list.empty() ? "" : ", ") + quoted(name);
    return list.empty() ? "nothing" : list;
}

std::string quotedList(const QStringList &words)
{
    std::vector<std::string> list;
    for (const QString &word : words)
        list.push_back(word.toStdString());
    return quotedList(list);
}

std::string text(const QString &string)
{
    return string.toStdString();
}

Heading headingOf(const std::string &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // The program's own results are never read as inputs.
    if (isOutputHeading(text))
        return {};
    return readHeading(text);
}

// A heading's name as --columns compares names: before its brackets, or
// its last comma, without blanks, dots, hyphens and underscores.
QString comparableName(const QString &heading)
{
    qsizetype end = heading.indexOf(u'(');
    if (const qsizetype bracket = heading.indexOf(u'['); bracket >= 0 && (end < 0 || bracket < end))
        end = bracket;
    if (end < 0)
        end = heading.lastIndexOf(u',');
    QString name;
    for (const QChar c : QStringView(heading).left(end < 0 ? heading.size() : end)) {
        if (!c.isSpace() && c != u'.' && c != u'-' && c != u'_')
            name += c;
    }
    return name.toCaseFolded();
}

// A column number or a header text of --columns: the exact text (unit
// included) first, then the name as names are compared.
std::optional<std::size_t> columnNamed(const std::vector<std::string> &header,
                                       const std::string &given, std::string &error)
{
    const QString wanted = QString::fromUtf8(given).trimmed();
    const std::string number = wanted.toStdString();
    if (isColumnNumber(given)) {
        std::size_t column = 0;
        for (const char digit : number)
            column = std::min<std::size_t>(column * 10 + static_cast<std::size_t>(digit - '0'),
                                           header.size() + 1);
        if (column < 1 || column > header.size()) {
            error = "--columns: there is no column " + number + "; the header has "
                    + std::to_string(header.size());
            return std::nullopt;
        }
        return column - 1;
    }
    auto trimmed = [](const std::string &s) { return QString::fromUtf8(s).trimmed(); };
    std::vector<std::size_t> exact;
    std::vector<std::size_t> alike;
    const QString wantedName = comparableName(wanted);
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (header[column] == given || trimmed(header[column]) == wanted)
            exact.push_back(column);
        else if (!wantedName.isEmpty()
                 && comparableName(QString::fromUtf8(header[column])) == wantedName)
            alike.push_back(column);
    }
    if (exact.size() == 1)
        return exact.front();
    exact.insert(exact.end(), alike.begin(), alike.end());
    if (exact.size() == 1)
        return exact.front();
    if (exact.empty()) {
        error = "--columns: no column named " + quoted(given) + ". The header has "
                + quotedList(header);
    } else if (trimmed(header[exact[0]]) == trimmed(header[exact[1]])) {
        // The text cannot tell them apart; the number can.
        error = "--columns: columns " + std::to_string(exact[0] + 1) + " and "
                + std::to_string(exact[1] + 1) + " are both headed " + quoted(header[exact[0]])
                + "; give the one meant by its number";
    } else {
        error = "--columns: more than one column could be " + quoted(given) + ": "
                + quoted(header[exact[0]]) + " and " + quoted(header[exact[1]])
                + "; give the exact header text or the column's number";
    }
    return std::nullopt;
}

// Reads the unit of an input's column from its heading; `chosen` when
// --columns chose it, and words of its name need not be known. False, with
// the error, when the quantity is not read in it. A column read in the
// calculation's unit for want of one is added to `unitless`.
bool readUnit(InputColumn &input, const Heading &heading, bool chosen, const Options &options,
              QStringList &unitless, QStringList &conventional, std::string &error)
{
    const std::string column = "column " + quoted(input.name) + ": ";
    if (chosen && !heading.unknownInUnit.isEmpty()) {
        error = column + "its unit is not understood (" + quotedList(heading.unknownInUnit)
                + "); the " + text(calc::inputName(input.quantity)) + " is read in "
                + text(calc::acceptedUnits(input.quantity));
        return false;
    }
    if (chosen && !heading.conflict.isEmpty()) {
        error = column + text(heading.conflict);
        return false;
    }
    // TDS from a conductivity column, told by its name or its unit.
    if (input.quantity == Input::Tds && heading.meaning.kind == ColumnKind::Conductivity) {
        input.quantity = Input::Conductivity;
        if (!options.tdsFactor) {
            error = "there is no TDS column, and " + quoted(input.name)
                    + " is a conductivity: give --tds-factor F to compute TDS as F × EC, with EC "
                      "in µS/cm (F is typically 0.55 to 0.7)";
            return false;
        }
    }
    const std::string quantity = text(calc::inputName(input.quantity));
    // Without a unit, only a pH, or a heading whose name settles the unit
    // of the quantity it is read as, every word of it understood: T in °C,
    // Ca.H in mg/L as CaCO3. Any other name may be in any unit.
    const bool settled = input.quantity == Input::pH
                         || (heading.unitImplied && heading.understood()
                             && heading.meaning.kind == ColumnKind::Input
                             && heading.meaning.quantity == input.quantity);
    if (heading.unitComparables.isEmpty() && settled) {
        input.unit = calc::unitOf(input.quantity, {});
        if (input.quantity != Input::pH)
            unitless << QString::fromStdString(quoted(input.name)) + QStringLiteral(" in ")
                            + calc::calculationUnit(input.quantity);
        return true;
    }
    if (heading.unitComparables.isEmpty() && chosen && heading.unitHint.isEmpty()) {
        const QString name = QString::fromUtf8(input.name).trimmed();
        const std::string example
            = name.toStdString() + " (" + calc::unitsOf(input.quantity).front().unit.name + ")";
        error = column + "chosen by --columns as the " + quantity
                + ", but its heading gives no unit, and its name does not settle one: state the "
                  "unit in the header, as "
                + quoted(example) + " (the " + quantity + " is read in "
                + text(calc::acceptedUnits(input.quantity)) + ")";
        return false;
    }
    if (heading.unitComparables.isEmpty()) {
        error = column + "the " + quantity + " needs its unit in the header";
        error += heading.unitHint.isEmpty()
                     ? "; it is read in " + text(calc::acceptedUnits(input.quantity))
                     : ": " + text(heading.unitHint);
        return false;
    }
    // Every spelling of the unit given, the same unit.
    input.unit = calc::unitOf(input.quantity, heading.unitComparables.front());
    for (const QString &spelling : heading.unitComparables) {
        if (calc::unitOf(input.quantity, spelling) != input.unit)
            input.unit = nullptr;
    }
    if (input.unit) {
        if (!heading.convention.isEmpty())
            conventional << QString::fromStdString(quoted(input.name)) + QStringLiteral(" (")
                                + heading.convention + QLatin1Char(')');
        return true;
    }
    if (input.quantity == Input::pH)
        error = column + "the pH has no unit, and \"" + text(heading.unit)
                + "\" is not one of the words that may stand beside it ("
                + text(wordsBeside(Input::pH)) + ")";
    else
        error = column + "the " + quantity + " is not read in \"" + text(heading.unit)
                + "\"; it is read in " + text(calc::acceptedUnits(input.quantity));
    return false;
}

std::string conversionLine(const InputColumn &input, const Options &options)
{
    const Unit &unit = *input.unit;
    if (unit.kind == Unit::Kind::Conductivity) {
        const std::string factor = QString::number(*options.tdsFactor).toStdString();
        return quoted(input.name) + " is a conductivity in " + unit.name + ": TDS is taken as "
               + factor + " × EC, with EC in µS/cm"
               + (unit.multiply != 1
                      ? " (" + text(QString::number(unit.multiply)) + " × the " + unit.name + ")"
                      : "");
    }
    return quoted(input.name) + " is read in " + unit.name + " and converted to "
           + text(calc::calculationUnit(input.quantity)) + " " + text(calc::conversionText(unit));
}

bool matches(const Heading &heading, ColumnKind kind, Input quantity)
{
    return heading.meaning.kind == kind && heading.meaning.quantity == quantity;
}

// The columns whose headings name an input (for TDS, a conductivity when
// there is no TDS column): those whose every word is understood, or those
// that came close.
std::vector<std::size_t> columnsFor(const std::vector<Heading> &headings, Input quantity,
                                    bool understood)
{
    auto find = [&](ColumnKind kind, Input q) {
        std::vector<std::size_t> found;
        for (std::size_t column = 0; column < headings.size(); ++column) {
            if (matches(headings[column], kind, q) && headings[column].understood() == understood)
                found.push_back(column);
        }
        return found;
    };
    std::vector<std::size_t> found = find(ColumnKind::Input, quantity);
    if (quantity == Input::Tds && (found.empty() || !understood)) {
        const auto conductivities = find(ColumnKind::Conductivity, Input::Conductivity);
        found.insert(found.end(), conductivities.begin(), conductivities.end());
    }
    return found;
}

std::vector<Heading> headingsOf(const std::vector<std::string> &header)
{
    std::vector<Heading> headings;
    for (const std::string &name : header)
        headings.push_back(headingOf(name));
    return headings;
}

// Why the headings that came close to naming an input are not read.
std::string closeCalls(const std::vector<std::string> &header, const std::vector<Heading> &headings,
                       const std::vector<std::size_t> &close, Input quantity)
{
    std::string message = "no column for the " + text(calc::inputName(quantity)) + ": ";
    bool inUnit = false;
    bool conductivity = false;
    for (std::size_t i = 0; i < close.size(); ++i) {
        const Heading &heading = headings[close[i]];
        const bool isConductivity = heading.meaning.kind == ColumnKind::Conductivity;
        conductivity = conductivity || isConductivity;
        message += (i > 0 ? "; " : "") + quoted(header[close[i]])
                   + (isConductivity ? " names a conductivity, which TDS may be computed from, but "
                                     : " names it, but ");
        if (!heading.conflict.isEmpty()) {
            message += text(heading.conflict);
            continue;
        }
        message += quotedList(heading.unknown) + (heading.unknown.size() == 1 ? " is" : " are")
                   + " not understood";
        inUnit = inUnit || !heading.unknownInUnit.isEmpty();
    }
    if (inUnit && quantity == Input::pH)
        message += ". The pH has no unit; beside it may stand " + text(wordsBeside(quantity));
    else if (inUnit)
        message += ". The " + text(calc::inputName(quantity)) + " is read in "
                   + text(calc::acceptedUnits(quantity))
                   + (conductivity
                          ? ", a conductivity in " + text(calc::acceptedUnits(Input::Conductivity))
                          : "");
    return message + "; ";
}

// The column of a later header that is the one --columns gave by its number
// in the first: the one column whose heading reads as the same quantity,
// every word understood, or, where the first heading's name was not
// understood, the one of the same name (namesColumn). Of two alike, the one
// with the same text as in the first header. None, with the error, when no
// single column is.
std::optional<std::size_t> columnFoundAgain(const std::vector<std::string> &header,
                                            std::size_t input, const FirstHeader &first,
                                            std::string &error)
{
    const InputColumn &firstColumn = input < InputCount ? first.columns.inputs[input]
                                                        : *first.columns.ions[input - InputCount];
    const std::size_t firstIndex = firstColumn.index;
    const std::string &firstName = first.names[firstIndex];
    const Heading before = headingOf(firstName);
    const bool byMeaning = before.understood() && before.meaning.kind != ColumnKind::Other;
    auto sameText = [&](std::size_t column) {
        return QString::fromUtf8(header[column]).trimmed()
               == QString::fromUtf8(firstName).trimmed();
    };
    std::vector<std::size_t> found;
    for (std::size_t column = 0; column < header.size(); ++column) {
        const Heading heading = headingOf(header[column]);
        if (byMeaning ? heading.understood() && heading.meaning == before.meaning
                      : namesColumn(header[column], firstName))
            found.push_back(column);
    }
    if (found.size() > 1) {
        std::vector<std::size_t> same;
        std::copy_if(found.begin(), found.end(), std::back_inserter(same), sameText);
        if (same.size() == 1)
            found = same;
    }
    if (found.size() == 1)
        return found.front();
    const Input quantity
        = input < InputCount ? static_cast<Input>(input) : IonInputs[input - InputCount];
    error = "--columns gives the " + text(calc::inputName(quantity)) + " by its number, "
            + std::to_string(firstIndex + 1) + ", which the first header heads " + quoted(firstName)
            + (byMeaning ? " (" + text(meaningName(before.meaning)) + ")" : "") + "; ";
    if (found.empty())
        error += byMeaning
                     ? "no column of this header reads as " + text(meaningName(before.meaning))
                     : "no column of this header has that name";
    else
        error += "columns " + quoted(header[found[0]]) + " and " + quoted(header[found[1]])
                 + " of this header could both be it";
    error += ". Give that column by its header text in --columns";
    return std::nullopt;
}

// The five columns as --columns names them, in order, and chloride and
// sulfate after them where it names seven. False, with the error, when one
// is not found or is named twice.
bool placeChosenColumns(const std::vector<std::string> &header, const Options &options,
                        const FirstHeader *first, InputColumns &columns)
{
    // The command line refuses another count, but a caller of the library may not.
    if (options.columns.size() != InputCount && options.columns.size() != InputCount + IonCount) {
        columns.error = "--columns takes five columns, for temperature, pH, TDS, hardness "
                        "and alkalinity, or seven, with chloride and sulfate; "
                        + std::to_string(options.columns.size()) + " given";
        return false;
    }
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < options.columns.size(); ++i) {
        const auto found = first && isColumnNumber(options.columns[i])
                               ? columnFoundAgain(header, i, *first, columns.error)
                               : columnNamed(header, options.columns[i], columns.error);
        if (!found)
            return false;
        if (std::find(placed.begin(), placed.end(), *found) != placed.end()) {
            columns.error = "--columns names the column " + quoted(header[*found]) + " twice";
            return false;
        }
        placed.push_back(*found);
        InputColumn &input = i < InputCount ? columns.inputs[i]
                                            : columns.ions[i - InputCount].emplace(InputColumn{
                                                0, {}, nullptr, IonInputs[i - InputCount]});
        input.index = *found;
        input.name = header[*found];
    }
    return true;
}

// A column of the quantity that is not the one the calculation takes (the
// total hardness, the P-alkalinity) where the hardness or the alkalinity
// has none: why it is refused, or nothing.
std::optional<std::string> otherQuantityColumn(const std::vector<std::string> &header,
                                               const std::vector<Heading> &headings, Input quantity)
{
    std::vector<std::size_t> refused;
    for (std::size_t column = 0; column < headings.size(); ++column) {
        const ColumnKind other
            = quantity == Input::Hardness ? ColumnKind::TotalHardness : ColumnKind::PAlkalinity;
        if ((quantity == Input::Hardness || quantity == Input::Alkalinity)
            && matches(headings[column], other, quantity))
            refused.push_back(column);
    }
    if (refused.empty())
        return std::nullopt;
    return "no column for the " + text(calc::inputName(quantity)) + ": "
           + quoted(header[refused.front()])
           + (quantity == Input::Hardness
                  ? " is the total hardness (calcium and magnesium), not the "
                    "calcium hardness"
                  : " is the P-alkalinity, not the M-alkalinity")
           + " the calculation takes. Add a column with it, or name that column "
             "with --columns if it is meant";
}

// The column that names `input`'s quantity. False, with the error, when two
// could, or when it has none but a heading of another quantity or one with
// words not understood; with none at all, the quantity is added to
// `missing`.
bool findNamedColumn(const std::vector<std::string> &header, const std::vector<Heading> &headings,
                     InputColumn &input, InputColumns &columns, QStringList &missing)
{
    const Input quantity = input.quantity;
    std::vector<std::size_t> found = columnsFor(headings, quantity, true);
    // In an ion panel calcium the element ("Ca (mg/L)") stands beside the
    // calcium hardness, and is none.
    if (found.size() > 1 && quantity == Input::Hardness) {
        std::vector<std::size_t> hardness;
        std::copy_if(found.begin(), found.end(), std::back_inserter(hardness),
                     [&](std::size_t column) { return !headings[column].element; });
        if (!hardness.empty())
            found = hardness;
    }
    if (found.size() > 1) {
        const bool conductivities = headings[found[0]].meaning.kind == ColumnKind::Conductivity
                                    && headings[found[1]].meaning.kind == ColumnKind::Conductivity;
        columns.error = "columns " + quoted(header[found[0]]) + " and " + quoted(header[found[1]])
                        + (conductivities ? " are both conductivities that the TDS could be "
                                            "computed from"
                                          : " could both be the " + text(calc::inputName(quantity)))
                        + "; choose with --columns, by the column's number or its "
                          "exact header text";
        return false;
    }
    if (found.size() == 1) {
        input.index = found.front();
        input.name = header[found.front()];
        return true;
    }
    if (auto refused = otherQuantityColumn(header, headings, quantity)) {
        columns.error = std::move(*refused);
        return false;
    }
    if (const auto close = columnsFor(headings, quantity, false); !close.empty()) {
        columns.error = closeCalls(header, headings, close, quantity);
        columns.namesMissing = true;
        columns.adviceAt = columns.error.size();
        columns.error += "a heading is read only when every word of it is known "
                         "(corvane-batch --help lists them): change the heading, or "
                         "choose the column with --columns";
        return false;
    }
    missing << calc::inputName(quantity) + QStringLiteral(" (") + knownNames(quantity)
                   + QLatin1Char(')');
    return true;
}

// Chloride's and sulfate's columns by the names of their headings, where
// the header has them. False, with the error, when two could be one, or
// when a heading names one beside words not understood ("mg/L as S").
bool findIonColumns(const std::vector<std::string> &header, const std::vector<Heading> &headings,
                    InputColumns &columns)
{
    for (std::size_t i = 0; i < IonCount; ++i) {
        const Input quantity = IonInputs[i];
        const std::vector<std::size_t> found = columnsFor(headings, quantity, true);
        if (found.size() > 1) {
            columns.error = "columns " + quoted(header[found[0]]) + " and "
                            + quoted(header[found[1]]) + " could both be the "
                            + text(calc::inputName(quantity))
                            + "; choose with --columns, by the column's number or its exact "
                              "header text";
            return false;
        }
        if (found.size() == 1) {
            columns.ions[i] = InputColumn{found.front(), header[found.front()], nullptr, quantity};
            continue;
        }
        if (const auto close = columnsFor(headings, quantity, false); !close.empty()) {
            columns.error = closeCalls(header, headings, close, quantity)
                            + "a heading is read only when every word of it is known "
                              "(corvane-batch --help lists them): change the heading, or "
                              "choose the columns with --columns";
            return false;
        }
    }
    return true;
}

// The five columns by the names of their headings, and chloride's and
// sulfate's where there are such. False, with the error, when one is not
// found.
bool findNamedColumns(const std::vector<std::string> &header, const std::vector<Heading> &headings,
                      InputColumns &columns)
{
    QStringList missing;
    for (InputColumn &input : columns.inputs) {
        if (!findNamedColumn(header, headings, input, columns, missing))
            return false;
    }
    if (missing.isEmpty())
        return findIonColumns(header, headings, columns);
    columns.error = "no column for the " + text(missing.join(QStringLiteral(", nor for the ")))
                    + ". The header has " + quotedList(header) + "; ";
    columns.namesMissing = true;
    columns.adviceAt = columns.error.size();
    columns.error += ColumnsAdvice;
    return false;
}

// The units of the columns found, and a line for each one converted.
void readUnits(const std::vector<Heading> &headings, bool chosen, const Options &options,
               InputColumns &columns)
{
    QStringList unitless;
    QStringList conventional;
    for (InputColumn &input : columns.inputs) {
        if (!readUnit(input, headings[input.index], chosen, options, unitless, conventional,
                      columns.error))
            return;
        if (input.unit->kind != Unit::Kind::Same)
            columns.conversions.push_back(conversionLine(input, options));
    }
    for (std::optional<InputColumn> &ion : columns.ions) {
        if (!ion)
            continue;
        if (!readUnit(*ion, headings[ion->index], chosen, options, unitless, conventional,
                      columns.error))
            return;
        if (ion->unit->kind != Unit::Kind::Same)
            columns.conversions.push_back(conversionLine(*ion, options));
    }
    if (columns.ions[0].has_value() != columns.ions[1].has_value()) {
        const InputColumn &only = columns.ions[0] ? *columns.ions[0] : *columns.ions[1];
        columns.conversions.push_back(
            quoted(only.name) + " is the " + text(calc::inputName(only.quantity))
            + ", but Larson-Skold, the CSMR and SI gypsum need both chloride and sulfate: "
              "without a "
            + text(calc::inputName(columns.ions[0] ? Input::Sulfate : Input::Chloride))
            + " column they are not computed");
    }
    if (!unitless.isEmpty())
        columns.conversions.push_back("no unit in the header, so read in the calculation's unit: "
                                      + text(unitless.join(QStringLiteral(", "))));
    if (!conventional.isEmpty())
        columns.conversions.push_back("read in mg/L as CaCO3, as hardness and alkalinity are "
                                      "written: "
                                      + text(conventional.join(QStringLiteral(", "))));
}

} // namespace

InputColumns findInputColumns(const std::vector<std::string> &header, const Options &options,
                              const FirstHeader *first)
{
    InputColumns columns;
    for (std::size_t i = 0; i < InputCount; ++i)
        columns.inputs[i].quantity = static_cast<Input>(i);

    const std::vector<Heading> headings = headingsOf(header);
    const bool chosen = !options.columns.empty();
    const bool placed = chosen ? placeChosenColumns(header, options, first, columns)
                               : findNamedColumns(header, headings, columns);
    if (placed)
        readUnits(headings, chosen, options, columns);
    return columns;
}

std::array<bool, InputCount> inputsNamed(const std::vector<std::string> &fields, bool closeToo)
{
    const std::vector<Heading> headings = headingsOf(fields);
    std::array<bool, InputCount> named{};
    for (std::size_t i = 0; i < InputCount; ++i) {
        const auto quantity = static_cast<Input>(i);
        named[i] = !columnsFor(headings, quantity, true).empty()
                   || (closeToo && !columnsFor(headings, quantity, false).empty());
    }
    return named;
}

bool namesEveryInput(const std::vector<std::string> &fields)
{
    const std::array<bool, InputCount> named = inputsNamed(fields);
    return std::all_of(named.begin(), named.end(), [](bool b) { return b; });
}

bool readsAsHeading(const std::string &field)
{
    const Heading heading = headingOf(field);
    // A number beside words, as in "25 °C" or "<0.5 mg/L", is a value.
    if (std::any_of(heading.unknown.begin(), heading.unknown.end(), [](const QString &word) {
            return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
        }))
        return false;
    const bool names = heading.meaning.kind != ColumnKind::Other
                       && heading.unknown.size() == heading.unknownInUnit.size();
    return names || !heading.unitComparables.isEmpty();
}

bool isColumnNumber(const std::string &given)
{
    const std::string number = QString::fromUtf8(given).trimmed().toStdString();
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
}

bool namesColumn(const std::string &heading, const std::string &given)
{
    const QString wanted = QString::fromUtf8(given).trimmed();
    const QString wantedName = comparableName(wanted);
    return heading == given || QString::fromUtf8(heading).trimmed() == wanted
           || (!wantedName.isEmpty() && comparableName(QString::fromUtf8(heading)) == wantedName);
}

} // namespace batch
