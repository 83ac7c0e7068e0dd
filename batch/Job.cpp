#include "batch/Job.h"

#include <string>

#include <QIODevice>

#include "batch/Columns.h"
#include "batch/Csv.h"
#include "batch/CsvReader.h"
#include "batch/Pipeline.h"
#include "batch/RowProcessor.h"

namespace batch {

namespace {

// Malformed lines told on standard error; the rest are in the error column.
constexpr std::size_t ProblemsShown = 20;

// Where the names were not found on the header line, they may be on a
// line below it (title lines above the header), or the line may split into
// them with another separator: the advice says so instead of --columns.
void adviseOnHeader(CsvReader &reader, const Options &options, InputColumns &columns)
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
        columns.error.replace(columns.adviceAt, std::string::npos, advice);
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

    Layout layout;
    layout.options = &options;
    layout.separator = reader.separator();
    layout.lineEnd = reader.lineEnd();
    layout.headerFields = reader.header().names.size();
    layout.columns = findInputColumns(reader.header().names, options);
    if (!layout.columns.error.empty()) {
        if (layout.columns.namesMissing)
            adviseOnHeader(reader, options, layout.columns);
        return refuse(layout.columns.error);
    }
    for (const std::string &conversion : layout.columns.conversions)
        reports.message(conversion);

    auto put = [&output](std::string_view bytes) {
        return output.write(bytes.data(), static_cast<qint64>(bytes.size()))
               == static_cast<qint64>(bytes.size());
    };
    std::string header;
    if (reader.hasByteOrderMark())
        header = "\xEF\xBB\xBF";
    header += outputHeader(reader.header(), layout);
    bool writeFailed = !put(header);

    std::size_t problems = 0;
    auto write = [&](const Batch &batch) {
        for (const std::string &problem : batch.problems) {
            if (problems < ProblemsShown)
                reports.message(problem);
            else if (problems == ProblemsShown)
                reports.message("further CSV errors are reported in the error column only");
            ++problems;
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
    const bool read = !writeFailed && runBatches(reader, layout, options.threads, write);

    if (writeFailed)
        return refuse("cannot write the output: " + output.errorString().toStdString());
    if (!read)
        return refuse(reader.error());
    if (result.failedRows > 0) {
        reports.message(std::to_string(result.failedRows) + " of " + std::to_string(result.rows)
                        + " rows failed; the error column tells why");
        result.status = SomeFailed;
    }
    return result;
}

} // namespace batch
