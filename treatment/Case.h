#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QLocale>
#include <QString>

#include "calc/Dosing.h"
#include "calc/Solutions.h"
#include "calc/Units.h"
#include "calc/Water.h"
#include "treatment/Classic.h"

// What the user of Corvane Treatment entered, as typed, and everything the
// calculation makes of it: no widget knows how a box is read, and no
// reading is worked out in a widget. The window's panels show a Case and
// its Outcome and change the Case.
namespace treatment {

// The five measurements, in the order of the main window's boxes.
inline constexpr int InputCount = 5;

struct InputInfo
{
    calc::Input quantity;
    const char *label; // with its shortcut; named in sentences as calc::inputName()
};
extern const std::array<InputInfo, InputCount> Inputs;

// The units a box offers, the calculation's own first; the TDS box offers
// the conductivities too.
const std::vector<const calc::Unit *> &unitsFor(int input);

// A water as entered: each box's text, read in the unit chosen beside it.
struct SampleEntry
{
    std::array<QString, InputCount> texts;
    std::array<int, InputCount> units{}; // into unitsFor()
    QString tdsFactor;                   // mg/L per µS/cm, for a conductivity

    const calc::Unit &unit(int input) const;
    bool conductivity() const;
};

// A dose as entered.
struct DoseEntry
{
    int chemical = -1; // into calc::dosing::Chemicals; -1 for no dose
    calc::Reading quantity = calc::Reading::Langelier;
    QString target;
    QString flow; // m³/h, optional
    // The product the chemical is bought as: its strength in % and its
    // density in kg/L; empty takes the usual solution of calc/Solutions.
    QString strength;
    QString density;

    const calc::dosing::Chemical *chosen() const;
};

// Who took the sample, where and when: the head of a report.
struct WorkOrder
{
    QString site;
    QString sampleId;
    QString dateSampled;
    QString analyst;
    QString notes;
};

struct Case
{
    SampleEntry sample;
    DoseEntry dose;
    WorkOrder order;
};

// The flows a plant has, m³/h: above 0 and up to a few of the largest
// plants together.
inline constexpr double MaxFlow = 200000;

// A box's text as a number. The locale's decimal mark is read, and a point
// always; a text that could be read two ways (a point or a comma that may
// be a thousands separator) is refused, never guessed.
struct NumberRead
{
    std::optional<double> value;
    QString problem; // why there is no value; empty for an empty box
};
NumberRead readNumber(const QString &text, const QLocale &locale);

// The sample made of a SampleEntry.
struct SampleOutcome
{
    std::array<QString, InputCount> problems; // at each box
    QString factorProblem;
    QString message; // of the whole sample, not of one box
    std::optional<calc::Water> water;
    calc::Readings readings{};
    ClassicTexts classic;

    bool anyProblem() const;
};
SampleOutcome evaluateSample(const SampleEntry &entry, const QLocale &locale);

// The product a dose is fed as.
struct Product
{
    QString name; // "50 % NaOH"
    double massFraction;
    double density; // kg/L
};

// The whole case worked out.
struct Outcome
{
    SampleOutcome sample;
    QString targetProblem, flowProblem, strengthProblem, densityProblem;
    std::optional<calc::dosing::DoseResult> dose;
    calc::Readings afterReadings{};
    ClassicTexts afterClassic;
    std::optional<double> flow;
    std::optional<Product> product;
    QString noDose; // why there is no dose to show, or empty
    // Why the case cannot be copied or reported, or empty when it can.
    QString blocked;

    bool dosed() const { return dose && dose->ok(); }
};
Outcome evaluate(const Case &c, const QLocale &locale);

// The usual product of a chemical, as calc/Solutions gives it, or none.
std::optional<Product> usualProduct(const calc::dosing::Chemical &chemical);

// The feed of a dose at a flow, in the product's terms.
struct Feed
{
    double kilogramsPerDay; // of the pure chemical
    double productLitresPerHour = NAN;
    double productMillilitresPerMinute = NAN;
    double productLitresPerMonth = NAN; // 30 days
    double kilogramsPerMonth;           // of the pure chemical, 30 days
};
Feed feedOf(double dose, double flow, const std::optional<Product> &product);

} // namespace treatment
