#pragma once

#include <cstddef>
#include <optional>

#include <QString>
#include <QStringList>

#include "calc/Bands.h"
#include "calc/Dosing.h"
#include "calc/Water.h"
#include "treatment/Classic.h"

// The readings of the window as text: numbers, the band each falls in, and
// the dose in sentences. Shared by the window, its table and its report.
namespace treatment {

// A number with `decimals` decimals, "-" for none.
QString fixed(double value, int decimals);

// A row of the readings: pH, TDS, calcium, alkalinity, then pHs, pHeq,
// Ryznar, Langelier, Puckorius as the main window shows them, then AI,
// SI (SM), CCPP and pHeq (SM).
inline constexpr std::size_t ReadingRowCount = 13;

struct RowValue
{
    QString text;
    QString words; // the band's words, or empty where there is no band
    calc::bands::Tendency tendency = calc::bands::Tendency::Balanced;
};
RowValue rowValue(std::size_t row, bool hasWater, const calc::Readings &readings,
                  const ClassicTexts &classic);

// The band of a value in words, "" where the table gives none.
RowValue band(calc::bands::Index index, double value, QString text);

// A style for a band's words: colour and a rule at the left, so that the
// tendency shows in colour while the words alone still say it.
QString tendencyStyle(calc::bands::Tendency tendency);

// "12.3 mg/L of NaOH raises the Langelier index to 0.00."
QString doseSentence(const calc::dosing::DoseResult &dose);
// "Feed at 10 m³/h: 2.95 kg/day of NaOH; 0.16 L/h of 50 % NaOH."
QString feedSentence(const calc::dosing::DoseResult &dose, double flow);
// The dose as tab-separated rows for a table.
QStringList doseLines(const std::optional<calc::dosing::DoseResult> &dose,
                      std::optional<double> flow);

} // namespace treatment
