#include "batch/Columns.h"

#include <algorithm>
#include <optional>

#include <QString>
#include <QStringList>

namespace batch {

namespace {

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

std::string text(const QString &string)
{
    return string.toStdString();
}

HeaderName nameOf(const std::string &bytes)
{
    return splitHeaderName(QString::fromUtf8(bytes));
}

// A column number or a header text of --columns: the exact text (unit
// included) first, then the name as names are compared.
std::optional<std::size_t> columnNamed(const std::vector<std::string> &header,
                                       const std::string &given, std::string &error)
{
    if (!given.empty()
        && std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = 0;
        for (const char digit : given)
            number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(digit - '0'),
                                           header.size() + 1);
        if (number < 1 || number > header.size()) {
            error = "--columns: there is no column " + given + "; the header has "
                    + std::to_string(header.size());
            return std::nullopt;
        }
        return number - 1;
    }
    auto trimmed = [](const std::string &s) { return QString::fromUtf8(s).trimmed(); };
    std::vector<std::size_t> exact;
    std::vector<std::size_t> alike;
    const QString wanted = trimmed(given);
    const HeaderName wantedName = splitHeaderName(wanted);
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (header[column] == given || trimmed(header[column]) == wanted)
            exact.push_back(column);
        else if (nameOf(header[column]).name == wantedName.name && !wantedName.name.isEmpty())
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
    } else {
        error = "--columns: more than one column could be " + quoted(given) + ": "
                + quoted(header[exact[0]]) + " and " + quoted(header[exact[1]])
                + "; give the exact header text or the column's number";
    }
    return std::nullopt;
}

// Reads the unit of an input's column. False, with the error, when the
// quantity is not read in it.
bool readUnit(InputColumn &input, const Options &options, std::string &error)
{
    const HeaderName name = nameOf(input.name);
    // TDS from a conductivity column, told by its name or its unit.
    if (input.quantity == Quantity::Tds && meaningOf(name).kind == ColumnKind::Conductivity) {
        input.quantity = Quantity::Conductivity;
        if (!options.tdsFactor) {
            error = "there is no TDS column, and " + quoted(input.name)
                    + " is a conductivity: give --tds-factor F to compute TDS as F × EC, with EC "
                      "in µS/cm (F is typically 0.55 to 0.7)";
            return false;
        }
    }
    input.unit = unitOf(input.quantity, name.unit);
    if (!input.unit) {
        error = "column " + quoted(input.name) + ": the " + text(quantityName(input.quantity))
                + (name.unit.isEmpty() ? std::string(" needs its unit in the header")
                                       : " is not read in \"" + text(name.unit) + "\"")
                + "; it is read in " + text(acceptedUnits(input.quantity));
        return false;
    }
    return true;
}

std::string conversionLine(const InputColumn &input, const Options &options)
{
    const Unit &unit = *input.unit;
    if (unit.kind == Unit::Kind::Conductivity) {
        const std::string factor = QString::number(*options.tdsFactor).toStdString();
        return quoted(input.name) + " is a conductivity in " + unit.name + ": TDS is taken as "
               + factor + " × EC, with EC in µS/cm"
               + (unit.multiply != 1 ? " (1000 × the mS/cm)" : "");
    }
    const char *to = input.quantity == Quantity::Temperature ? "°C"
                     : input.quantity == Quantity::Tds       ? "mg/L"
                                                             : "mg/L as CaCO3";
    return quoted(input.name) + " is read in " + unit.name + " and converted to " + to + " "
           + unit.how;
}

} // namespace

InputColumns findInputColumns(const std::vector<std::string> &header, const Options &options)
{
    InputColumns columns;
    for (std::size_t i = 0; i < InputCount; ++i)
        columns.inputs[i].quantity = static_cast<Quantity>(i);

    if (!options.columns.empty()) {
        if (options.columns.size() != InputCount) {
            columns.error = "--columns takes five columns, for temperature, pH, TDS, hardness "
                            "and alkalinity; "
                            + std::to_string(options.columns.size()) + " given";
            return columns;
        }
        for (std::size_t i = 0; i < InputCount; ++i) {
            const auto found = columnNamed(header, options.columns[i], columns.error);
            if (!found)
                return columns;
            for (std::size_t earlier = 0; earlier < i; ++earlier) {
                if (columns.inputs[earlier].index == *found) {
                    columns.error
                        = "--columns names the column " + quoted(header[*found]) + " twice";
                    return columns;
                }
            }
            columns.inputs[i].index = *found;
            columns.inputs[i].name = header[*found];
        }
    } else {
        std::vector<ColumnMeaning> meanings;
        for (const std::string &name : header)
            meanings.push_back(meaningOf(nameOf(name)));
        auto columnsOf = [&](ColumnKind kind, Quantity quantity) {
            std::vector<std::size_t> found;
            for (std::size_t column = 0; column < header.size(); ++column) {
                if (meanings[column].kind == kind && meanings[column].quantity == quantity)
                    found.push_back(column);
            }
            return found;
        };

        QStringList missing;
        for (std::size_t i = 0; i < InputCount; ++i) {
            const auto quantity = static_cast<Quantity>(i);
            std::vector<std::size_t> found = columnsOf(ColumnKind::Input, quantity);
            if (found.empty() && quantity == Quantity::Tds)
                found = columnsOf(ColumnKind::Conductivity, Quantity::Conductivity);
            if (found.size() > 1) {
                columns.error = "columns " + quoted(header[found[0]]) + " and "
                                + quoted(header[found[1]]) + " could both be the "
                                + text(quantityName(quantity))
                                + "; choose with --columns, by the column's number or its "
                                  "exact header text";
                return columns;
            }
            if (found.size() == 1) {
                columns.inputs[i].index = found.front();
                columns.inputs[i].name = header[found.front()];
                continue;
            }
            // A quantity that is not the one the calculation takes.
            const auto refused
                = columnsOf(quantity == Quantity::Hardness ? ColumnKind::TotalHardness
                                                           : ColumnKind::PAlkalinity,
                            quantity);
            if (!refused.empty()
                && (quantity == Quantity::Hardness || quantity == Quantity::Alkalinity)) {
                columns.error
                    = "no column for the " + text(quantityName(quantity)) + ": "
                      + quoted(header[refused.front()])
                      + (quantity == Quantity::Hardness
                             ? " is the total hardness (calcium and magnesium), not the "
                               "calcium hardness"
                             : " is the P-alkalinity, not the M-alkalinity")
                      + " the calculation takes. Add a column with it, or name that column "
                        "with --columns if it is meant";
                return columns;
            }
            missing << quantityName(quantity) + QStringLiteral(" (") + knownNames(quantity)
                           + QLatin1Char(')');
        }
        if (!missing.isEmpty()) {
            columns.error
                = "no column for the " + text(missing.join(QStringLiteral(", nor for the ")))
                  + ". The header has " + quotedList(header) + "; name the columns with --columns";
            return columns;
        }
    }

    for (InputColumn &input : columns.inputs) {
        if (!readUnit(input, options, columns.error))
            return columns;
        if (input.unit->kind != Unit::Kind::Same)
            columns.conversions.push_back(conversionLine(input, options));
    }
    return columns;
}

} // namespace batch
