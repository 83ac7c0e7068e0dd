#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "batch/Batch.h"
#include "batch/Columns.h"
#include "batch/CsvReader.h"
#include "batch/Options.h"
#include "batch/OutputColumns.h"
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
    // The result columns the options ask for, in their order.
    std::vector<ActiveColumn> outputColumns;
    std::vector<std::string> notices;
};

// The output header: the input's, then the headings of the layout's
// result columns (batch/OutputColumns.h), and error.
std::string outputHeader(const Header &header, const Layout &layout);

// Computes the rows of batches, each by its section's layout: each record's
// fields as they came, then the result columns the options ask for
// (batch/OutputColumns.h) and the error column, then the fields of a row longer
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
    std::string compute(const Batch &batch, const Record &record, std::uint32_t fields);
    // Runs the classic calculation on the row's input texts. The error
    // column's text, or empty; `failedInput` is the input that text names,
    // or -1.
    std::string runClassic(int &failedInput);
    // The row's inputs as numbers, from the number texts the classic
    // calculation was given; else the reason the calculations after the
    // classic one are not made (empty where the classic error has already
    // given it).
    std::optional<std::string> readValues(int failedInput,
                                          std::array<double, InputCount> &values) const;
    // The Standard Methods results. The reason they are not given, or empty.
    std::string_view computeStandardMethods(const std::array<double, InputCount> &values);
    // The five inputs with the row's chloride and sulfate.
    calc::Measurements measurements(const std::array<double, InputCount> &values) const;
    // SI (pairs) and CCPP (pairs) of the sample.
    template <typename AddReason>
    void computePairs(const AddReason &add);
    // What the sample's chloride and sulfate say, where both are known.
    template <typename AddReason>
    void computeIons(const std::array<double, InputCount> &values, const AddReason &add);
    // The dose and the water after it, and the readings at each
    // temperature; `add` takes the reason for each that is not given.
    template <typename AddReason>
    void computeTreatment(const std::array<double, InputCount> &values, const AddReason &add);
    // Chloride and sulfate, in mg/L, where the layout has their columns
    // and the row a value: NaN where it has none. The error column's text
    // when one is given but cannot be read.
    std::string readIons(const Batch &batch, const Record &record, std::uint32_t fields);
    // The error column's words for an input: "TDS: "abc"".
    std::string inputQuoted(std::size_t input) const;

    const Layout *m_layout = nullptr;
    RowStore m_store;
    // The row's input fields as they came (the number text of those that
    // were converted into the window's units is in the store).
    std::array<std::string_view, InputCount> m_fields;
    std::array<double, IonCount> m_ions{};
    // The sample in the ion-pair model, when the options ask for it.
    calc::WaterResult m_pairSample;
    // What the row's calculations gave, which the result columns take
    // their values from.
    RowResults m_results;
    // Where the layout's result columns take their values from in
    // `m_results`, in their order: bound once for each section.
    std::vector<Cell> m_cells;
    // A row's result columns as they are written.
    std::string m_tail;
};

} // namespace batch
