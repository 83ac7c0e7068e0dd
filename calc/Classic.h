#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <QString>
#include <QStringView>

#include "runtime/NumberText.h"

// The classic calculation on texts: the saturation pH, the equilibrium pH and
// the Ryznar, Langelier and Puckorius indices from the five measurements as
// the main window's boxes hold them, as the texts those boxes would show.
// The same steps as the window's (calc/IndexCalculator.h), run on the texts
// given instead of on boxes: a text gives the same five result texts, or
// fails with the same error in the same box, here as in the window.
namespace calc::classic {

inline constexpr std::size_t InputCount = 5;
inline constexpr std::size_t ResultCount = 5;

// The boxes the steps read, by their control names (calc/Boxes.h): the five
// inputs in their order, then the results, which the steps read back as they
// show them.
enum class Box : unsigned char {
    Text1,  // temperature, degrees Celsius
    Text2,  // pH
    Text3,  // total dissolved solids, mg/L
    Text4,  // calcium hardness as CaCO3, mg/L
    Text5,  // M-alkalinity as CaCO3, mg/L
    Text7,  // pHs
    Text8,  // pHeq
    Text9,  // Ryznar index
    Text10, // Langelier index
    Text11, // Puckorius index
};

// The control name of a box, as calc/Boxes.h spells it.
const QString &boxName(Box box);

// The input a box holds, 0 (temperature) to 4 (alkalinity) in the order of
// calculate()'s parameters, or nothing for a result box.
constexpr std::optional<std::size_t> inputOf(Box box)
{
    const auto index = static_cast<std::size_t>(box);
    return index < InputCount ? std::optional<std::size_t>(index) : std::nullopt;
}

// The step that failed: the number of its runtime::RunTimeError, and the box
// whose text it was reading.
struct Failure
{
    int number;
    Box box;
};

struct Result
{
    // pHs, pHeq, Ryznar, Langelier and Puckorius, as the window writes them;
    // those after a failure are empty.
    std::array<runtime::NumberText, ResultCount> texts;
    std::optional<Failure> failure;

    bool ok() const { return !failure; }
};

// Runs the calculation once on the five texts: temperature in degrees
// Celsius, pH, total dissolved solids in mg/L, calcium hardness and
// M-alkalinity as CaCO3 in mg/L, each read as runtime::Num reads a box's
// text. Never throws; the views need only last for the call.
Result calculate(QStringView temperature, QStringView pH, QStringView tds, QStringView hardness,
                 QStringView alkalinity);

} // namespace calc::classic
