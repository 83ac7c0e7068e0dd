#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QLocale>
#include <QString>

#include "calc/Dosing.h"
#include "calc/Solutions.h"
#include "calc/Train.h"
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

// The two a laboratory may add, chloride and sulfate: empty boxes are not
// measured.
inline constexpr int IonCount = 2;
extern const std::array<InputInfo, IonCount> Ions;
const std::vector<const calc::Unit *> &ionUnitsFor(int ion);

// A water as entered: each box's text, read in the unit chosen beside it.
struct SampleEntry
{
    std::array<QString, InputCount> texts;
    std::array<int, InputCount> units{}; // into unitsFor()
    QString tdsFactor;                   // mg/L per µS/cm, for a conductivity
    std::array<QString, IonCount> ionTexts;
    std::array<int, IonCount> ionUnits{}; // into ionUnitsFor()

    const calc::Unit &unit(int input) const;
    const calc::Unit &ionUnit(int ion) const;
    bool conductivity() const;
};

// A dose as entered.
struct DoseEntry
{
    int chemical = -1; // into calc::dosing::Chemicals; -1 for no dose
    calc::Reading quantity = calc::Reading::Langelier;
    // A fixed dose: `target` is then the dose in mg/L (as Cl2 for NaOCl).
    bool fixed = false;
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

using StepKind = calc::train::Step::Kind;

// One step of a treatment train as entered. A dose has its DoseEntry; a
// blend its share in % and the second water; the air its CO2 in µatm
// (empty: today's air), a temperature its °C; cycles their number, or a
// target when `toTarget`.
struct StepEntry
{
    StepKind kind = StepKind::Dose;
    DoseEntry dose;
    QString value;
    SampleEntry second;
    bool toTarget = false;
    calc::Reading quantity = calc::Reading::SaturationIndex;
};

// The steps a train can have, in the order a list offers them, as the
// window names them.
struct StepKindInfo
{
    StepKind kind;
    const char *name;  // "Dose"
    const char *value; // what its box holds: "Share" (of the second water, in %)
};
extern const std::array<StepKindInfo, 5> StepKinds;
const StepKindInfo &kindInfo(StepKind kind);

// The chemistry of the Standard Methods readings, as corvane-batch names it.
using calc::Model;

struct Case
{
    SampleEntry sample;
    // The train, in order: a train of one dose is the window's dose.
    std::vector<StepEntry> steps{StepEntry{}};
    // The water the readings and the chart show after the sample: after
    // the step of this index, or after the whole train (-1).
    int shownStep = -1;
    Model model = Model::StandardMethods;
    WorkOrder order;

    // The train's first step, the one dose of a train of one.
    const DoseEntry &dose() const { return steps.front().dose; }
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
    std::array<QString, IonCount> ionProblems;
    QString factorProblem;
    QString message; // of the whole sample, not of one box
    std::optional<calc::Water> water;
    calc::Readings readings{};
    ClassicTexts classic;

    bool anyProblem() const;
};
// In a model of the water: the ion pairs' readings too where it is theirs.
SampleOutcome evaluateSample(const SampleEntry &entry, const QLocale &locale,
                             calc::Model model = calc::Model::StandardMethods);

// The product a dose is fed as.
struct Product
{
    QString name; // "50 % NaOH"
    double massFraction;
    double density; // kg/L
};

// One step worked out: its boxes' problems, what it solved, the water
// after it, or why there is none.
struct StepOutcome
{
    StepKind kind = StepKind::Dose;
    // A dose's boxes.
    QString targetProblem, flowProblem, strengthProblem, densityProblem;
    std::optional<calc::dosing::DoseResult> dose;
    std::optional<double> flow;
    std::optional<Product> product;
    // The box of another step, and the second water of a blend.
    QString valueProblem;
    SampleOutcome second;
    // The step as calc's train takes it, when its boxes can be read.
    std::optional<calc::train::Step> step;
    double solved = calc::ClassicReadings::NoValue; // a dose or cycles to a target
    std::optional<calc::Water> water;               // after the step
    // Why there is no water after the step, in a sentence, or empty.
    QString reason;
    QString noDose; // of a dose: why there is none to show, or empty

    bool done() const { return water.has_value(); }
};

// The whole case worked out.
struct Outcome
{
    SampleOutcome sample;
    std::vector<StepOutcome> steps;
    // The water after the train, or after the step shown, and its readings.
    std::optional<calc::Water> after;
    int afterStep = -1; // the step it is after, counting from 0
    calc::Readings afterReadings{};
    ClassicTexts afterClassic;
    // Why the case cannot be copied or reported, or empty when it can.
    QString blocked;

    bool dosed() const { return after.has_value(); }
    // A train of one dose: the window's dose, and the water after it.
    bool oneDose() const;
    const std::optional<calc::dosing::DoseResult> &dose() const { return steps.front().dose; }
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
