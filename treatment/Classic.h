#pragma once

#include <array>

#include <QString>

#include "calc/Water.h"

// The classic readings (pHs, pHeq, Ryznar, Langelier, Puckorius) of five
// measurements as the main window shows them: the same calculation, the
// same number text. Behind this one function so that the way it is reached
// can change without the window knowing.
namespace treatment {

struct ClassicTexts
{
    std::array<QString, 5> texts; // in the order of the main window's boxes
    QString error;                // what the main window would report, or empty

    bool ok() const { return error.isEmpty(); }
};

ClassicTexts classicTexts(const calc::Measurements &measurements);

} // namespace treatment
