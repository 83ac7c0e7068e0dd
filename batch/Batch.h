#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch/Csv.h"

namespace batch {

struct Layout;

// Records read by one layout, from `firstRecord` to the next section's. A
// section that starts with a header (`header`) writes it out in its place.
struct Section
{
    std::size_t firstRecord = 0;
    std::shared_ptr<const Layout> layout;
    bool header = false;
};

// A line for standard error, in the place of the rows it comes with.
struct Message
{
    std::string text;
    // A malformed line: only the first few are told.
    bool csvError = false;
};

// A run of consecutive records, read together and computed together, and
// the output rows they give. Batches are numbered in input order, and written
// in that order whichever thread computed them.
struct Batch
{
    std::uint64_t sequence = 0;
    // The records' bytes as read, and the records parsed from them.
    std::string bytes;
    RecordList records;
    // At least one, the first from record 0.
    std::vector<Section> sections;
    // How much of the input had been read when the batch was filled.
    std::int64_t inputOffset = 0;

    // The output rows, one for each record.
    std::string output;
    // Messages for standard error, in order.
    std::vector<Message> messages;
    std::int64_t rows = 0;
    std::int64_t failedRows = 0;

    void clear()
    {
        bytes.clear();
        records.clear();
        output.clear();
        sections.clear();
        messages.clear();
        rows = 0;
        failedRows = 0;
    }
};

} // namespace batch
