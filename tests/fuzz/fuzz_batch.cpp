// Feeds arbitrary bytes through corvane-batch's whole run, from the input's
// bytes to the output's, and stops with abort() on anything a user must
// never see. One thread, so that a run with a fixed seed repeats exactly.
//
// Input format: the first three bytes choose the options, the rest is the
// CSV.
//   byte 0, bits 0-1  separator: detected, comma, semicolon, tab
//           bit 2     --decimal-comma
//           bits 3-5  bytes read at a time: 1, 2, 3, 7, 16, 64, 4096, 32768
//           bit 6     a record limit of 64 bytes instead of 1 MiB
//           bit 7     --standard-methods
//   byte 1, bit 0     --encoding windows-1252
//           bit 1     --tds-factor 0.65
//           bits 2-3  --dose: none, a fixed dose of 10 mg/L, a dose to a
//                     target, or a train: --step "blend 30% with
//                     15,7.8,300,150,150", --step "dose CHEMICAL to …",
//                     --step air, --step "cycles 2"
//           bits 4-6  with byte 2's bit 0 as the fourth bit, the chemical,
//                     its number in calc's table modulo the table's size;
//                     for a target, the chemical's number modulo 4 chooses
//                     pH 8.3, a Langelier index of 0, SI 0 or CCPP 4 (SI and
//                     CCPP the pair model's under --model pairs)
//           bit 7     --at-temperature 60,12.5
//   byte 2, bit 0     the chemical's fourth bit
//           bit 1     --model pairs
//
// The oracle is a reference reader of its own, written plainly from the
// rules of the format, not the program's reader, with its own reading of
// Windows-1252 and UTF-16 and Qt's of UTF-8. It reads the input and the
// output, and checks: the output header is the input's with the six result
// columns (eleven with --standard-methods, the three of chloride and
// sulfate when the header has both, the dose's nine and five for each
// temperature, and the columns the ion-pair model adds, their headings
// written out here), behind a byte-order
// mark when the input has one or is Windows-1252 or UTF-16; there is one
// output record for each input record, none lost and none merged; a header
// in the data (no number where the inputs were read, and a field that reads
// as a heading) is written as a header and the rows under it are read by its columns; each record's
// fields come back unchanged and in place, a trailing empty field dropped,
// extra fields after the error column and missing ones after the inputs
// empty; a malformed record has a CSV error with its line number; the result
// cells are empty or numbers in the standard form; a sound row holds what the
// calculation writes into a memory store for its five texts, converted from
// the header's units, with the error it raises, and the Standard Methods
// results of those texts' numbers, or the reason there are none, the
// chloride and sulfate cells read by the reader's rules here (a value not
// measured, a number in the column's unit, or the reason it is refused) and
// their readings as calc gives them, and the dose, the train and the
// temperatures as calc's water gives them in the model asked for, or its
// reasons. The ion-pair model's readings are calc's, with which the
// program's are compared: what the pairs compute is checked against
// PHREEQC by the tests, not here. A run that is refused has written nothing, or the rows above a
// record that is not UTF-8 or a header that cannot be used, and nothing
// after.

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
#include <QStringDecoder>

#include "batch/Columns.h"
#include "batch/Job.h"
#include "calc/Boxes.h"
#include "calc/Dosing.h"
#include "calc/StandardMethods.h"
#include "calc/Train.h"
#include "calc/Water.h"
#include "calc/IndexCalculator.h"
#include "calc/IonPairs.h"
#include "calc/Units.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "runtime/ShortText.h"
#include "tests/MemoryFieldStore.h"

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
    MemoryFieldStore store;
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
std::optional<QString> textFor(const std::string &field, const batch::InputColumn &column,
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
    const double converted
        = calc::toCalculationUnit(*column.unit, value, options.tdsFactor.value_or(0));
    if (!std::isfinite(converted))
        return std::nullopt;
    return runtime::Str(converted);
}

// Windows-1252's bytes 0x80 to 0x9F as UTF-8; the five it leaves undefined
// are the C1 controls of their number. From 0xA0 on a byte is its code point.
constexpr std::array<const char *, 32> Windows1252High
    = {"€", "\u0081", "‚",      "ƒ", "„",      "…",      "†", "‡",      "ˆ", "‰", "Š",
       "‹", "Œ",      "\u008D", "Ž", "\u008F", "\u0090", "‘", "’",      "“", "”", "•",
       "–", "—",      "˜",      "™", "š",      "›",      "œ", "\u009D", "ž", "Ÿ"};

std::string fromWindows1252(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80)
            text += byte;
        else if (c < 0xA0)
            text += Windows1252High[c - 0x80];
        else
            text += QString(QChar(char16_t{c})).toStdString();
    }
    return text;
}

// UTF-16 in the byte order its mark tells: each two bytes a unit, a high
// and a low surrogate one character, a surrogate alone U+FFFD, and a byte or
// a high surrogate left at the end one U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian)
{
    std::vector<char32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? char32_t(a) << 8 | b : char32_t(b) << 8 | a);
    }
    auto isHigh = [](char32_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    auto isLow = [](char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::u32string text;
    bool endsHalf = bytes.size() % 2 != 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHigh(units[i]) && i + 1 < units.size() && isLow(units[i + 1])) {
            text += 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (isHigh(units[i]) && i + 1 == units.size()) {
            endsHalf = true;
        } else {
            text += isHigh(units[i]) || isLow(units[i]) ? U'\uFFFD' : units[i];
        }
    }
    if (endsHalf)
        text += U'\uFFFD';
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Qt's decoder, which would drop a byte-order mark at the start.
bool isUtf8(const std::string &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless
                                                     | QStringDecoder::Flag::ConvertInitialBom);
    const QString text
        = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError() && text.toStdString() == bytes;
}

bool isNumber(const std::string &field, bool decimalComma)
{
    QString text = QString::fromStdString(field);
    if (decimalComma)
        text.replace(u',', u'.');
    try {
        runtime::Num(text);
        return true;
    } catch (const runtime::RunTimeError &) {
        return false;
    }
}

// A header in the data: no number in the fields the rows above read their
// inputs from, and a field that reads as a heading, or a heading that names
// each of the five inputs, words not understood beside the name or not.
bool isSectionHeader(const reference::Row &row, const batch::InputColumns &above,
                     const batch::Options &options)
{
    for (const batch::InputColumn &input : above.inputs) {
        if (input.index < row.fields.size()
            && isNumber(row.fields[input.index], options.decimalComma))
            return false;
    }
    if (std::any_of(row.fields.begin(), row.fields.end(), batch::readsAsHeading))
        return true;
    const std::array<bool, 5> named = batch::inputsNamed(row.fields, true);
    return std::all_of(named.begin(), named.end(), [](bool b) { return b; });
}

// The columns of a header, or nothing when the run must stop at it.
std::optional<batch::InputColumns> columnsOf(const reference::Row &header,
                                             const batch::Options &options)
{
    batch::InputColumns columns = batch::findInputColumns(header.fields, options);
    const bool conductivity = columns.inputs[static_cast<std::size_t>(batch::Input::Tds)].quantity
                              == batch::Input::Conductivity;
    if (!columns.error.empty() || header.problem != reference::Problem::None
        || (options.tdsFactor && !conductivity))
        return std::nullopt;
    return columns;
}

// " (pairs)" where the model is the pairs.
std::string tagged(const std::string &name, bool pairs)
{
    return pairs ? name + " (pairs)" : name;
}

// The headings of the water after a dose or a train, without its
// temperature, or at a temperature: `at` is " after" or " at 60 °C";
// `ions`: with chloride's and sulfate's readings after them.
void addWaterHeadings(std::vector<std::string> &names, const std::string &at, bool pairs,
                      bool doseOrTrain, bool ions)
{
    names.push_back(tagged("pH" + at, pairs));
    if (doseOrTrain) {
        names.push_back("TDS" + at + " (mg/L)");
        names.push_back("Ca.H" + at + " (mg/L CaCO3)");
        names.push_back("M.Alk." + at + " (mg/L CaCO3)");
    }
    for (const char *name : {"Langelier", "Ryznar", "SI (SM)"})
        names.push_back(tagged(name + at, pairs));
    if (pairs) {
        names.push_back("SI" + at + " (pairs)");
        names.push_back("CCPP" + at + " (pairs) (mg/L CaCO3)");
    } else {
        names.push_back("CCPP" + at + " (mg/L CaCO3)");
    }
    if (ions) {
        names.push_back(tagged("Larson-Skold" + at, pairs));
        names.push_back("CSMR" + at);
        names.push_back(tagged("SI gypsum" + at, pairs));
    }
}

std::vector<std::string> withResultHeadings(std::vector<std::string> names,
                                            const batch::Options &options, bool ions)
{
    const bool pairs = options.model == calc::Model::IonPairs;
    for (const char *name : {"pHs", "pHeq", "Ryznar", "Langelier", "Puckorius"})
        names.emplace_back(name);
    if (options.standardMethods) {
        for (const char *name : {"AI", "pHs (SM)", "SI (SM)", "CCPP (mg/L CaCO3)", "pHeq (SM)"})
            names.emplace_back(name);
        if (pairs) {
            names.emplace_back("SI (pairs)");
            names.emplace_back("CCPP (pairs) (mg/L CaCO3)");
        }
    }
    if (ions) {
        names.emplace_back("Larson-Skold");
        names.emplace_back("CSMR");
        names.push_back(tagged("SI gypsum", pairs));
    }
    // A value found for a target says the model that found it.
    auto solved = [pairs](const calc::dosing::Chemical &chemical, bool target) {
        return std::string(chemical.formula) + (pairs && target ? " (pairs)" : "") + " ("
               + calc::dosing::doseUnit(chemical) + ")";
    };
    if (options.dose) {
        names.push_back("Dose " + solved(*options.dose->chemical, !options.dose->mgPerLitre));
        addWaterHeadings(names, " after", pairs, true, ions);
    }
    if (!options.steps.empty()) {
        names.push_back("Step 2: " + solved(*options.steps[1].chemical, true));
        names.emplace_back("T after (°C)");
        addWaterHeadings(names, " after", pairs, true, ions);
    }
    for (const batch::TemperatureOption &t : options.temperatures)
        addWaterHeadings(names, " at " + t.text + " °C", pairs, false, false);
    names.emplace_back("error");
    return names;
}

// A value as a result cell holds it: empty for NaN.
QString cellOf(double value)
{
    return std::isnan(value) ? QString() : runtime::Str(value);
}

// The readings of a water after a dose or a train, or at a temperature,
// as cells: those of its model, and with chloride and sulfate (`ions`)
// their three.
void addWaterCells(std::vector<QString> &cells, const calc::Readings &r, bool pairs,
                   bool doseOrTrain, bool ions)
{
    cells.push_back(cellOf(r.measurements.pH));
    if (doseOrTrain) {
        for (const double v :
             {r.measurements.tds, r.measurements.calcium, r.measurements.alkalinity})
            cells.push_back(cellOf(v));
    }
    for (const double v : {r.classic.langelier, r.classic.ryznar, r.standard.saturationIndex})
        cells.push_back(cellOf(v));
    if (pairs) {
        cells.push_back(cellOf(r.pairs.saturationIndex));
        cells.push_back(cellOf(r.pairs.ccpp));
    } else {
        cells.push_back(cellOf(r.standard.ccpp));
    }
    if (ions) {
        for (const double v : {r.ions.larsonSkold, r.ions.csmr, r.ions.gypsumSaturationIndex})
            cells.push_back(cellOf(v));
    }
}

// How many cells addWaterCells() adds.
std::size_t waterCells(bool pairs, bool doseOrTrain, bool ions)
{
    return 5 + (doseOrTrain ? 3 : 0) + (pairs ? 1 : 0) + (ions ? 3 : 0);
}

// The dose's and the temperatures' cells of a row whose inputs are
// `sample`, and their reasons after the Standard Methods one: calc's water
// in the model asked for (`pairSample` already of the pairs), dosed and
// taken to each temperature.
void treatment(const calc::Measurements &measured, const calc::WaterResult &pairSample,
               const batch::Options &options, bool ions,
               const calc::standardMethods::Result &standard, std::vector<QString> &cells,
               std::vector<std::string> &reasons)
{
    namespace dosing = calc::dosing;
    const bool pairs = options.model == calc::Model::IonPairs;
    const calc::WaterResult sample = pairs ? pairSample : calc::sampleWater(measured);
    if (!sample.ok()) {
        if (!options.standardMethods || standard.refusal != sample.refusal)
            reasons.emplace_back(calc::standardMethods::reasonText(sample.refusal));
        return;
    }
    const std::size_t temperatureCells
        = waterCells(pairs, false, false) * options.temperatures.size();
    calc::Water water = sample.water;
    if (options.dose) {
        const batch::DoseOption &asked = *options.dose;
        const dosing::DoseResult dose
            = asked.mgPerLitre
                  ? dosing::afterDose(water, *asked.chemical, *asked.mgPerLitre)
                  : dosing::doseToTarget(water, *asked.chemical, asked.quantity, asked.target);
        if (!dose.ok()) {
            reasons.push_back("Dose: " + dosing::reasonText(dose));
            if (!options.temperatures.empty())
                reasons.emplace_back("At 60 and 12.5 °C: not computed, as there is no water after "
                                     "the dose");
            cells.resize(cells.size() + 1 + waterCells(pairs, true, ions) + temperatureCells);
            return;
        }
        cells.push_back(cellOf(dose.dose));
        addWaterCells(cells, calc::readingsOf(dose.water), pairs, true, ions);
        water = dose.water;
    }
    if (!options.steps.empty()) {
        // Each step on the water the one before left; the second solves a dose.
        double solved = 0;
        for (std::size_t i = 0; i < options.steps.size(); ++i) {
            const calc::train::StepResult step = calc::train::apply(water, options.steps[i]);
            if (!step.ok()) {
                reasons.push_back("Step " + std::to_string(i + 1) + ": " + step.reason);
                if (!options.temperatures.empty())
                    reasons.emplace_back("At 60 and 12.5 °C: not computed, as there is no "
                                         "water after the train");
                cells.resize(cells.size() + 2 + waterCells(pairs, true, ions) + temperatureCells);
                return;
            }
            if (i == 1)
                solved = step.solved;
            water = step.water.water;
        }
        const calc::Readings r = calc::readingsOf(water);
        cells.push_back(cellOf(solved));
        cells.push_back(cellOf(r.measurements.celsius));
        addWaterCells(cells, r, pairs, true, ions);
    }
    for (const batch::TemperatureOption &t : options.temperatures) {
        const calc::WaterResult at = calc::atTemperature(water, t.celsius);
        if (!at.ok()) {
            reasons.push_back("At " + t.text
                              + " °C: " + std::string(calc::refusalWords(at.refusal)));
            cells.resize(cells.size() + waterCells(pairs, false, false));
            continue;
        }
        addWaterCells(cells, calc::readingsOf(at.water), pairs, false, false);
    }
}

// What a lab writes for a value it did not measure, or measured below its
// limit: empty, "<0.5", "ND", "n/a". Such a chloride or sulfate is unknown.
bool notMeasured(const std::string &field)
{
    const QString text = QString::fromStdString(field).trimmed();
    for (const char16_t mark : {u'<', u'>', u'\u2264', u'\u2265'}) {
        if (text.startsWith(QChar(mark)))
            return true;
    }
    for (const char *word : {"", "nd", "n.d.", "n/d", "na", "n/a", "n.a.", "bdl", "-", "--"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Chloride and sulfate in mg/L from a row's cells, Unknown where a column
// is not there, the row ends before it or the value was not measured; and
// the reason for each cell refused.
std::array<double, 2> ionsOf(const reference::Row &row, std::size_t fields,
                             const batch::InputColumns &columns, const batch::Options &options,
                             std::vector<std::string> &reasons)
{
    std::array<double, 2> ions = {calc::Unknown, calc::Unknown};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::optional<batch::InputColumn> &column = columns.ions[i];
        if (!column || column->index >= fields || notMeasured(row.fields[column->index]))
            continue;
        const std::string &field = row.fields[column->index];
        const std::string quoted = column->name + ": \"" + runtime::shortenedUtf8(field) + "\"";
        QString text = QString::fromStdString(field);
        if (options.decimalComma) {
            if (text.contains(u'.')) {
                reasons.push_back(quoted
                                  + " holds a point, which is not read with --decimal-comma");
                continue;
            }
            text.replace(u',', u'.');
        }
        double value = 0;
        try {
            value = runtime::Num(text);
        } catch (const runtime::RunTimeError &) {
            reasons.push_back(quoted + " is not a number");
            continue;
        }
        const double converted = calc::toCalculationUnit(*column->unit, value, 0);
        if (!(converted >= 0) || !std::isfinite(converted)) {
            reasons.push_back(quoted + " is not a concentration of 0 or more");
            continue;
        }
        ions[i] = converted;
    }
    return ions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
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
    const bool windows = (data[1] & 1) != 0;
    if (windows)
        options.encoding = batch::Encoding::Windows1252;
    if (data[1] & 2)
        options.tdsFactor = 0.65;
    if (data[2] & 2)
        options.model = calc::Model::IonPairs;
    if (const int dose = (data[1] >> 2) & 3) {
        const std::size_t chemical
            = (((data[1] >> 4) & 7) | (data[2] & 1) << 3) % calc::dosing::Chemicals.size();
        batch::DoseOption asked;
        asked.chemical = &calc::dosing::Chemicals[chemical];
        static constexpr std::array<double, 4> Targets = {8.3, 0, 0, 4};
        static constexpr std::array<const char *, 4> TargetNames = {"pH", "LSI", "SI", "CCPP"};
        static constexpr std::array<const char *, 4> TargetTexts
            = {"pH=8.3", "LSI=0", "SI=0", "CCPP=4"};
        if (dose == 3) {
            const std::string doseStep = "dose " + std::string(asked.chemical->formula) + " to "
                                         + TargetTexts[chemical % 4];
            for (const std::string &text : {std::string("blend 30% with 15,7.8,300,150,150"),
                                            doseStep, std::string("air"), std::string("cycles 2")})
                options.steps.push_back(*calc::train::stepNamed(text, options.model).step);
        } else {
            if (dose == 2) {
                asked.quantity = *calc::targetNamed(TargetNames[chemical % 4], options.model);
                asked.target = Targets[chemical % 4];
            } else {
                asked.mgPerLitre = 10.0;
            }
            options.dose = asked;
        }
    }
    if (data[1] & 128)
        options.temperatures = {{60, "60"}, {12.5, "12.5"}};
    options.threads = 1;
    QByteArray input(reinterpret_cast<const char *>(data + 3), static_cast<qsizetype>(size - 3));

    QByteArray output;
    bool refused = false;
    {
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        QBuffer out(&output);
        out.open(QIODevice::WriteOnly);
        const batch::JobResult result = batch::runJob(in, out, options);
        refused = result.status == batch::Refused;
        require(result.failedRows <= result.rows, "more rows failed than were read");
    }
    // Refused at the header: nothing written.
    if (refused && output.isEmpty())
        return 0;

    std::string_view raw(input.constData(), static_cast<std::size_t>(input.size()));
    // UTF-16 is read only with its byte-order mark at the very start.
    const bool utf16 = raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF");
    require(!raw.starts_with("\xEF\xBB\xBF\xFF\xFE") && !raw.starts_with("\xEF\xBB\xBF\xFE\xFF"),
            "UTF-16 after a UTF-8 byte-order mark was read");
    require(!windows || (!raw.starts_with("\xEF\xBB\xBF") && !utf16),
            "text with a byte-order mark was read as Windows-1252");
    std::string text;
    if (utf16) {
        text = fromUtf16(raw.substr(2), raw[0] == '\xFE');
    } else {
        while (raw.ends_with('\x1A'))
            raw.remove_suffix(1);
        text = windows ? fromWindows1252(raw) : std::string(raw);
    }
    // A Ctrl-Z at the end is not read.
    while (text.ends_with('\x1A'))
        text.pop_back();
    const std::string_view in(text);
    const std::size_t start = in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const char separator = options.separator ? *options.separator
                                             : reference::detect(in, start, options.recordLimit);
    std::vector<reference::Row> rows
        = reference::readAll(in, start, separator, options.recordLimit);
    require(!rows.empty(), "a run without a header was not refused");
    const reference::Row header = rows.front();
    rows.erase(rows.begin());
    for (const std::string &name : header.fields)
        require(windows || isUtf8(name), "a header that is not UTF-8 was read");

    // The output, read back with the same separator and no limit.
    const std::string_view out(output.constData(), static_cast<std::size_t>(output.size()));
    const bool mark = start == 3 || windows || utf16;
    const std::size_t outStart = out.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    require(outStart == (mark ? 3 : 0), "the byte-order mark was not written as it should be");
    require(!out.starts_with("\xFF\xFE") && !out.starts_with("\xFE\xFF"),
            "the output begins as UTF-16 text does, and cannot be read back");
    std::vector<reference::Row> outRows = reference::readAll(out, outStart, separator, out.size());
    require(!outRows.empty(), "the output has no header");
    const reference::Row outHeader = outRows.front();
    outRows.erase(outRows.begin());
    const auto first = columnsOf(header, options);
    require(first.has_value(), "a header that cannot be used was not refused");
    require(outHeader.fields == withResultHeadings(header.fields, options, first->bothIons()),
            "the output header is not the input's and the result columns");
    const bool pairs = options.model == calc::Model::IonPairs;
    // The result columns before the error column, of a section's header:
    // those of chloride and sulfate where it has both.
    auto resultCountOf = [&](bool ions) {
        return 5 + (options.standardMethods ? (pairs ? 7 : 5) : 0) + (ions ? 3 : 0)
               + (options.dose ? 1 + waterCells(pairs, true, ions) : 0)
               + (options.steps.empty() ? 0 : 2 + waterCells(pairs, true, ions))
               + waterCells(pairs, false, false) * options.temperatures.size();
    };
    batch::InputColumns columns = *first;
    std::size_t width = header.fields.size();
    std::size_t next = 0;
    // The run stops at a record: every one above it was written, none below.
    auto stopsHere = [&] {
        require(refused, "a run that should have stopped went on");
        require(next == outRows.size(), "rows were written below where the run stopped");
        return 0;
    };
    for (const reference::Row &row : rows) {
        if (!windows) {
            for (const std::string &field : row.fields) {
                if (!isUtf8(field))
                    return stopsHere();
            }
        }
        const bool sectionHeader = isSectionHeader(row, columns, options);
        const auto below = sectionHeader ? columnsOf(row, options) : std::nullopt;
        if (sectionHeader && !below)
            return stopsHere();
        require(next < outRows.size(), "not one output record for each input record");
        const reference::Row &back = outRows[next++];
        require(back.problem == reference::Problem::None, "an output record is not well-formed");
        if (sectionHeader) {
            require(back.fields == withResultHeadings(row.fields, options, below->bothIons()),
                    "a header in the data was not written as a header");
            columns = *below;
            width = row.fields.size();
            continue;
        }
        const std::size_t resultCount = resultCountOf(columns.bothIons());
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

        // A row may lack fields after its inputs, none of them.
        bool inputsThere = true;
        for (const batch::InputColumn &input : columns.inputs)
            inputsThere = inputsThere && input.index < fields;
        if (row.problem != reference::Problem::None || fields > width || !inputsThere) {
            require(error.starts_with("CSV error on line " + std::to_string(row.line) + ": "),
                    "a malformed row has no CSV error with its line");
            require(!anyResult, "a malformed row has results");
            continue;
        }
        std::array<QString, 5> texts;
        bool refusedInput = false;
        for (std::size_t i = 0; i < 5; ++i) {
            const auto inputText
                = textFor(row.fields[columns.inputs[i].index], columns.inputs[i], options);
            refusedInput |= !inputText;
            texts[i] = inputText.value_or(QString());
        }
        if (refusedInput) {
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
        std::vector<std::string> reasons;
        // Chloride and sulfate are read where anything beyond the classic
        // results is computed, and only then refused.
        const bool ions = columns.bothIons();
        const bool beyondClassic = options.standardMethods || options.dose || !options.steps.empty()
                                   || !options.temperatures.empty() || ions;
        std::array<double, 2> ionValues = {calc::Unknown, calc::Unknown};
        if (numbers && beyondClassic)
            ionValues = ionsOf(row, fields, columns, options, reasons);
        const calc::Measurements measured
            = {values[0], values[1], values[2], values[3], values[4], ionValues[0], ionValues[1]};
        const calc::WaterResult pairSample
            = numbers && pairs ? calc::sampleWater(measured, calc::Model::IonPairs)
                               : calc::WaterResult{};
        // The cells after the classic ones, in order.
        std::vector<QString> cells;
        if (options.standardMethods) {
            const bool given = numbers && result.ok();
            for (const double v : {result.aggressiveIndex, result.saturationPh,
                                   result.saturationIndex, result.ccpp, result.equilibriumPh})
                cells.push_back(given ? runtime::Str(v) : QString());
            if (numbers)
                reasons.emplace_back(sm::reasonText(result.refusal));
            if (pairs && numbers) {
                const calc::ionPairs::Readings pairReadings
                    = pairSample.ok() ? calc::ionPairs::readingsOf(pairSample.water)
                                      : calc::ionPairs::Readings{pairSample.refusal};
                for (const double v : {pairReadings.saturationIndex, pairReadings.ccpp})
                    cells.push_back(pairReadings.ok() ? cellOf(v) : QString());
                if (!pairReadings.ok() && pairReadings.refusal != result.refusal)
                    reasons.push_back("SI (pairs) and CCPP (pairs): not computed, as "
                                      + std::string(calc::refusalWords(pairReadings.refusal)));
            }
            cells.resize(pairs ? 7 : 5);
        }
        if (ions) {
            const std::size_t from = cells.size();
            if (numbers && calc::known(ionValues[0]) && calc::known(ionValues[1])) {
                const calc::WaterResult sample = calc::sampleWater(measured);
                if (!sample.ok()) {
                    if (!options.standardMethods || result.refusal != sample.refusal)
                        reasons.push_back("Larson-Skold, CSMR and SI gypsum: not computed, as "
                                          + std::string(calc::refusalWords(sample.refusal)));
                } else {
                    calc::IonReadings ionReadings = calc::ionReadingsOf(sample.water);
                    // Gypsum's from the free ions of the pairs.
                    if (pairs)
                        ionReadings.gypsumSaturationIndex
                            = pairSample.ok()
                                  ? calc::ionReadingsOf(pairSample.water).gypsumSaturationIndex
                                  : calc::Unknown;
                    for (const double v : {ionReadings.larsonSkold, ionReadings.csmr,
                                           ionReadings.gypsumSaturationIndex})
                        cells.push_back(cellOf(v));
                    if (ionValues[1] == 0)
                        reasons.emplace_back(
                            "CSMR and SI gypsum: none, as the water holds no sulfate");
                }
            }
            cells.resize(from + 3);
        }
        if (!numbers)
            require(number != 0, "an input that is no number gave no classic error");
        // The dose and the temperatures, from the same numbers.
        if (numbers && (options.dose || !options.steps.empty() || !options.temperatures.empty()))
            treatment(measured, pairSample, options, ions, result, cells, reasons);
        cells.resize(resultCount - 5);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            QString cell = QString::fromStdString(back.fields[width + 5 + i]);
            if (options.decimalComma)
                cell.replace(u',', u'.');
            require(cell == cells[i], i < (options.standardMethods ? (pairs ? 7u : 5u) : 0u)
                                          ? "a Standard Methods result differs from calc's"
                                          : "a result after the classic ones differs from calc's");
        }
        std::string reason;
        for (const std::string &each : reasons) {
            if (each.empty())
                continue;
            reason += (reason.empty() ? "" : "; ") + each;
        }
        if (number == 0)
            require(error == reason, "a computed row has an error other than its reason");
        else
            require(error.starts_with("Run-time error " + std::to_string(number) + ": ")
                        && error.ends_with(reason),
                    "the error column does not give the calculation's error");
    }
    require(!refused, "a run was refused without a reason");
    require(next == outRows.size(), "the output has more records than the input");
    return 0;
}
