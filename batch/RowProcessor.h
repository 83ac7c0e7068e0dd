#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/Columns.h"
#include "batch/CsvReader.h"
#include "batch/Options.h"
#include "batch/RowStore.h"
#include "calc/Classic.h"
#include "calc/StandardMethods.h"

namespace batch {

// How the rows are laid out, read from the header and the options; the same
// for every row and every thread.
struct Layout
{
    const Options *options = nullptr;
    char separator = ',';
    std::string lineEnd = "\n";
    std::size_t headerFields = 0;
    std::vector<std::string> headerNames;
    InputColumns columns;
    // One past the last input column: a row that reaches it has its inputs.
    std::size_t inputsEnd = 0;
    // The header as it is written out, result headings and line end
    // included, and what standard error is told where it stands.
    std::string outputHeader;
    std::vector<std::string> notices;
};

// The output header: the input's, then pHs, pHeq, Ryznar, Langelier,
// Puckorius, with --standard-methods AI, pHs (SM), SI (SM),
// CCPP (mg/L CaCO3) and pHeq (SM), and error.
std::string outputHeader(const Header &header, const Layout &layout);

// Computes the rows of batches, each by its section's layout: each record's
// fields as they came, then the five results (and the five Standard Methods
// ones when asked for) and the error column, then the fields of a row longer
// than the header; a section's header in its place. One for each thread.
class RowProcessor
{
public:
    void process(Batch &batch);

private:
    void processRecord(Batch &batch, const Record &record);
    // Puts the row's inputs into the store, converted to the window's units.
    // The error column's text when an input cannot be given, else empty.
    std::string prepareInputs(const Batch &batch, const Record &record);
    // The error column's text, or empty when the row was computed whole.
    std::string compute(const Batch &batch, const Record &record, std::uint32_t fields,
                        bool &computed);
    // Runs the classic calculation on the row's input texts. The error
    // column's text, or empty; `failedInput` is the input that text names,
    // or -1.
    std::string runClassic(int &failedInput);
    // The Standard Methods results from the number texts the classic
    // calculation was given. The reason they are not given, or empty; a
    // reason the classic error has already given is not repeated.
    std::string computeStandardMethods(int failedInput);
    // The error column's words for an input: "TDS: "abc"".
    std::string inputQuoted(std::size_t input) const;

    const Layout *m_layout = nullptr;
    RowStore m_store;
    // The row's input fields as they came (the number text of those that
    // were converted into the window's units is in the store).
    std::array<std::string_view, InputCount> m_fields;
    // The row's classic results, when it was computed.
    calc::classic::Result m_classic;
    // The row's Standard Methods results, when `m_standardGiven`.
    calc::standardMethods::Result m_standard;
    bool m_standardGiven = false;
};

} // namespace batch
