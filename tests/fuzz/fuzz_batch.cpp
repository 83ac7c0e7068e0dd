// Feeds arbitrary bytes through corvane-batch's whole run, from the input's
// bytes to the output's, and stops with abort() on anything a user must
// never see. One thread, so that a run with a fixed seed repeats exactly.
//
// Input format: the first byte chooses the options, the rest is the CSV.
//   bits 0-1  separator: detected, comma, semicolon, tab
//   bit 2     --decimal-comma
//   bits 3-5  bytes read at a time: 1, 2, 3, 7, 16, 64, 4096, 32768
//   bit 6     a record limit of 64 bytes instead of 1 MiB
//   bit 7     --standard-methods
//
// The oracle is a reference reader of its own, written plainly from the
// rules of the format, not the program's reader. It reads the input and
// the output, and checks: the output header is the input's with the six
// result columns (eleven with --standard-methods); there is one output record for each input
// record, none lost and none merged; each record's fields come back unchanged and in place, a
// trailing empty field dropped and extra fields after the error column; a malformed record has a
// CSV error with its line number; the result cells are empty or numbers in the standard form; and a
// sound row holds what the calculation writes into a memory store for its five texts, converted
// from the header's units, with the error it raises, and the Standard Methods results of those
// texts' numbers, or the reason there are none.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "batch/Columns.h"
#include "batch/Job.h"
#include "calc/Boxes.h"
#include "calc/StandardMethods.h"
#include "calc/IndexCalculator.h"
#include "calc/Units.h"
#include "runtime/FieldStore.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_batch: %s\n", what);
        std::abort();
    }
}

// The reference reader.
namespace reference {

enum class Problem { None, UnclosedQuote, TextAfterQuote, TooLong };

struct Row
{
    std::vector<std::string> fields;
    std::vector<bool> quoted;
    Problem problem = Problem::None;
    std::uint64_t line = 0;
};

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The position after the line end at or after `from`, or the end.
std::size_t pastLineEnd(std::string_view s, std::size_t from)
{
    std::size_t i = from;
    while (i < s.size() && !isLineEnd(s[i]))
        ++i;
    if (i == s.size())
        return i;
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
        return i + 2;
    return i + 1;
}

std::uint64_t lineEndsIn(std::string_view s)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        count += s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'));
    return count;
}

// One record from s[start], where at most `limit` bytes and a line end are
// held. Returns where the next record starts.
std::size_t readRecord(std::string_view all, std::size_t start, char sep, std::size_t limit,
                       Row &row)
{
    const bool whole = all.size() - start <= limit + 2;
    const std::string_view v = all.substr(start, whole ? std::string_view::npos : limit + 2);
    const std::size_t n = v.size();
    auto tooLong = [&](std::size_t resume) {
        row.problem = Problem::TooLong;
        return pastLineEnd(all, start + resume);
    };
    std::size_t i = 0;
    for (;;) {
        std::string value;
        bool quoted = false;
        std::size_t after = 0;
        if (i < n && v[i] == '"') {
            quoted = true;
            std::optional<std::size_t> closing;
            std::size_t j = i + 1;
            while (j < n) {
                if (v[j] != '"') {
                    ++j;
                } else if (j + 1 < n && v[j + 1] == '"') {
                    j += 2;
                } else {
                    if (j + 1 < n || whole)
                        closing = j;
                    break;
                }
            }
            const bool wellPlaced
                = closing
                  && (*closing + 1 == n ? whole
                                        : v[*closing + 1] == sep || isLineEnd(v[*closing + 1]));
            if (wellPlaced) {
                after = *closing + 1;
                if (after > limit)
                    return tooLong(after);
                for (std::size_t k = i + 1; k < *closing; ++k) {
                    value += v[k];
                    if (v[k] == '"')
                        ++k;
                }
            } else {
                std::size_t lineEnd = i + 1;
                const std::size_t to = closing ? *closing : n;
                while (lineEnd < to && !isLineEnd(v[lineEnd]))
                    ++lineEnd;
                if (lineEnd < to) {
                    value = std::string(v.substr(i + 1, lineEnd - i - 1));
                    after = lineEnd;
                    row.problem = Problem::UnclosedQuote;
                } else if (!closing) {
                    if (!whole)
                        return tooLong(i + 1);
                    value = std::string(v.substr(i + 1));
                    after = n;
                    row.problem = Problem::UnclosedQuote;
                } else {
                    std::size_t stop = *closing + 1;
                    while (stop < n && v[stop] != sep && !isLineEnd(v[stop]))
                        ++stop;
                    if (stop == n && !whole)
                        return tooLong(*closing + 1);
                    value = std::string(v.substr(i, stop - i));
                    after = stop;
                    if (row.problem == Problem::None)
                        row.problem = Problem::TextAfterQuote;
                }
                if (after > limit)
                    return tooLong(after);
            }
        } else {
            std::size_t stop = i;
            while (stop < n && v[stop] != sep && !isLineEnd(v[stop]))
                ++stop;
            if ((stop == n && !whole) || stop > limit)
                return tooLong(i);
            value = std::string(v.substr(i, stop - i));
            after = stop;
        }
        row.fields.push_back(value);
        row.quoted.push_back(quoted);
        if (after < n && v[after] == sep) {
            i = after + 1;
            continue;
        }
        return start + (after == n ? n : pastLineEnd(v, after));
    }
}

bool isBlank(const Row &row)
{
    if (row.problem != Problem::None)
        return false;
    for (std::size_t i = 0; i < row.fields.size(); ++i) {
        if (row.quoted[i])
            return false;
        for (const char c : row.fields[i]) {
            if (c != ' ' && c != '\t' && c != ',' && c != ';')
                return false;
        }
    }
    return true;
}

// Every record that is not blank, from `start` on.
std::vector<Row> readAll(std::string_view s, std::size_t start, char sep, std::size_t limit)
{
    std::vector<Row> rows;
    std::size_t at = start;
    while (at < s.size()) {
        Row row;
        const std::size_t next = readRecord(s, at, sep, limit, row);
        row.line = 1 + lineEndsIn(s.substr(0, at));
        if (!isBlank(row))
            rows.push_back(std::move(row));
        at = next;
    }
    return rows;
}

char detect(std::string_view s, std::size_t start, std::size_t limit)
{
    char best = ',';
    std::size_t most = 0;
    for (const char sep : {',', ';', '\t'}) {
        const std::vector<Row> rows = readAll(s, start, sep, limit);
        const std::size_t fields = rows.empty() ? 0 : rows.front().fields.size();
        if (fields > most) {
            most = fields;
            best = sep;
        }
    }
    return best;
}

} // namespace reference

// A result cell: empty, or a number in the standard form.
bool isResult(const std::string &cell, bool decimalComma)
{
    if (cell.empty())
        return true;
    QString text = QString::fromStdString(cell);
    if (decimalComma) {
        if (text.contains(u'.'))
            return false;
        text.replace(u',', u'.');
    }
    try {
        return runtime::Str(runtime::Num(text)) == text;
    } catch (const runtime::RunTimeError &) {
        return false;
    }
}

const std::array<QString, 5> InputBoxes
    = {calc::box::Text1, calc::box::Text2, calc::box::Text3, calc::box::Text4, calc::box::Text5};
const std::array<QString, 5> ResultBoxes
    = {calc::box::Text7, calc::box::Text8, calc::box::Text9, calc::box::Text10, calc::box::Text11};

// The calculation on the five texts in a memory store: its five result
// texts, and the number of its error or 0.
int calculate(const std::array<QString, 5> &texts, std::array<QString, 5> &results)
{
    runtime::MemoryFieldStore store;
    for (std::size_t i = 0; i < texts.size(); ++i)
        store.setText(InputBoxes[i], texts[i]);
    int error = 0;
    try {
        IndexCalculator::run(store);
    } catch (const runtime::RunTimeError &e) {
        error = e.number();
    }
    for (std::size_t i = 0; i < ResultBoxes.size(); ++i)
        results[i] = store.text(ResultBoxes[i]);
    return error;
}

// The text the calculation is given for a field, or nothing when the row
// is refused before it: a point with --decimal-comma, or a converted value
// beyond a double.
std::optional<QString> inputText(const std::string &field, const batch::InputColumn &column,
                                 const batch::Options &options)
{
    QString text = QString::fromStdString(field);
    if (options.decimalComma) {
        if (text.contains(u'.'))
            return std::nullopt;
        text.replace(u',', u'.');
    }
    if (column.unit->kind == calc::Unit::Kind::Same)
        return text;
    double value = 0;
    try {
        value = runtime::Num(text);
    } catch (const runtime::RunTimeError &) {
        return text;
    }
    const double converted = calc::toCalculationUnit(*column.unit, value, 0);
    if (!std::isfinite(converted))
        return std::nullopt;
    return runtime::Str(converted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr std::array<char, 4> Separators = {0, ',', ';', '\t'};
    static constexpr std::array<std::size_t, 8> Reads = {1, 2, 3, 7, 16, 64, 4096, 32768};
    batch::Options options;
    if (const char separator = Separators[data[0] & 3])
        options.separator = separator;
    options.decimalComma = (data[0] & 4) != 0;
    options.batchBytes = Reads[(data[0] >> 3) & 7];
    options.recordLimit = (data[0] & 64) ? 64 : batch::RecordLimit;
    options.standardMethods = (data[0] & 128) != 0;
    options.threads = 1;
    QByteArray input(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    QByteArray output;
    {
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        const batch::JobResult result = batch::runJob(in, out, options);
        if (result.status == batch::Refused) {
            require(output.isEmpty(), "a refused run wrote output");
            return 0;
        }
        require(result.failedRows <= result.rows, "more rows failed than were read");
    }

    const std::string_view in(input.constData(), static_cast<std::size_t>(input.size()));
    const std::size_t start = in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    require(!in.substr(start).starts_with("\xFF\xFE") && !in.substr(start).starts_with("\xFE\xFF"),
            "UTF-16 was read");
    const char separator = options.separator ? *options.separator
                                             : reference::detect(in, start, options.recordLimit);
    std::vector<reference::Row> rows
        = reference::readAll(in, start, separator, options.recordLimit);
    require(!rows.empty(), "a run without a header was not refused");
    const reference::Row header = rows.front();
    rows.erase(rows.begin());

    // The output, read back with the same separator and no limit.
    const std::string_view out(output.constData(), static_cast<std::size_t>(output.size()));
    const std::size_t outStart = out.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    require(outStart == start, "the byte-order mark was not kept");
    require(!out.starts_with("\xFF\xFE") && !out.starts_with("\xFE\xFF"),
            "the output begins as UTF-16 text does, and cannot be read back");
    std::vector<reference::Row> outRows = reference::readAll(out, outStart, separator, out.size());
    require(!outRows.empty(), "the output has no header");
    const reference::Row outHeader = outRows.front();
    outRows.erase(outRows.begin());

    std::vector<std::string> expectedHeader = header.fields;
    for (const char *name : {"pHs", "pHeq", "Ryznar", "Langelier", "Puckorius"})
        expectedHeader.emplace_back(name);
    if (options.standardMethods) {
        for (const char *name : {"AI", "pHs (SM)", "SI (SM)", "CCPP (mg/L CaCO3)", "pHeq (SM)"})
            expectedHeader.emplace_back(name);
    }
    expectedHeader.emplace_back("error");
    require(outHeader.fields == expectedHeader,
            "the output header is not the input's and the result columns");
    // The result columns before the error column.
    const std::size_t resultCount = options.standardMethods ? 10 : 5;
    require(outRows.size() == rows.size(), "not one output record for each input record");

    std::vector<std::string> names = header.fields;
    const batch::InputColumns columns = batch::findInputColumns(names, options);
    const std::size_t width = header.fields.size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const reference::Row &row = rows[r];
        const reference::Row &back = outRows[r];
        require(back.problem == reference::Problem::None, "an output record is not well-formed");
        std::size_t fields = row.fields.size();
        if (fields == width + 1 && row.problem == reference::Problem::None
            && row.fields.back().empty() && !row.quoted.back())
            --fields;
        require(back.fields.size()
                    == width + resultCount + 1 + (fields > width ? fields - width : 0),
                "an output record has the wrong number of fields");
        for (std::size_t i = 0; i < width; ++i) {
            require(back.fields[i] == (i < fields ? row.fields[i] : std::string()),
                    "a field did not pass through unchanged");
        }
        for (std::size_t i = width; i < fields; ++i) {
            require(back.fields[i + resultCount + 1] == row.fields[i],
                    "an extra field does not follow the error column");
        }
        const std::string &error = back.fields[width + resultCount];
        bool anyResult = false;
        for (std::size_t i = 0; i < resultCount; ++i) {
            const std::string &cell = back.fields[width + i];
            require(isResult(cell, options.decimalComma),
                    "a result cell holds no number in the standard form");
            anyResult |= !cell.empty();
        }
        require(!error.empty() || anyResult, "a row has neither results nor an error");

        if (row.problem != reference::Problem::None || fields != width) {
            require(error.starts_with("CSV error on line " + std::to_string(row.line) + ": "),
                    "a malformed row has no CSV error with its line");
            require(!anyResult, "a malformed row has results");
            continue;
        }
        if (!columns.error.empty())
            continue;
        std::array<QString, 5> texts;
        bool refused = false;
        for (std::size_t i = 0; i < 5; ++i) {
            const auto text
                = inputText(row.fields[columns.inputs[i].index], columns.inputs[i], options);
            refused |= !text;
            texts[i] = text.value_or(QString());
        }
        if (refused) {
            require(!anyResult && !error.empty(), "a refused input has results");
            continue;
        }
        std::array<QString, 5> results;
        const int number = calculate(texts, results);
        for (std::size_t i = 0; i < 5; ++i) {
            QString cell = QString::fromStdString(back.fields[width + i]);
            if (options.decimalComma)
                cell.replace(u',', u'.');
            require(cell == results[i],
                    "a result differs from the calculation's in a memory store");
        }
        // The Standard Methods results, from the numbers of the same texts.
        std::string reason;
        if (options.standardMethods) {
            std::array<double, 5> values{};
            bool numbers = true;
            for (std::size_t i = 0; i < 5; ++i) {
                try {
                    values[i] = runtime::Num(texts[i]);
                } catch (const runtime::RunTimeError &) {
                    numbers = false;
                }
            }
            namespace sm = calc::standardMethods;
            const sm::Result result
                = numbers ? sm::calculate(values[0], values[1], values[2], values[3], values[4])
                          : sm::Result{};
            const std::array<double, 5> smValues
                = {result.aggressiveIndex, result.saturationPh, result.saturationIndex, result.ccpp,
                   result.equilibriumPh};
            for (std::size_t i = 0; i < 5; ++i) {
                QString cell = QString::fromStdString(back.fields[width + 5 + i]);
                if (options.decimalComma)
                    cell.replace(u',', u'.');
                require(cell == (numbers && result.ok() ? runtime::Str(smValues[i]) : QString()),
                        "a Standard Methods result differs from the calculation's");
            }
            if (numbers)
                reason = sm::reasonText(result.refusal);
            else
                require(number != 0, "an input that is no number gave no classic error");
        }
        if (number == 0)
            require(error == reason, "a computed row has an error other than its reason");
        else
            require(error.starts_with("Run-time error " + std::to_string(number) + ": ")
                        && error.ends_with(reason),
                    "the error column does not give the calculation's error");
    }
    return 0;
}
