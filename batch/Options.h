#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/Csv.h"
#include "calc/Dosing.h"
#include "calc/Train.h"

namespace batch {

// --dose: a chemical and a fixed dose of it, or the reading its dose is
// aimed at with --target.
struct DoseOption
{
    const calc::dosing::Chemical *chemical = nullptr;
    // A fixed dose in mg/L; none for a dose to a target.
    std::optional<double> mgPerLitre;
    calc::Reading quantity = calc::Reading::Ph;
    double target = 0;
};

// --at-temperature: a temperature in degrees Celsius, and its text as it
// was given, for the headings.
struct TemperatureOption
{
    double celsius;
    std::string text;
};

// The input's character encoding.
enum class Encoding : std::uint8_t {
    Utf8,
    // Read as Windows-1252 and written as UTF-8 with a byte-order mark.
    Windows1252,
};

// What a run is asked to do: the command line's options, read once and
// passed down to the reader, the columns and the rows as they are.
struct Options
{
    // Detected from the header line when not given.
    std::optional<char> separator;
    // The temperature, pH, TDS, hardness and alkalinity columns, each a
    // 1-based column number or a header text; empty to find them by name.
    std::vector<std::string> columns;
    // A comma in an input number is its decimal mark, and results are
    // written with one.
    bool decimalComma = false;
    // TDS from a conductivity in µS/cm, when the table has no TDS column:
    // 0.4 to 1.0.
    std::optional<double> tdsFactor;
    // The Standard Methods results follow the classic ones: AI, pHs (SM),
    // SI (SM), CCPP and pHeq (SM).
    bool standardMethods = false;
    // The model of the water that the dose, the train and the temperatures
    // are worked out in: Standard Methods' free ions, or with the ion
    // pairs, whose values' headings say "(pairs)".
    calc::Model model = calc::Model::StandardMethods;
    // The water after a dose: the dose and its readings follow.
    std::optional<DoseOption> dose;
    // A treatment train, its steps in order: the value each step that
    // solves one solved, and the water after the last, follow. Never with
    // `dose`.
    std::vector<calc::train::Step> steps;
    // The readings at each temperature, of the water after the dose or the
    // train when there is one, else of the sample.
    std::vector<TemperatureOption> temperatures;
    Encoding encoding = Encoding::Utf8;
    // The line the header is on; the lines above it are titles.
    std::size_t headerLine = 1;
    int threads = 1;
    std::size_t recordLimit = RecordLimit;
    // Bytes read for each batch.
    std::size_t batchBytes = 32 * 1024;
};

} // namespace batch
