#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "batch/Options.h"

class QIODevice;

namespace batch {

// The exit statuses.
enum ExitStatus {
    Computed = 0,   // every row computed
    SomeFailed = 1, // some rows failed; their error column tells why
    Refused = 2,    // a usage or I/O error, or a header without the inputs
};

// Where a job reports to: messages for standard error (bytes: they may
// quote the input as it is) and the progress after each batch. An
// interruption ends the program where the signal is caught.
struct JobReports
{
    std::function<void(const std::string &)> message = [](const std::string &) {};
    std::function<void(std::int64_t rows, std::int64_t bytesRead)> progress
        = [](std::int64_t, std::int64_t) {};
};

struct JobResult
{
    ExitStatus status = Computed;
    std::int64_t rows = 0;
    std::int64_t failedRows = 0;
};

// Reads CSV from `input`, computes every row and writes the table to
// `output`. Nothing is written when the header is refused.
JobResult runJob(QIODevice &input, QIODevice &output, const Options &options,
                 const JobReports &reports = {});

} // namespace batch
