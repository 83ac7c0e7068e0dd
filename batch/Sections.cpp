#include "batch/Sections.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace batch {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the fields name each of the five inputs: by headings that name
// it (with words not understood too), or as --columns names them. A column
// --columns gives by its number is named by the text the first header had
// there.
bool namesAllInputs(const std::vector<std::string> &fields, const Layout &first)
{
    const Options &options = *first.options;
    std::array<bool, InputCount> named = inputsNamed(fields, true);
    for (std::size_t i = 0; i < options.columns.size() && i < InputCount; ++i) {
        const std::string &given = isColumnNumber(options.columns[i])
                                       ? first.headerNames[first.columns.inputs[i].index]
                                       : options.columns[i];
        for (const std::string &field : fields)
            named[i] = named[i] || namesColumn(field, given);
    }
    return std::all_of(named.begin(), named.end(), [](bool b) { return b; });
}

Header headerOf(const Batch &batch, const Record &record)
{
    Header header;
    const RecordList &list = batch.records;
    for (std::uint32_t i = 0; i < record.fieldCount; ++i)
        header.names.emplace_back(list.value(batch.bytes, list.fields[record.firstField + i]));
    header.bytes.assign(batch.bytes, record.begin, record.end - record.begin);
    header.verbatim = record.verbatim;
    header.line = record.line;
    return header;
}

} // namespace

bool holdsNumber(std::string_view field, bool decimalComma)
{
    // Most fields are plain decimals, told without a conversion: blanks, a
    // sign, digits and one decimal mark.
    const char mark = decimalComma ? ',' : '.';
    std::size_t i = 0;
    const std::size_t size = field.size();
    auto blanks = [&] {
        while (i < size && (field[i] == ' ' || field[i] == '\t'))
            ++i;
    };
    blanks();
    if (i < size && (field[i] == '+' || field[i] == '-'))
        ++i;
    std::size_t digits = 0;
    auto takeDigits = [&] {
        for (; i < size && isDigit(field[i]); ++i)
            ++digits;
    };
    takeDigits();
    if (i < size && field[i] == mark) {
        ++i;
        takeDigits();
    }
    blanks();
    if (i == size && digits > 0 && digits < 300)
        return true;
    QString text = QString::fromUtf8(field.data(), static_cast<qsizetype>(size));
    if (decimalComma)
        text.replace(u',', u'.');
    try {
        runtime::Num(text);
        return true;
    } catch (const runtime::RunTimeError &) {
        return false;
    }
}

std::shared_ptr<Layout> layoutOf(const Header &header, const Options &options, char separator,
                                 const std::string &lineEnd, std::string &error,
                                 std::size_t *adviceAt, const Layout *first)
{
    auto layout = std::make_shared<Layout>();
    layout->options = &options;
    layout->separator = separator;
    layout->lineEnd = lineEnd;
    layout->headerFields = header.names.size();
    layout->headerNames = header.names;
    const std::optional<FirstHeader> before
        = first ? std::optional<FirstHeader>({first->headerNames, first->columns}) : std::nullopt;
    layout->columns = findInputColumns(header.names, options, before ? &*before : nullptr);
    if (!layout->columns.error.empty()) {
        error = layout->columns.error;
        if (adviceAt)
            *adviceAt = layout->columns.namesMissing ? layout->columns.adviceAt : std::string::npos;
        return nullptr;
    }
    const InputColumn &tds = layout->columns.inputs[static_cast<std::size_t>(Input::Tds)];
    if (options.tdsFactor && tds.quantity != Input::Conductivity) {
        error = "--tds-factor computes TDS from a conductivity, but the column read as TDS, \""
                + tds.name + "\", is not a conductivity (in "
                + calc::acceptedUnits(Input::Conductivity).toStdString()
                + "): leave --tds-factor out, or choose a conductivity column with --columns";
        return nullptr;
    }
    for (const InputColumn &input : layout->columns.inputs)
        layout->inputsEnd = std::max(layout->inputsEnd, input.index + 1);
    layout->outputColumns = activeColumns(options, layout->columns.bothIons());
    layout->outputHeader = outputHeader(header, *layout);
    return layout;
}

SectionReader::SectionReader(CsvReader &reader, const Options &options,
                             std::shared_ptr<const Layout> first)
    : m_reader(reader)
    , m_options(options)
    , m_first(first)
    , m_layout(std::move(first))
{
}

const std::string &SectionReader::error() const
{
    return m_error.empty() ? m_reader.error() : m_error;
}

// A header when none of the fields the rows above are read from holds a
// number, and a field reads as a heading or the fields name all five inputs
// as --columns gives them: a row of "n/a" or "ND" is a row of data. Such a
// line starts a section, or stops the run when it cannot be used; it is
// never read as a row by the header above. The first test settles almost
// every row of data at once.
bool SectionReader::startsSection(const Batch &batch, const Record &record) const
{
    const RecordList &list = batch.records;
    for (const InputColumn &input : m_layout->columns.inputs) {
        if (input.index < record.fieldCount
            && holdsNumber(list.value(batch.bytes, list.fields[record.firstField + input.index]),
                           m_options.decimalComma))
            return false;
    }
    std::vector<std::string> fields;
    for (std::uint32_t i = 0; i < record.fieldCount; ++i)
        fields.emplace_back(list.value(batch.bytes, list.fields[record.firstField + i]));
    return std::any_of(fields.begin(), fields.end(), readsAsHeading)
           || namesAllInputs(fields, *m_first);
}

bool SectionReader::next(Batch &batch)
{
    if (!m_error.empty() || !m_reader.next(batch))
        return false;
    batch.sections.push_back({0, m_layout, false});
    std::vector<Record> &records = batch.records.records;
    for (std::size_t r = 0; r < records.size(); ++r) {
        if (!startsSection(batch, records[r]))
            continue;
        const Header header = headerOf(batch, records[r]);
        const std::string line = "line " + std::to_string(header.line) + ": ";
        std::string error;
        std::shared_ptr<Layout> layout;
        if (records[r].problem != CsvProblem::None)
            error = "a header here is not well-formed CSV (a quote is not closed where it "
                    "should be)";
        else
            layout = layoutOf(header, m_options, m_reader.separator(), m_reader.lineEnd(), error,
                              nullptr, m_first.get());
        if (!layout) {
            // The rows above it are computed and written; none below.
            m_error = line + "a new header that cannot be used, so the run stops here: " + error;
            records.resize(r);
            while (!batch.sections.empty() && batch.sections.back().firstRecord >= r)
                batch.sections.pop_back();
            return r > 0;
        }
        layout->notices.push_back(line + "a new header: the rows under it are read by its columns");
        for (const std::string &conversion : layout->columns.conversions)
            layout->notices.push_back(line + conversion);
        m_layout = std::move(layout);
        if (batch.sections.back().firstRecord == r)
            batch.sections.back() = {r, m_layout, true};
        else
            batch.sections.push_back({r, m_layout, true});
    }
    return true;
}

} // namespace batch
