#include "batch/Job.h"

#include <string>

#include <QIODevice>

#include "batch/Columns.h"
#include "batch/Csv.h"
#include "batch/CsvReader.h"
#include "batch/Pipeline.h"
#include "batch/Sections.h"

namespace batch {

namespace {

// Malformed lines told on standard error; the rest are in the error column.
constexpr std::size_t ProblemsShown = 20;

// Where the names were not found on the header line, they may be on a
// line below it (title lines above the header), or the line may split into
// them with another separator: the advice says so instead of --columns.
void adviseOnHeader(CsvReader &reader, const Options &options, std::string &error,
                    std::size_t adviceAt)
{
    std::string advice;
    if (!options.separator) {
        for (const char separator : {',', ';', '\t'}) {
            if (separator == reader.separator())
                continue;
            const CsvParser parser(separator, reader.header().bytes.size() + 1);
            RecordList list;
            std::size_t next = 0;
            std::uint32_t lineEnds = 0;
            if (parser.parse(reader.header().bytes, 0, true, list, next, lineEnds)
                != CsvParser::Status::Parsed)
                continue;
            std::vector<std::string> fields;
            for (const FieldSpan &field : list.fields)
                fields.emplace_back(list.value(reader.header().bytes, field));
            if (namesEveryInput(fields)) {
                const char *name = separator == ','   ? "comma"
                                   : separator == ';' ? "semicolon"
                                                      : "tab";
                advice = std::string("split at the ") + name
                         + ", the header names all five: give "
                           "--separator "
                         + name;
                break;
            }
        }
    }
    // The first batch of lines below the header.
    Batch batch;
    for (std::size_t read = 0; advice.empty() && read < 4 && reader.next(batch); ++read) {
        for (const Record &record : batch.records.records) {
            std::vector<std::string> fields;
            for (std::uint32_t i = 0; i < record.fieldCount; ++i)
                fields.emplace_back(
                    batch.records.value(batch.bytes, batch.records.fields[record.firstField + i]));
            if (namesEveryInput(fields)) {
                const std::string line = std::to_string(record.line);
                advice = "the names are on line " + line + ": give --header-line " + line;
                break;
            }
        }
    }
    if (!advice.empty())
        error.replace(adviceAt, std::string::npos, advice);
}

} // namespace

JobResult runJob(QIODevice &input, QIODevice &output, const Options &options,
                 const JobReports &reports)
{
    JobResult result;
    auto refuse = [&](const std::string &message) {
        reports.message(message);
        result.status = Refused;
        return result;
    };

    CsvReader reader(input, options);
    if (!reader.readHeader())
        return refuse(reader.error());

    std::string error;
    std::size_t adviceAt = std::string::npos;
    const std::shared_ptr<const Layout> layout = layoutOf(
        reader.header(), options, reader.separator(), reader.lineEnd(), error, &adviceAt);
    if (!layout) {
        if (adviceAt != std::string::npos)
            adviseOnHeader(reader, options, error, adviceAt);
        return refuse(error);
    }
    if (options.encoding == Encoding::Windows1252)
        reports.message("the input is read as Windows-1252, and the output written as UTF-8 with "
                        "a byte-order mark");
    for (const std::string &conversion : layout->columns.conversions)
        reports.message(conversion);

    auto put = [&output](std::string_view bytes) {
        return output.write(bytes.data(), static_cast<qint64>(bytes.size()))
               == static_cast<qint64>(bytes.size());
    };
    std::string header;
    if (reader.hasByteOrderMark() || options.encoding == Encoding::Windows1252)
        header = Utf8Mark;
    header += layout->outputHeader;
    bool writeFailed = !put(header);

    std::size_t problems = 0;
    auto write = [&](const Batch &batch) {
        for (const Message &message : batch.messages) {
            if (!message.csvError)
                reports.message(message.text);
            else if (problems < ProblemsShown)
                reports.message(message.text);
            else if (problems == ProblemsShown)
                reports.message("further CSV errors are reported in the error column only");
            problems += message.csvError ? 1 : 0;
        }
        result.rows += batch.rows;
        result.failedRows += batch.failedRows;
        if (!put(batch.output)) {
            writeFailed = true;
            return false;
        }
        reports.progress(result.rows, batch.inputOffset);
        return true;
    };
    SectionReader sections(reader, options, layout);
    const bool read = !writeFailed && runBatches(sections, options.threads, write);

    if (writeFailed)
        return refuse("cannot write the output: " + output.errorString().toStdString());
    if (!read)
        return refuse(sections.error());
    if (result.failedRows > 0) {
        reports.message(std::to_string(result.failedRows) + " of " + std::to_string(result.rows)
                        + " rows failed; the error column tells why");
        result.status = SomeFailed;
    }
    return result;
}

} // namespace batch
