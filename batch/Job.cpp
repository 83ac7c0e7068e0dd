#include "batch/Job.h"

#include <string>

#include <QIODevice>

#include "batch/CsvReader.h"
#include "batch/Pipeline.h"
#include "batch/Sections.h"

namespace batch {

namespace {

// Malformed lines told on standard error; the rest are in the error column.
constexpr std::size_t ProblemsShown = 20;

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
    const std::shared_ptr<const Layout> layout
        = layoutOf(reader.header(), options, reader.separator(), reader.lineEnd(), error);
    if (!layout)
        return refuse(error);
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
