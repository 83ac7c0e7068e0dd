/*
 * Turns the texts typed into Corvane Treatment's boxes into numbers, a sample water and a
 * treatment train worked through calc, with a sentence for each box that cannot be read.
 * readNumber reads every box. evaluateSample converts the five measurements and the two ions into
 * the calculation's units, checks each range on its own and asks calc for the water. evaluate then
 * runs the sample and the steps in order, each step taking the water left by the one before, so
 * one step that leaves no water leaves every later step without water too. Last, it picks the
 * water to show and gathers every box problem into the one sentence that blocks a copy or a
 * report.
 */
#include "treatment/Case.h"

#include <cmath>

#include <QCoreApplication>
#include <QRegularExpression>

#include "calc/StandardMethods.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

using namespace Qt::StringLiterals;
using calc::Input;
using calc::standardMethods::Refusal;
namespace dosing = calc::dosing;

namespace treatment {

// The order is the box order that the index-based code relies on: evaluateSample reads values[0]
// as the temperature through values[4] as the alkalinity, inputOf returns these indices, and
// SampleEntry::conductivity looks at index 2.
const std::array<InputInfo, InputCount> Inputs = {{
    {Input::Temperature, "&Temperature"},
    {Input::pH, "p&H"},
    {Input::Tds, "T&DS"},
    {Input::Hardness, "&Calcium hardness"},
    {Input::Alkalinity, "M-&alkalinity"},
}};

const std::array<InputInfo, IonCount> Ions = {{
    {Input::Chloride, "Chl&oride"},
    {Input::Sulfate, "Sulfate"},
}};

// value is the label of a step's single box; a dose has none because its boxes are those of
// DoseEntry.
const std::array<StepKindInfo, 5> StepKinds = {{
    {StepKind::Dose, "Dose", ""},
    {StepKind::Blend, "Blend", "Share"},
    {StepKind::Air, "Air", "The air's CO2"},
    {StepKind::Temperature, "Temperature", "Temperature"},
    {StepKind::Cycles, "Cycles", "Cycles of concentration"},
}};

const StepKindInfo &kindInfo(StepKind kind)
{
    for (const StepKindInfo &info : StepKinds)
        if (info.kind == kind)
            return info;
    // A kind missing from the table falls back to the first entry, Dose, so a caller always gets a
    // reference.
    return StepKinds.front();
}

namespace {

QString tr(const char *text)
{
    // Every text here is translated under the one context "treatment::Case".
    return QCoreApplication::translate("treatment::Case", text);
}

// Capitalises the first letter and adds a full stop, so "the pH is too low" becomes "The pH is too
// low."; an empty text gives a lone full stop, which is why sentenceOf checks for empty first.
QString sentence(std::string_view words)
{
    QString text = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

// The refusal of a sample that points at one of the five boxes, or -1.
int inputOf(Refusal refusal)
{
    // The three pH refusals point at box 1. Anything else gives -1, and evaluateSample then makes
    // it the sample's message instead of a box's problem.
    switch (refusal) {
    case Refusal::Temperature:
        return 0;
    case Refusal::Ph:
    case Refusal::BelowEndPoint:
    case Refusal::Bicarbonate:
        return 1;
    case Refusal::DissolvedSolids:
        return 2;
    case Refusal::Calcium:
        return 3;
    case Refusal::Alkalinity:
        return 4;
    default:
        return -1;
    }
}

// Items as a sentence lists them: "a, b and c".
QString andList(const QStringList &items)
{
    // No items give an empty text and one item gives itself; three give "a, b and c", with the
    // last joined by the translated " and ".
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(u", "_s) + tr(" and ") + items.back();
}

} // namespace

const std::vector<const calc::Unit *> &unitsFor(int input)
{
    // Built on the first call and shared afterwards. The TDS box gets the conductivity units
    // appended after its own, so SampleEntry::conductivity can tell them apart by unit kind.
    static const std::array<std::vector<const calc::Unit *>, InputCount> units = [] {
        std::array<std::vector<const calc::Unit *>, InputCount> all;
        for (int i = 0; i < InputCount; ++i) {
            auto add = [&](Input quantity) {
                for (const calc::SpelledUnit &spelled : calc::unitsOf(quantity))
                    all[static_cast<std::size_t>(i)].push_back(&spelled.unit);
            };
            add(Inputs[static_cast<std::size_t>(i)].quantity);
            if (Inputs[static_cast<std::size_t>(i)].quantity == Input::Tds)
                add(Input::Conductivity);
        }
        return all;
    }();
    // No bounds check: input must be 0 to InputCount - 1.
    return units[static_cast<std::size_t>(input)];
}

const std::vector<const calc::Unit *> &ionUnitsFor(int ion)
{
    static const std::array<std::vector<const calc::Unit *>, IonCount> units = [] {
        std::array<std::vector<const calc::Unit *>, IonCount> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (const calc::SpelledUnit &spelled : calc::unitsOf(Ions[i].quantity))
                all[i].push_back(&spelled.unit);
        return all;
    }();
    return units[static_cast<std::size_t>(ion)];
}

const calc::Unit &SampleEntry::ionUnit(int ion) const
{
    const std::vector<const calc::Unit *> &list = ionUnitsFor(ion);
    const int index = ionUnits[static_cast<std::size_t>(ion)];
    // A stored index outside the list is clamped rather than read past it: index 7 with three
    // units gives the third.
    return *list[static_cast<std::size_t>(std::clamp(index, 0, int(list.size()) - 1))];
}

const calc::Unit &SampleEntry::unit(int input) const
{
    // A box that offers no units reads its number as typed; this one shared unit spares callers
    // from handling an empty list.
    static const calc::Unit same{"", calc::Unit::Kind::Same};
    const std::vector<const calc::Unit *> &list = unitsFor(input);
    const int index = units[static_cast<std::size_t>(input)];
    if (list.empty())
        return same;
    return *list[static_cast<std::size_t>(std::clamp(index, 0, int(list.size()) - 1))];
}

bool SampleEntry::conductivity() const
{
    // Index 2 is the TDS box. A conductivity unit chosen there is what makes evaluateSample read
    // the TDS factor.
    return unit(2).kind == calc::Unit::Kind::Conductivity;
}

const dosing::Chemical *DoseEntry::chosen() const
{
    // -1 means no dose, and any other index outside the table gives null as well.
    if (chemical < 0 || chemical >= int(dosing::Chemicals.size()))
        return nullptr;
    return &dosing::Chemicals[static_cast<std::size_t>(chemical)];
}

NumberRead readNumber(const QString &typed, const QLocale &locale)
{
    QString text = typed.trimmed();
    // An empty box gives neither a value nor a problem: it is missing, not wrong.
    if (text.isEmpty())
        return {};
    const QString mark = locale.decimalPoint();
    const bool commaLocale = mark == u","_s;
    // "1,234" in a point locale, "1.234" where the point groups thousands:
    // a thousand or one and a bit.
    static const QRegularExpression grouped(uR"(^[-+]?\d{1,3}([.,]\d{3})+$)"_s);
    const QChar other = commaLocale ? u'.' : u',';
    const bool hasComma = text.contains(u',');
    const bool hasPoint = text.contains(u'.');
    if (hasComma && hasPoint)
        return {std::nullopt,
                tr("Write the number without a thousands separator, one decimal mark only.")};
    // In a point locale any comma is refused, even "7,5".
    if (hasComma && !commaLocale)
        return {std::nullopt,
                tr("Write the decimal mark as a point, 7.5, and no thousands separator.")};
    // This is only reached in a comma locale, since a comma in a point locale was refused above.
    // There, "1.234" is refused where the locale groups thousands with points, but "1.5" and
    // "1.2345" are read as decimals, and so is "1.234" where the group separator is something
    // else.
    if (text.contains(other) && locale.groupSeparator() == QString(other)
        && grouped.match(text).hasMatch())
        return {std::nullopt, tr("“%1” could be read two ways: write it without the %2, or with "
                                 "more or fewer decimals.")
                                  .arg(text, other == u'.' ? tr("point") : tr("comma"))};
    // Both marks become a point for runtime::Num, so "7,5" in a comma locale reads as 7.5.
    text.replace(u',', u'.');
    try {
        return {runtime::Num(text), {}};
    } catch (const runtime::RunTimeError &) {
        // A text runtime::Num cannot read becomes a problem that quotes the trimmed text.
        return {std::nullopt, tr("“%1” is not a number.").arg(typed.trimmed())};
    }
}

bool SampleOutcome::anyProblem() const
{
    // The sample's message does not count here, only the problems of the boxes and of the factor.
    for (const QString &problem : problems)
        if (!problem.isEmpty())
            return true;
    for (const QString &problem : ionProblems)
        if (!problem.isEmpty())
            return true;
    return !factorProblem.isEmpty();
}

SampleOutcome evaluateSample(const SampleEntry &entry, const QLocale &locale, Model model)
{
    SampleOutcome out;
    std::array<std::optional<double>, InputCount> values;
    std::array<std::optional<double>, InputCount> typed;

    double factor = 0;
    bool factorOk = true;
    // The factor is read only for a conductivity. factorOk turns false here, so a missing or
    // refused factor leaves the conductivity unconverted. The test is written as !(x > 0), so any
    // value that is not above 0 is refused: 0.65 passes, while 0 and 2.5 are refused.
    if (entry.conductivity()) {
        const NumberRead f = readNumber(entry.tdsFactor, locale);
        factorOk = false;
        if (!f.problem.isEmpty())
            out.factorProblem = f.problem;
        else if (!f.value)
            out.factorProblem = tr("Give the TDS factor.");
        else if (!(*f.value > 0) || *f.value > 2)
            out.factorProblem = tr("The TDS factor must be above 0 and at most 2 (typically 0.55 "
                                   "to 0.7).");
        else {
            factor = *f.value;
            factorOk = true;
        }
    }

    // complete stays true only while each of the five boxes gives a value that converts. An empty
    // box has no problem, yet still leaves the sample incomplete.
    bool complete = true;
    for (int i = 0; i < InputCount; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const NumberRead read = readNumber(entry.texts[s], locale);
        out.problems[s] = read.problem;
        typed[s] = read.value;
        complete = complete && read.value;
        if (!read.value)
            continue;
        const calc::Unit &unit = entry.unit(i);
        // A conductivity with no usable factor gets no problem of its own; the factor box carries
        // it.
        if (unit.kind == calc::Unit::Kind::Conductivity && !factorOk) {
            complete = false;
            continue;
        }
        const double value = calc::toCalculationUnit(unit, *read.value, factor);
        // A number so large that conversion overflows to infinity gets its own problem.
        if (!std::isfinite(value)) {
            out.problems[s] = tr("The number is too large.");
            complete = false;
            continue;
        }
        values[s] = value;
    }

    // Chloride and sulfate, where given: 0 or more, in mg/L.
    std::array<double, IonCount> ions{calc::Unknown, calc::Unknown};
    for (int i = 0; i < IonCount; ++i) {
        const auto s = static_cast<std::size_t>(i);
        const NumberRead read = readNumber(entry.ionTexts[s], locale);
        out.ionProblems[s] = read.problem;
        if (!read.value)
            continue;
        const double value = calc::toCalculationUnit(entry.ionUnit(i), *read.value, 0);
        // The sign is checked on the number as typed, before conversion.
        if (!(*read.value >= 0))
            out.ionProblems[s] = tr("The %1 is 0 or more, or the box empty where it was not "
                                    "measured.")
                                     .arg(calc::inputName(Ions[s].quantity));
        else if (!std::isfinite(value))
            out.ionProblems[s] = tr("The number is too large.");
        else
            ions[s] = value;
    }

    // Each box's range on its own, so that every box out of range is marked
    // at once; the limits are the Standard Methods calculation's.
    auto outOfRange = [&](int i, Refusal refusal) {
        const auto s = static_cast<std::size_t>(i);
        QString text = sentence(calc::refusalWords(refusal));
        // A value in another unit, refused for its range, with what it is in
        // the calculation's unit; one refused for its sign has nothing to
        // convert.
        const calc::Unit &unit = entry.unit(i);
        // Only for a box in a converted unit with a positive typed value: the full stop is
        // chopped, and ": here" is added with the converted value to six significant digits and
        // the calculation's unit.
        if (unit.kind != calc::Unit::Kind::Same && *typed[s] > 0) {
            text.chop(1);
            text += tr(": here %1 %2.")
                        .arg(QString::number(*values[s], 'g', 6),
                             calc::calculationUnit(Inputs[s].quantity));
        }
        out.problems[s] = text;
        // Resetting the value keeps the box out of the sample, and it stops the check of pH above
        // 14 from overwriting the below-end-point sentence.
        values[s].reset();
        complete = false;
    };
    using namespace calc::standardMethods;
    // Each check runs only where its box gave a value, so a box that is empty or unreadable keeps
    // the problem it already has.
    if (values[0] && rangeRefusal(*values[0], 1) != Refusal::None)
        outOfRange(0, Refusal::Temperature);
    if (values[1] && !(*values[1] >= MinPh))
        outOfRange(1, Refusal::BelowEndPoint);
    // A pH above 14 has its own sentence rather than a calc refusal.
    if (values[1] && *values[1] > 14) {
        out.problems[1] = tr("The pH is above 14.");
        values[1].reset();
        complete = false;
    }
    if (values[2] && rangeRefusal(25, *values[2]) != Refusal::None)
        outOfRange(2, Refusal::DissolvedSolids);
    if (values[3] && !(*values[3] > 0))
        outOfRange(3, Refusal::Calcium);
    if (values[4] && !(*values[4] > 0))
        outOfRange(4, Refusal::Alkalinity);

    if (!complete) {
        bool empty = false;
        for (const QString &text : entry.texts)
            empty = empty || text.trimmed().isEmpty();
        // The general prompt appears only when a box is empty and no box has a problem; otherwise
        // the marked boxes speak for themselves.
        if (empty && !out.anyProblem())
            out.message = tr("Type the five measurements for the readings.");
        return out;
    }
    // Reached only when all five values are set.
    const calc::Measurements m{*values[0], *values[1], *values[2], *values[3],
                               *values[4], ions[0],    ions[1]};
    const calc::WaterResult water = calc::sampleWater(m, model);
    if (!water.ok()) {
        // A calc refusal that points at a box is shown at that box, and one of the whole water
        // becomes the message; either way the water stays unset.
        if (const int box = inputOf(water.refusal); box >= 0)
            out.problems[static_cast<std::size_t>(box)]
                = sentence(calc::refusalWords(water.refusal));
        else
            out.message = sentence(calc::refusalWords(water.refusal));
        return out;
    }
    out.water = water.water;
    out.readings = calc::readingsOf(water.water);
    out.classic = classicTexts(out.readings.measurements);
    // A failure of the classic readings does not remove the water; it is only reported in the
    // message.
    if (!out.classic.ok())
        out.message = tr("The classic readings: %1").arg(out.classic.error);
    return out;
}

std::optional<Product> usualProduct(const dosing::Chemical &chemical)
{
    const calc::solutions::Solution *solution = calc::solutions::solutionOf(chemical.formula);
    // None when calc/Solutions has no solution for the chemical's formula.
    if (!solution)
        return std::nullopt;
    return Product{QString::fromUtf8(solution->name.data(), qsizetype(solution->name.size())),
                   solution->massFraction, solution->density};
}

namespace {

// A dose's own boxes, read whatever the sample, so that each says what is
// wrong with it at once.
void readDose(const DoseEntry &entry, const QLocale &locale, StepOutcome &out,
              std::optional<double> &target)
{
    const dosing::Chemical *chemical = entry.chosen();
    // With no chemical chosen, nothing is read, so none of the dose's boxes are marked.
    if (!chemical)
        return;
    const NumberRead t = readNumber(entry.target, locale);
    out.targetProblem = t.problem;
    target = t.value;
    // Only a fixed dose is range-checked here: it must lie from 0 to MaxDose mg/L, while the
    // target of a reading is left as read.
    if (entry.fixed && target && !(*target >= 0 && *target <= dosing::MaxDose)) {
        out.targetProblem = tr("A dose is 0 to %1 mg/L.").arg(runtime::Str(dosing::MaxDose));
        target.reset();
    }
    // An empty flow leaves out.flow unset with no problem. A flow of 0 or above MaxFlow is
    // refused, with its limit formatted by the English locale whatever the user's locale.
    if (const NumberRead f = readNumber(entry.flow, locale); !f.problem.isEmpty())
        out.flowProblem = f.problem;
    else if (f.value && (!(*f.value > 0) || *f.value > MaxFlow))
        out.flowProblem = tr("The flow must be above 0 and at most %1 m³/h.")
                              .arg(QLocale(QLocale::English).toString(MaxFlow, 'f', 0));
    else
        out.flow = f.value;

    // The product: the usual one, or the strength and density given.
    out.product = usualProduct(*chemical);
    const NumberRead strength = readNumber(entry.strength, locale);
    const NumberRead density = readNumber(entry.density, locale);
    out.strengthProblem = strength.problem;
    out.densityProblem = density.problem;
    if (strength.value && !(*strength.value > 0 && *strength.value <= 100))
        out.strengthProblem = tr("The strength must be above 0 and at most 100 %.");
    if (density.value && !(*density.value >= 0.5 && *density.value <= 3))
        out.densityProblem = tr("The density must be from 0.5 to 3 kg/L.");
    // A dose written as another substance (NaOCl as Cl2): the strength is
    // of that substance too, and the product says so.
    QString formula
        = QString::fromUtf8(chemical->formula.data(), qsizetype(chemical->formula.size()));
    if (!chemical->dosedAs.empty())
        formula = tr("%1 as %2")
                      .arg(formula, QString::fromUtf8(chemical->dosedAs.data(),
                                                      qsizetype(chemical->dosedAs.size())));
    if (out.strengthProblem.isEmpty() && out.densityProblem.isEmpty()
        && (strength.value || density.value)) {
        if (strength.value && density.value) {
            out.product = Product{u"%1 % %2"_s.arg(runtime::Str(*strength.value), formula),
                                  *strength.value / 100, *density.value};
        } else if (out.product) {
            if (strength.value) {
                out.product->massFraction = *strength.value / 100;
                out.product->name = u"%1 % %2"_s.arg(runtime::Str(*strength.value), formula);
            }
            if (density.value)
                out.product->density = *density.value;
        } else {
            (strength.value ? out.densityProblem : out.strengthProblem)
                = tr("Give both the strength and the density of the product.");
            out.product.reset();
        }
    }
    // Any strength or density problem drops the product, the usual one included, so out.product is
    // set only when both boxes read without a problem.
    if (!out.strengthProblem.isEmpty() || !out.densityProblem.isEmpty())
        out.product.reset();
}

// The box of a step that is not a dose, as calc's train takes it.
void readStep(const StepEntry &entry, const QLocale &locale, StepOutcome &out)
{
    calc::train::Step step;
    step.kind = entry.kind;
    const NumberRead read = readNumber(entry.value, locale);
    out.valueProblem = read.problem;
    const std::optional<double> value = read.value;
    auto within = [&](double low, double high, const QString &problem) {
        // An empty box is left alone here; the absence of a value is handled by ready.
        if (value && !(*value >= low && *value <= high))
            out.valueProblem = problem;
    };
    bool ready = value.has_value();
    switch (entry.kind) {
    case StepKind::Dose:
        // A dose is not read here: evaluate reads it through readDose, so valueProblem and step
        // stay empty.
        return;
    case StepKind::Blend:
        within(0, 100, tr("The share of the second water is 0 to 100 %."));
        // The second water is evaluated with the default model, not the case's, and its problems
        // stay on the step for evaluate to list.
        out.second = evaluateSample(entry.second, QLocale(locale));
        // The share is typed in % and taken as a fraction, so 30 becomes 0.3.
        step.share = value.value_or(0) / 100;
        if (out.second.water)
            step.second = out.second.water->measurements();
        ready = ready && out.second.water;
        break;
    case StepKind::Air:
        // Empty: today's air.
        within(1e-9, 1e6, tr("The air's CO2 is above 0 and at most 1000000 µatm."));
        // An empty box takes calc::AirCo2, so unlike the other steps this one is ready without a
        // value; only a problem stops it.
        step.value = value.value_or(calc::AirCo2);
        ready = out.valueProblem.isEmpty();
        break;
    case StepKind::Temperature:
        within(0, calc::standardMethods::MaxCelsius, tr("A temperature is 0 to 90 °C."));
        step.value = value.value_or(0);
        break;
    case StepKind::Cycles:
        // Cycles to a target get no range check here; the cycles found come back from calc as
        // solved.
        if (entry.toTarget) {
            step.quantity = entry.quantity;
            step.target = value.value_or(0);
        } else {
            within(calc::train::MinCycles, calc::train::MaxCycles,
                   tr("Cycles of concentration are 1 to 20."));
            step.value = value.value_or(0);
        }
        break;
    }
    // A step goes to calc only when its box has a value (or, for the air, needs none) and no
    // problem.
    if (ready && out.valueProblem.isEmpty())
        out.step = step;
}

QString sentenceOf(const std::string &words)
{
    // Empty words stay empty rather than becoming a lone full stop.
    return words.empty() ? QString() : sentence(words);
}

} // namespace

bool Outcome::oneDose() const
{
    return steps.size() == 1 && steps.front().kind == StepKind::Dose;
}

Outcome evaluate(const Case &c, const QLocale &locale)
{
    Outcome out;
    out.sample = evaluateSample(c.sample, locale, c.model);
    // A train of one step names its boxes without "step N's" in the blocked sentence.
    const bool single = c.steps.size() == 1;

    // This water carries each step's result into the next step. It starts as the sample's water
    // and is null from the first step that leaves none.
    std::optional<calc::Water> water = out.sample.water;
    int failed = -1; // the step that leaves no water, counting from 0
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const StepEntry &entry = c.steps[i];
        StepOutcome &step = out.steps.emplace_back();
        step.kind = entry.kind;
        if (entry.kind == StepKind::Dose) {
            const dosing::Chemical *chemical = entry.dose.chosen();
            std::optional<double> target;
            readDose(entry.dose, locale, step, target);
            // The checks run in order: no chemical, no sample, an earlier step that failed, and no
            // target; the first that holds is shown. readDose has already run, so the boxes are
            // marked either way.
            if (!chemical)
                step.noDose = tr("No dose: choose a chemical to dose to a target.");
            else if (!out.sample.water)
                step.noDose = tr("No dose until the sample above is complete and valid.");
            else if (!water)
                step.noDose = tr("No dose: step %1 before it leaves no water.").arg(failed + 1);
            else if (!target)
                step.noDose = out.steps.back().targetProblem.isEmpty()
                                  ? (entry.dose.fixed ? tr("No dose: give the dose in mg/L.")
                                                      : tr("No dose: give the target value."))
                                  : tr("No dose: the %1 is not a number.")
                                        .arg(entry.dose.fixed ? tr("dose") : tr("target"));
            else {
                // As calc's train takes the step.
                step.dose = entry.dose.fixed ? dosing::afterDose(*water, *chemical, *target)
                                             : dosing::doseToTarget(*water, *chemical,
                                                                    entry.dose.quantity, *target);
                // Only a dose to a target has a dose solved; a fixed dose leaves solved at
                // NoValue.
                if (!entry.dose.fixed)
                    step.solved = step.dose->dose;
                if (step.dose->ok())
                    step.water = step.dose->water;
                else
                    step.reason = sentenceOf(dosing::reasonText(*step.dose));
            }
            if (!step.noDose.isEmpty())
                step.reason = step.noDose;
        } else {
            readStep(entry, locale, step);
            if (!out.sample.water)
                step.reason = tr("No water until the sample above is complete and valid.");
            else if (!water)
                step.reason = tr("No water: step %1 before it leaves none.").arg(failed + 1);
            else if (!step.step)
                step.reason = entry.kind == StepKind::Blend && !step.second.water
                                  ? tr("Complete the second water.")
                                  : tr("Give the step's value.");
            else {
                const calc::train::StepResult result = calc::train::apply(*water, *step.step);
                step.solved = result.solved;
                if (result.ok())
                    step.water = result.water.water;
                else
                    step.reason = sentenceOf(result.reason);
            }
        }
        // Set only on the step that had a water coming in and none going out.
        if (water && !step.water)
            failed = int(i);
        water = step.water;
    }

    // The water shown after the sample: after the train, or a step asked for.
    out.afterStep = c.shownStep >= 0 && c.shownStep < int(c.steps.size()) ? c.shownStep
                                                                          : int(c.steps.size()) - 1;
    // after is empty whenever the chosen step left no water, even if an earlier step left one.
    out.after = out.steps[std::size_t(out.afterStep)].water;
    if (out.after) {
        out.afterReadings = calc::readingsOf(*out.after);
        out.afterClassic = classicTexts(out.afterReadings.measurements);
    }

    // What blocks a copy or a report: a box that holds what cannot be read.
    QStringList marked;
    // Names every box with a problem, across the sample, its ions and factor, and each step; an
    // empty box is not listed. With a pH problem and a flow problem at the second of two steps,
    // the sentence reads "Mend the" followed by the pH box's name, " and step 2's flow first: …".
    for (int i = 0; i < InputCount; ++i)
        if (!out.sample.problems[static_cast<std::size_t>(i)].isEmpty())
            marked << calc::inputName(Inputs[static_cast<std::size_t>(i)].quantity);
    for (int i = 0; i < IonCount; ++i)
        if (!out.sample.ionProblems[static_cast<std::size_t>(i)].isEmpty())
            marked << calc::inputName(Ions[static_cast<std::size_t>(i)].quantity);
    if (!out.sample.factorProblem.isEmpty())
        marked << tr("TDS factor");
    for (std::size_t i = 0; i < out.steps.size(); ++i) {
        const StepOutcome &s = out.steps[i];
        const QString prefix = single ? QString() : tr("step %1's ").arg(i + 1);
        for (const auto &[problem, name] :
             {std::pair(&s.targetProblem, "target"), std::pair(&s.flowProblem, "flow"),
              std::pair(&s.strengthProblem, "strength"), std::pair(&s.densityProblem, "density"),
              std::pair(&s.valueProblem, "value")})
            if (!problem->isEmpty())
                marked << prefix + tr(name);
        // The second water's problems are named once per blend, not box by box.
        if (s.second.anyProblem())
            marked << tr("second water of step %1").arg(i + 1);
    }
    if (!marked.isEmpty())
        out.blocked = tr("Mend the %1 first: a copy or a report holds only what can be read.")
                          .arg(andList(marked));
    else if (!out.sample.water) {
        bool empty = false;
        for (const QString &text : c.sample.texts)
            empty = empty || text.trimmed().isEmpty();
        out.blocked = empty || out.sample.message.isEmpty()
                          ? tr("Type the five measurements first.")
                          : out.sample.message;
    }
    return out;
}

Feed feedOf(double dose, double flow, const std::optional<Product> &product)
{
    // The pure chemical's figures are always filled; the product's volumes only when there is a
    // product, and they stay NaN otherwise. Months are 30 days: 2 kg/day gives 60 kg/month, and
    // 1.5 L/h gives 25 mL/min and 1080 L/month.
    Feed feed{};
    feed.kilogramsPerDay = calc::solutions::kilogramsPerDay(dose, flow);
    feed.kilogramsPerMonth = feed.kilogramsPerDay * 30;
    if (product) {
        const calc::solutions::Solution solution{{}, {}, product->massFraction, product->density};
        feed.productLitresPerHour = calc::solutions::litresPerHour(solution, dose, flow);
        feed.productMillilitresPerMinute = feed.productLitresPerHour * 1000 / 60;
        feed.productLitresPerMonth = feed.productLitresPerHour * 24 * 30;
    }
    return feed;
}

} // namespace treatment
