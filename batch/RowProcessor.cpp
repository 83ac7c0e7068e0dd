#include "batch/RowProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "batch/RowStore.h"
#include "calc/Classic.h"
#include "calc/Dosing.h"
#include "calc/IonPairs.h"
#include "calc/Water.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "runtime/ShortText.h"

namespace batch {

namespace {

// The most a result column takes in a row: a separator and a result of at
// most 22 characters, quoted with a decimal comma.
constexpr std::size_t MaxColumnBytes = 26;

constexpr std::string_view CsvError = "CSV error on line ";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "1,234" and "1.200": a digit, the mark and exactly three digits, which
// may as well group thousands as mark decimals.
bool hasGroupMark(std::string_view text, char mark)
{
    for (std::size_t i = 1; i + 3 < text.size(); ++i) {
        if (text[i] == mark && isDigit(text[i - 1]) && isDigit(text[i + 1]) && isDigit(text[i + 2])
            && isDigit(text[i + 3]) && (i + 4 == text.size() || !isDigit(text[i + 4])))
            return true;
    }
    return false;
}

// "7,5" and the like: a number once its comma is a point.
bool readsWithDecimalComma(std::string_view text)
{
    QString point = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const qsizetype comma = point.indexOf(u',');
    if (comma < 0)
        return false;
    point[comma] = u'.';
    try {
        runtime::Num(point);
        return true;
    } catch (const runtime::RunTimeError &) {
        return false;
    }
}

// A result written with a decimal comma, as the spreadsheets of the
// locales that use one read it: quoted when the comma separates fields.
// `begin` to `end` holds the result; returns its new end.
char *withDecimalComma(char *begin, char *end, char separator)
{
    std::replace(begin, end, '.', ',');
    if (separator != ',')
        return end;
    std::copy_backward(begin, end, end + 1);
    *begin = '"';
    end[1] = '"';
    return end + 2;
}

// A result's text as the window writes it, at `t`; returns its end.
char *appendResult(char *t, QStringView result, bool decimalComma, char separator)
{
    char *const begin = t;
    for (const QChar c : result)
        *t++ = static_cast<char>(c.unicode());
    if (decimalComma && !result.empty())
        t = withDecimalComma(begin, t, separator);
    return t;
}

// Marks the upper halves of the vector registers as unused. On x86-64 the
// text handling before a calculation (the C library's vector string
// functions, most likely) can leave them in use, and until they are
// cleared the scalar floating-point code of the calculations and of the
// maths library runs slowly: on the benchmark's table the rows computed
// about three times slower than the same calculations in a loop of their
// own, and as fast once this was called first.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void clearUpperVectorsWithAvx()
{
    _mm256_zeroupper();
}
// Asked before main, so the CPU's features are read first.
const bool HasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
void clearUpperVectors()
{
    if (HasAvx)
        clearUpperVectorsWithAvx();
}
#else
void clearUpperVectors() { }
#endif

// "1st", "2nd", "3rd", "4th", "11th".
std::string ordinal(std::uint32_t n)
{
    const std::uint32_t last = n % 10;
    const bool teen = n % 100 / 10 == 1;
    const char *suffix = teen || last == 0 || last > 3 ? "th"
                         : last == 1                   ? "st"
                         : last == 2                   ? "nd"
                                                       : "rd";
    return std::to_string(n) + suffix;
}

std::string limitText(std::size_t limit)
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    if (limit % MiB == 0)
        return std::to_string(limit / MiB) + " MiB";
    return std::to_string(limit) + " bytes";
}

} // namespace

std::string outputHeader(const Header &header, const Layout &layout)
{
    // A first name that begins as a byte-order mark would be taken for one
    // when the output is read; in quotes it is not.
    const bool markFirst = !header.names.empty() && startsWithByteOrderMark(header.names.front());
    std::string out;
    if (header.verbatim && !markFirst) {
        out = header.bytes;
    } else {
        for (std::size_t i = 0; i < header.names.size(); ++i) {
            if (i > 0)
                out += layout.separator;
            appendField(out, header.names[i], layout.separator, i == 0 && markFirst);
        }
    }
    for (const ActiveColumn &column : layout.outputColumns) {
        out += layout.separator;
        appendField(out, column.heading, layout.separator);
    }
    out += layout.separator;
    out += ErrorHeading;
    out += layout.lineEnd;
    return out;
}

std::string RowProcessor::inputQuoted(std::size_t input) const
{
    return m_layout->columns.inputs[input].name + ": \"" + runtime::shortenedUtf8(m_fields[input])
           + '"';
}

std::string RowProcessor::prepareInputs(const Batch &batch, const Record &record)
{
    const Options &options = *m_layout->options;
    for (std::size_t i = 0; i < InputCount; ++i) {
        const InputColumn &column = m_layout->columns.inputs[i];
        const std::string_view field = batch.records.value(
            batch.bytes, batch.records.fields[record.firstField + column.index]);
        m_fields[i] = field;
        // Where the comma is the decimal mark, a point groups thousands or
        // is a decimal mark written by mistake: neither is guessed.
        if (options.decimalComma && field.find('.') != std::string_view::npos) {
            if (hasGroupMark(field, '.'))
                return inputQuoted(i)
                       + " holds a point, which is not read with --decimal-comma (there it would "
                         "group thousands): write the number without it";
            return inputQuoted(i)
                   + " holds a point, which is not read with --decimal-comma: write its decimal "
                     "mark as a comma, or leave out --decimal-comma";
        }
        m_store.setInput(i, field, options.decimalComma);
        if (column.unit->kind == Unit::Kind::Same)
            continue;
        // A text that is not a number is left as it is, for the calculation
        // to refuse in its turn.
        double value = 0;
        try {
            value = runtime::Num(m_store.inputText(i));
        } catch (const runtime::RunTimeError &) {
            continue;
        }
        const double converted
            = calc::toCalculationUnit(*column.unit, value, options.tdsFactor.value_or(0));
        if (!std::isfinite(converted))
            return inputQuoted(i) + " in " + column.unit->name
                   + " is beyond the range of a double once converted";
        m_store.setInputText(i, runtime::StrText(converted).view());
    }
    return {};
}

namespace {

// A laboratory's way of writing that a value was not measured or lies below
// what it can measure: empty, "<0.5", "ND", "n/a". Such a chloride or
// sulfate is not known, which is no error.
bool notMeasured(QStringView field)
{
    const QStringView text = field.trimmed();
    if (text.isEmpty() || text.startsWith(u'<') || text.startsWith(u'>') || text.startsWith(u'≤')
        || text.startsWith(u'≥'))
        return true;
    for (const char *word : {"nd", "n.d.", "n/d", "na", "n/a", "n.a.", "bdl", "-", "--"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::string RowProcessor::readIons(const Batch &batch, const Record &record, std::uint32_t fields)
{
    const Options &options = *m_layout->options;
    // Every row starts with neither known, so that nothing of the row above
    // stays behind a cell that is refused here.
    m_ions.fill(calc::Unknown);
    std::string error;
    for (std::size_t i = 0; i < IonCount; ++i) {
        const std::optional<InputColumn> &column = m_layout->columns.ions[i];
        // A row may end before them.
        if (!column || column->index >= fields)
            continue;
        const std::string_view field = batch.records.value(
            batch.bytes, batch.records.fields[record.firstField + column->index]);
        // A number is short ASCII: widened in place, without the allocations
        // of a QString, which would cost as much as the readings.
        std::array<char16_t, 32> ascii;
        QString decoded;
        QStringView text;
        if (field.size() <= ascii.size() && std::all_of(field.begin(), field.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) {
            std::transform(field.begin(), field.end(), ascii.begin(),
                           [](char c) { return static_cast<char16_t>(c); });
            text = QStringView(ascii.data(), qsizetype(field.size()));
        } else {
            decoded = QString::fromUtf8(field.data(), qsizetype(field.size()));
            text = decoded;
        }
        if (notMeasured(text))
            continue;
        auto refuse = [&](std::string_view reason) {
            error += (error.empty() ? "" : "; ") + column->name + ": \""
                     + runtime::shortenedUtf8(field) + "\" " + std::string(reason);
        };
        if (options.decimalComma) {
            if (text.contains(u'.')) {
                refuse("holds a point, which is not read with --decimal-comma");
                continue;
            }
            if (decoded.isNull())
                std::replace(ascii.begin(), ascii.begin() + text.size(), u',', u'.');
            else
                text = decoded.replace(u',', u'.');
        }
        double value = 0;
        try {
            value = runtime::Num(text);
        } catch (const runtime::RunTimeError &) {
            refuse("is not a number");
            continue;
        }
        const double converted = calc::toCalculationUnit(*column->unit, value, 0);
        if (!(converted >= 0) || !std::isfinite(converted)) {
            refuse("is not a concentration of 0 or more");
            continue;
        }
        m_ions[i] = converted;
    }
    return error;
}

std::string RowProcessor::compute(const Batch &batch, const Record &record, std::uint32_t fields)
{
    m_results.classicGiven = false;
    m_results.standardGiven = false;
    m_results.doseGiven = false;
    m_results.afterGiven = false;
    m_results.ionsGiven = false;
    m_results.pairsGiven = false;
    for (RowResults::AtTemperature &at : m_results.temperatures)
        at.given = false;
    const std::size_t headerFields = m_layout->headerFields;
    auto line = [&record] { return std::string(CsvError) + std::to_string(record.line) + ": "; };
    switch (record.problem) {
    case CsvProblem::UnclosedQuote:
        return line() + "a quoted field is not closed; it was read to the end of its line";
    case CsvProblem::TextAfterQuote:
        return line() + "text follows a closing quote; the field was read as written";
    case CsvProblem::TooLong:
        return line() + "the record is longer than " + limitText(m_layout->options->recordLimit)
               + "; its fields from the " + ordinal(record.fieldCount + 1) + " on were left out";
    case CsvProblem::None:
        break;
    }
    // A row that lacks only fields after its inputs is computed; its
    // missing fields are written empty.
    if (fields != headerFields && (fields > headerFields || fields < m_layout->inputsEnd)) {
        std::string text = line() + std::to_string(fields) + (fields == 1 ? " field" : " fields")
                           + " where the header has " + std::to_string(headerFields);
        if (fields > headerFields)
            text += "; the extra ones follow the error column";
        if (m_layout->options->decimalComma && m_layout->separator == ',' && fields > headerFields)
            text += "; with --decimal-comma and the comma separator, a number with a decimal "
                    "comma must be quoted, as \"7,5\"";
        return text;
    }

    std::string refused = prepareInputs(batch, record);
    if (!refused.empty())
        return refused;
    m_results.classicGiven = true;
    int failedInput = -1;
    std::string error = runClassic(failedInput);
    const Options &options = *m_layout->options;
    const bool ions = m_layout->columns.bothIons();
    if (!options.standardMethods && !options.dose && options.steps.empty()
        && options.temperatures.empty() && !ions)
        return error;
    // Each reason after the classic error.
    auto add = [&error](std::string_view reason) {
        if (reason.empty())
            return;
        if (!error.empty())
            error += "; ";
        error += reason;
    };
    std::array<double, InputCount> values{};
    const std::optional<std::string> unread = readValues(failedInput, values);
    if (unread) {
        add(*unread);
        return error;
    }
    clearUpperVectors();
    if (const std::string unreadIons = readIons(batch, record, fields); !unreadIons.empty())
        add(unreadIons);
    const bool pairs = options.model == calc::Model::IonPairs;
    if (pairs)
        m_pairSample = calc::sampleWater(measurements(values), calc::Model::IonPairs);
    if (options.standardMethods) {
        add(computeStandardMethods(values));
        if (pairs)
            computePairs(add);
    }
    if (ions)
        computeIons(values, add);
    if (options.dose || !options.steps.empty() || !options.temperatures.empty())
        computeTreatment(values, add);
    return error;
}

std::string RowProcessor::runClassic(int &failedInput)
{
    clearUpperVectors();
    calc::classic::Result &classic = m_results.classic;
    classic
        = calc::classic::calculate(m_store.inputText(0), m_store.inputText(1), m_store.inputText(2),
                                   m_store.inputText(3), m_store.inputText(4));
    if (classic.ok())
        return {};
    const calc::classic::Failure &failure = *classic.failure;
    std::string text = "Run-time error " + std::to_string(failure.number) + ": "
                       + runtime::RunTimeError::descriptionOf(failure.number).toStdString();
    if (const std::optional<std::size_t> input = calc::classic::inputOf(failure.box)) {
        failedInput = static_cast<int>(*input);
        text += " (" + inputQuoted(*input) + ')';
        if (failure.number == runtime::RunTimeError::TypeMismatch
            && !m_layout->options->decimalComma) {
            const std::string_view field = m_fields[*input];
            // "1,200.5": with a decimal point after it, the comma groups.
            if (hasGroupMark(field, ',') && field.find('.') > field.find(','))
                text += field.find('.') != std::string_view::npos
                            ? "; its comma groups thousands, which is never read: write the "
                              "number without it"
                            : "; its comma may group thousands, which is never read, or mark "
                              "decimals, which only --decimal-comma reads";
            else if (readsWithDecimalComma(m_fields[*input]))
                text += "; a decimal comma needs --decimal-comma";
        }
    }
    return text;
}

std::optional<std::string> RowProcessor::readValues(int failedInput,
                                                    std::array<double, InputCount> &values) const
{
    // The doubles are read back from the texts the classic calculation was
    // given, converted units and all, so that every calculation sees the
    // same inputs.
    for (std::size_t i = 0; i < InputCount; ++i) {
        try {
            values[i] = runtime::Num(m_store.inputText(i));
        } catch (const runtime::RunTimeError &) {
            // The classic calculation has refused this text too, though
            // perhaps after another input of the row.
            if (failedInput == static_cast<int>(i))
                return std::string();
            return "Standard Methods: not computed, as " + inputQuoted(i) + " is not a number";
        }
    }
    return std::nullopt;
}

std::string_view RowProcessor::computeStandardMethods(const std::array<double, InputCount> &values)
{
    calc::standardMethods::Result &standard = m_results.standard;
    standard
        = calc::standardMethods::calculate(values[0], values[1], values[2], values[3], values[4]);
    m_results.standardGiven = standard.ok();
    return calc::standardMethods::reasonText(standard.refusal);
}

calc::Measurements RowProcessor::measurements(const std::array<double, InputCount> &values) const
{
    return {values[0], values[1], values[2], values[3], values[4], m_ions[0], m_ions[1]};
}

template <typename AddReason>
void RowProcessor::computePairs(const AddReason &add)
{
    const calc::ionPairs::Readings pairs = m_pairSample.ok()
                                               ? calc::ionPairs::readingsOf(m_pairSample.water)
                                               : calc::ionPairs::Readings{m_pairSample.refusal};
    m_results.samplePairs = {pairs.saturationIndex, pairs.ccpp, pairs.equilibriumPh};
    m_results.pairsGiven = pairs.ok();
    // Said already where the Standard Methods reason is the same.
    if (!pairs.ok() && pairs.refusal != m_results.standard.refusal)
        add("SI (pairs) and CCPP (pairs): not computed, as "
            + std::string(calc::refusalWords(pairs.refusal)));
}

template <typename AddReason>
void RowProcessor::computeIons(const std::array<double, InputCount> &values, const AddReason &add)
{
    if (!calc::known(m_ions[0]) || !calc::known(m_ions[1]))
        return;
    const calc::WaterResult sample = calc::sampleWater(measurements(values));
    if (!sample.ok()) {
        // Said already where the Standard Methods columns are asked for.
        if (!m_layout->options->standardMethods || m_results.standard.refusal != sample.refusal)
            add("Larson-Skold, CSMR and SI gypsum: not computed, as "
                + std::string(calc::refusalWords(sample.refusal)));
        return;
    }
    m_results.ions = calc::ionReadingsOf(sample.water);
    m_results.ionsGiven = true;
    // Gypsum's from the free ions of the pairs; the ratios are the ions'
    // as measured.
    if (m_layout->options->model == calc::Model::IonPairs)
        m_results.ions.gypsumSaturationIndex
            = m_pairSample.ok() ? calc::ionReadingsOf(m_pairSample.water).gypsumSaturationIndex
                                : calc::ClassicReadings::NoValue;
    if (m_ions[1] == 0)
        add("CSMR and SI gypsum: none, as the water holds no sulfate");
}

template <typename AddReason>
void RowProcessor::computeTreatment(const std::array<double, InputCount> &values,
                                    const AddReason &add)
{
    namespace dosing = calc::dosing;
    const Options &options = *m_layout->options;
    const calc::WaterResult sample = options.model == calc::Model::IonPairs
                                         ? m_pairSample
                                         : calc::sampleWater(measurements(values));
    if (!sample.ok()) {
        // The Standard Methods reason, unless their columns have given it.
        if (!options.standardMethods || m_results.standard.refusal != sample.refusal)
            add(calc::standardMethods::reasonText(sample.refusal));
        return;
    }
    const calc::Water *water = &sample.water;
    // The water the temperatures would be of is not there either.
    auto noWaterAfter = [&](std::string_view what) {
        if (options.temperatures.empty())
            return;
        std::string at;
        for (std::size_t i = 0; i < options.temperatures.size(); ++i)
            at += (i == 0                                 ? ""
                   : i + 1 == options.temperatures.size() ? " and "
                                                          : ", ")
                  + options.temperatures[i].text;
        add("At " + at + " °C: not computed, as there is no water after the " + std::string(what));
    };
    if (options.dose) {
        const DoseOption &dose = *options.dose;
        dosing::DoseResult &result = m_results.dose;
        result = dose.mgPerLitre ? dosing::afterDose(sample.water, *dose.chemical, *dose.mgPerLitre)
                                 : dosing::doseToTarget(sample.water, *dose.chemical, dose.quantity,
                                                        dose.target);
        if (!result.ok()) {
            add("Dose: " + dosing::reasonText(result));
            noWaterAfter("dose");
            return;
        }
        m_results.after = calc::readingsOf(result.water);
        m_results.doseGiven = true;
        m_results.afterGiven = true;
        water = &result.water;
    }
    calc::Water trained;
    if (!options.steps.empty()) {
        trained = sample.water;
        std::size_t solved = 0;
        for (std::size_t i = 0; i < options.steps.size(); ++i) {
            const calc::train::StepResult step = calc::train::apply(trained, options.steps[i]);
            if (!step.ok()) {
                add("Step " + std::to_string(i + 1) + ": " + step.reason);
                noWaterAfter("train");
                return;
            }
            if (options.steps[i].solves())
                m_results.solved[solved++] = step.solved;
            trained = step.water.water;
        }
        m_results.after = calc::readingsOf(trained);
        m_results.afterGiven = true;
        water = &trained;
    }
    for (std::size_t i = 0; i < options.temperatures.size(); ++i) {
        const calc::WaterResult at = calc::atTemperature(*water, options.temperatures[i].celsius);
        RowResults::AtTemperature &readings = m_results.temperatures[i];
        if (!at.ok()) {
            add("At " + options.temperatures[i].text
                + " °C: " + std::string(calc::refusalWords(at.refusal)));
            continue;
        }
        readings.readings = calc::readingsOf(at.water);
        readings.given = true;
    }
}

void RowProcessor::process(Batch &batch)
{
    const std::vector<Record> &records = batch.records.records;
    const std::size_t resultColumns = batch.sections.front().layout->outputColumns.size();
    batch.output.reserve(batch.bytes.size() + records.size() * (16 + resultColumns * 16));
    for (std::size_t s = 0; s < batch.sections.size(); ++s) {
        const Section &section = batch.sections[s];
        m_layout = section.layout.get();
        m_results.temperatures.resize(m_layout->options->temperatures.size());
        m_results.solved.resize(m_layout->options->steps.size());
        m_cells.clear();
        for (const ActiveColumn &column : m_layout->outputColumns)
            m_cells.push_back(
                column.column->value(m_results, column.instance, column.column->reading));
        const std::size_t tailBytes
            = (m_layout->outputColumns.size() + 1) * MaxColumnBytes + m_layout->lineEnd.size();
        if (m_tail.size() < tailBytes)
            m_tail.resize(tailBytes);
        const std::size_t end
            = s + 1 < batch.sections.size() ? batch.sections[s + 1].firstRecord : records.size();
        std::size_t r = section.firstRecord;
        if (section.header) {
            batch.output += m_layout->outputHeader;
            for (const std::string &notice : m_layout->notices)
                batch.messages.push_back({notice, false});
            ++r;
        }
        for (; r < end; ++r)
            processRecord(batch, records[r]);
    }
}

void RowProcessor::processRecord(Batch &batch, const Record &record)
{
    const char separator = m_layout->separator;
    const std::size_t headerFields = m_layout->headerFields;
    const bool decimalComma = m_layout->options->decimalComma;
    const std::string_view bytes(batch.bytes);
    const RecordList &list = batch.records;
    std::string &out = batch.output;
    ++batch.rows;
    // A separator at the end of a data row, where the header has none,
    // gives an empty field that stands under no heading: it is dropped.
    std::uint32_t fields = record.fieldCount;
    bool trailing = false;
    if (fields == headerFields + 1 && record.problem == CsvProblem::None) {
        const FieldSpan &last = list.fields[record.firstField + fields - 1];
        trailing = !last.quoted && last.size == 0;
        fields -= trailing ? 1 : 0;
    }
    const std::string error = compute(batch, record, fields);
    if (!error.empty()) {
        ++batch.failedRows;
        // Malformed lines are told on standard error too.
        if (error.starts_with(CsvError))
            batch.messages.push_back({error, true});
    }

    const std::size_t shown = std::min<std::size_t>(fields, headerFields);
    if (record.verbatim && fields <= headerFields) {
        const std::uint32_t end = record.end - (trailing ? 1 : 0);
        out.append(bytes.substr(record.begin, end - record.begin));
    } else {
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0)
                out += separator;
            appendField(out, list.value(bytes, list.fields[record.firstField + i]), separator);
        }
    }
    // A short row is made as long as the header, so that the results
    // stand in their columns.
    for (std::size_t i = std::max<std::size_t>(shown, 1); i < headerFields; ++i)
        out += separator;

    // The results are ASCII and no longer than 22 characters each.
    char *const tail = m_tail.data();
    char *t = tail;
    for (const Cell &cell : m_cells) {
        *t++ = separator;
        if (!*cell.given)
            continue;
        if (cell.text)
            t = appendResult(t, cell.text->view(), decimalComma, separator);
        else if (!std::isnan(*cell.number))
            t = appendResult(t, runtime::StrText(*cell.number).view(), decimalComma, separator);
    }
    *t++ = separator;
    if (error.empty() && fields <= headerFields) {
        t = std::copy(m_layout->lineEnd.begin(), m_layout->lineEnd.end(), t);
        out.append(tail, static_cast<std::size_t>(t - tail));
        return;
    }
    out.append(tail, static_cast<std::size_t>(t - tail));
    appendField(out, error, separator);
    // The fields beyond the header's, after the error that tells of them.
    for (std::size_t i = headerFields; i < fields; ++i) {
        out += separator;
        appendField(out, list.value(bytes, list.fields[record.firstField + i]), separator);
    }
    out += m_layout->lineEnd;
}

} // namespace batch
