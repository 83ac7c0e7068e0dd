#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include <QString>
#include <QStringList>

#include "calc/Bands.h"
#include "calc/Dosing.h"
#include "calc/Readings.h"
#include "calc/Water.h"
#include "treatment/Case.h"
#include "treatment/Classic.h"

// The readings of the window as text: numbers, the band each falls in, and
// the dose in sentences. Shared by the window, its table and its report.
namespace treatment {

// A number with `decimals` decimals, "-" for none; a value that rounds to
// zero is written 0.00, without a sign.
QString fixed(double value, int decimals);
// The value as fixed() writes it, read back: what the reader sees.
double asShown(double value, int decimals);

// The rows of the readings: pH, TDS, calcium, alkalinity, then pHs, pHeq,
// Ryznar, Langelier, Puckorius as the main window shows them, then AI,
// SI (SM), CCPP and pHeq (SM). The window, the copy and the report name
// each as calc's table of readings does.
inline constexpr std::array ReadingRows = {
    calc::Reading::Ph,
    calc::Reading::Tds,
    calc::Reading::Calcium,
    calc::Reading::Alkalinity,
    calc::Reading::SaturationPh,
    calc::Reading::EquilibriumPh,
    calc::Reading::Ryznar,
    calc::Reading::Langelier,
    calc::Reading::Puckorius,
    calc::Reading::AggressiveIndex,
    calc::Reading::SaturationIndex,
    calc::Reading::Ccpp,
    calc::Reading::EquilibriumPhSm,
    calc::Reading::SaturationIndexPairs,
    calc::Reading::CcppPairs,
    calc::Reading::LarsonSkold,
    calc::Reading::Csmr,
    calc::Reading::GypsumSaturationIndex,
};
inline constexpr std::size_t ReadingRowCount = ReadingRows.size();
// The rows of chloride and sulfate, shown where a water has both.
bool isIonRow(std::size_t row);
bool hasIonReadings(const calc::Readings &readings);

// The chemistry's name, as the chooser and the report give it.
QString modelName(calc::Model model);
// The rows of the ion-pair model alone, SI (pairs) and CCPP (pairs), shown
// in that model.
bool isPairRow(std::size_t row);
// A row's name and unit: "Calcium hardness, mg/L as CaCO3". In the ion-pair
// model a value the pairs change carries " (pairs)" after its name, as
// corvane-batch heads it: of a sample only SI gypsum's (SI (pairs) and
// CCPP (pairs) are named so already); of a water the model worked out
// after a step, every value its pH moves, which the column's heading says
// (pairsHeading()).
// The heading of the water after the sample, " (pairs)" after it in the
// ion-pair model: "After the train (pairs)".
QString pairsHeading(const QString &heading, calc::Model model);
QString rowName(std::size_t row, calc::Model model = calc::Model::StandardMethods);

struct RowValue
{
    QString text;  // rounded as the row shows it
    QString words; // the band's words, or empty where there is no band
    calc::bands::Tendency tendency = calc::bands::Tendency::Balanced;
    QString full; // every digit, for a tooltip and the copy
};
RowValue rowValue(std::size_t row, bool hasWater, const calc::Readings &readings,
                  const ClassicTexts &classic);

// A value with `decimals` decimals and the band of the number so written:
// a target met reads as met. No words where the table gives none.
RowValue band(calc::bands::Index index, double value, int decimals);

// A style for a band's words: colour and a rule at the left, so that the
// tendency shows in colour while the words alone still say it.
QString tendencyStyle(calc::bands::Tendency tendency);

// One line over the indices of a water: the tendency that SI (SM) and the
// CCPP give it, and which indices read otherwise, with why they may.
struct Verdict
{
    QString line;
    QString why; // empty where every index agrees
    calc::bands::Tendency tendency = calc::bands::Tendency::Balanced;
};
// The graded rows' tendencies as shown: Ryznar, Langelier, Puckorius, AI,
// SI (SM), CCPP; none where a row has no band.
using Tendencies = std::array<std::optional<calc::bands::Tendency>, 6>;
Verdict verdictOf(const Tendencies &tendencies);
// The same from the rows as rowValue() gives them.
Verdict verdictOf(const calc::Readings &readings, const ClassicTexts &classic);

// What a dose is written as: "NaOH", "NaOCl as Cl2".
QString doseName(const calc::dosing::Chemical &chemical);
// "12.3 mg/L of NaOH raises the Langelier index to 0.00."
QString doseSentence(const calc::dosing::DoseResult &dose);
// "At 250 m³/h: 75.83 kg/day of NaOH (2,275 kg a month); 4.16 L/h or
// 69.3 mL/min of 50 % NaOH (2,995 L a month)."
QString feedSentence(const calc::dosing::DoseResult &dose, double flow,
                     const std::optional<Product> &product);
// The dose and its feed in one sentence, for a report: "12.64 mg/L of NaOH
// brings SI (SM) to 0.00; at 250 m³/h, 75.83 kg/day, 4.16 L/h of 50 % NaOH."
QString workSentence(const calc::dosing::DoseResult &dose, std::optional<double> flow,
                     const std::optional<Product> &product);

// The water beside the sample, as the readings' heading names it: "After
// the dose" (a train of one dose), "After the train", "After step 2".
QString afterName(const Case &c, const Outcome &outcome);

// A step as entered, in a few words: "Dose Ca(OH)2 to CCPP 4",
// "Blend 30 % of a second water", "Air at 425 µatm CO2".
QString stepTitle(const StepEntry &step);
// What a step solved or made, or why it cannot be taken, in a sentence:
// "5.54 mg/L of Ca(OH)2 brings the CCPP to 4.00 mg/L.", "2.24 cycles bring
// SI (SM) to 1.50.", "The water after it: pH 8.57."
QString stepResult(const StepOutcome &step);
// "Step 2: Dose Ca(OH)2 to CCPP 4. 5.54 mg/L of …": a line of the report.
QString stepLine(std::size_t index, const StepEntry &entry, const StepOutcome &step);

} // namespace treatment
