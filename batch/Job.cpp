#include "batch/Job.h"

#include <string>

#include <QIODevice>

#include "batch/CsvReader.h"
#include "batch/Pipeline.h"
#include "batch/RowProcessor.h"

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

    Layout layout;
    layout.options = &options;
    layout.separator = reader.separator();
    layout.lineEnd = reader.lineEnd();
    layout.headerFields = reader.header().names.size();
    layout.columns = findInputColumns(reader.header().names, options);
    if (!layout.columns.error.empty())
        return refuse(layout.columns.error);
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
