#pragma once

#include <memory>
#include <string>

#include "batch/Batch.h"
#include "batch/CsvReader.h"
#include "batch/Options.h"
#include "batch/RowProcessor.h"

namespace batch {

// The layout of the rows under `header`: its input columns and units, and
// the header written out with the result headings. Nothing, with `error`,
// when the header cannot be used: an input missing or in a unit it is not
// read in, or --tds-factor where the column read as TDS is no conductivity.
// When the error is that no heading names an input, `adviceAt` (if given)
// is where its closing advice to use --columns starts, else npos. `first`
// is the first header's layout, for the header of a later section.
std::shared_ptr<Layout> layoutOf(const Header &header, const Options &options, char separator,
                                 const std::string &lineEnd, std::string &error,
                                 std::size_t *adviceAt = nullptr, const Layout *first = nullptr);

// The batches of a reader, each cut into sections: a header in the middle
// of the data (tables pasted one under the other) starts a new section, and
// the rows under it are read by its own columns and units. Runs on the
// reading thread, in input order, so that every batch carries the layouts
// its rows are read by, whichever thread computes it.
class SectionReader
{
public:
    SectionReader(CsvReader &reader, const Options &options, std::shared_ptr<const Layout> first);

    // As CsvReader::next, with the batch's sections. At a header that cannot
    // be used, the batch ends above it and the next call returns false, with
    // error() naming its line.
    bool next(Batch &batch);
    const std::string &error() const;

private:
    bool startsSection(const Batch &batch, const Record &record) const;

    CsvReader &m_reader;
    const Options &m_options;
    const std::shared_ptr<const Layout> m_first;
    std::shared_ptr<const Layout> m_layout;
    std::string m_error;
};

// Whether a text is a number as an input is read: the window's number text,
// with --decimal-comma's comma as its decimal mark.
bool holdsNumber(std::string_view field, bool decimalComma);

} // namespace batch
