// Feeds arbitrary bytes through the number text and the whole index
// calculation, and stops with abort() on anything a user must never see.
//
// Input format: the bytes are decoded as UTF-8 and split at '\n'. The first
// five lines are the texts of Text1 to Text5 (temperature, pH, TDS, hardness,
// alkalinity); everything after the fifth newline is the conductivity text of
// Text6. Missing lines are empty texts. UTF-8, not Latin-1, because the boxes
// hold Unicode text: this way the fuzzer reaches every character a user can
// type or paste (non-ASCII digits and blanks, invalid sequences as U+FFFD).
// The five input boxes never hold a newline, as a one-line box cannot.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QByteArray>
#include <QString>

#include "calc/Boxes.h"
#include "calc/IndexCalculator.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "tests/MemoryFieldStore.h"

using runtime::RunTimeError;
namespace box = calc::box;

namespace {

const std::array<QString, 6> Inputs
    = {box::Text1, box::Text2, box::Text3, box::Text4, box::Text5, box::Text6};
const std::array<QString, 5> Results
    = {box::Text7, box::Text8, box::Text9, box::Text10, box::Text11};

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_calculation: %s\n", what);
        std::abort();
    }
}

std::array<QString, 6> split(const std::uint8_t *data, std::size_t size)
{
    const QString all
        = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::array<QString, 6> texts;
    qsizetype start = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) {
            texts[i] = all.sliced(start);
            return texts;
        }
        texts[i] = all.sliced(start, end - start);
        start = end + 1;
    }
    texts[5] = all.sliced(start);
    return texts;
}

// The number a text denotes, or nothing when Num refuses it. An accepted
// text must be a plain decimal number that the C library reads, whole, as
// the same double.
std::optional<double> number(const QString &text)
{
    double value = 0.0;
    try {
        value = runtime::Num(text);
    } catch (const RunTimeError &error) {
        require(error.number() == RunTimeError::TypeMismatch,
                "Num failed with an error other than type mismatch");
        return std::nullopt;
    }
    require(std::isfinite(value), "Num gave a value that is not finite");

    const QByteArray ascii = text.trimmed().toLatin1();
    char *end = nullptr;
    const double reference = std::strtod(ascii.constData(), &end);
    require(end == ascii.constData() + ascii.size(), "Num accepted a text strtod stops in");
    require(reference == value && std::signbit(reference) == std::signbit(value),
            "Num and strtod read different numbers");
    return value;
}

// A result text: a finite number in the standard form, which reads back to
// the same text.
bool isResultText(const QString &text)
{
    const std::optional<double> value = number(text);
    return value && runtime::Str(*value) == text;
}

struct Failure
{
    const QString &box;
    int number;
    std::size_t resultsWritten;
};

// The error the calculation must raise for these inputs, found in the order
// in which it reads them: TDS, temperature, hardness and alkalinity each go
// into a logarithm before any result is written; the pH is read after pHs
// and pHeq are written and is refused only when it is not a number.
std::optional<Failure> expectedFailure(const std::array<std::optional<double>, 6> &values)
{
    struct LogStep
    {
        const QString &box;
        const std::optional<double> &value;
        double offset;
    };
    const std::array<LogStep, 4> logSteps = {{{box::Text3, values[2], 0.0},
                                              {box::Text1, values[0], 273.0},
                                              {box::Text4, values[3], 0.0},
                                              {box::Text5, values[4], 0.0}}};
    for (const LogStep &step : logSteps) {
        if (!step.value)
            return Failure{step.box, RunTimeError::TypeMismatch, 0};
        if (!(*step.value + step.offset > 0.0))
            return Failure{step.box, RunTimeError::InvalidArgument, 0};
    }
    if (!values[1])
        return Failure{box::Text2, RunTimeError::TypeMismatch, 2};
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::array<QString, 6> texts = split(data, size);
    std::array<std::optional<double>, 6> values;
    MemoryFieldStore store;
    for (std::size_t i = 0; i < Inputs.size(); ++i) {
        values[i] = number(texts[i]);
        store.setText(Inputs[i], texts[i]);
    }
    // Text left in the result boxes, which every run must replace or empty.
    for (const QString &name : Results)
        store.setText(name, QStringLiteral("earlier"));

    // Any exception but a RunTimeError escapes and ends the run through
    // std::terminate, which libFuzzer reports like a crash.
    const std::optional<Failure> expected = expectedFailure(values);
    try {
        IndexCalculator::run(store);
        require(!expected, "the calculation accepted inputs it must refuse");
        for (const QString &name : Results)
            require(isResultText(store.text(name)), "a result box holds no number");
    } catch (const RunTimeError &error) {
        require(expected.has_value(), "the calculation refused valid inputs");
        require(error.box() == expected->box, "the error names the wrong box");
        require(error.number() == expected->number, "the error has the wrong number");
        for (std::size_t i = 0; i < Results.size(); ++i) {
            const QString text = store.text(Results[i]);
            if (i < expected->resultsWritten)
                require(isResultText(text), "a result written before the error is no number");
            else
                require(text.isEmpty(), "a result box after the error is not empty");
        }
    }

    for (std::size_t i = 0; i < Inputs.size(); ++i)
        require(store.text(Inputs[i]) == texts[i], "the calculation changed an input box");
    return 0;
}
