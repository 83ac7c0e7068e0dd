/*
 * Carries a water through the steps of a treatment train and reads those steps from text. Each
 * step that changes the contents (a blend, cycles of concentration) builds new Contents and passes
 * them through unsolved(), which checks the limits and works temperature and dissolved solids into
 * conditions before a pH is solved. stepNamed() turns a line of text into a Step, refusing it with
 * a message, and apply() hands a Step to dosing, blend(), inAir(), atTemperature() or the cycles
 * functions. Refusals travel as Refusal values inside WaterResult and become words only in apply()
 * and reasonText().
 */
#include "calc/Train.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include <QString>

#include "calc/Coefficients.h"
#include "calc/IonPairs.h"
#include "calc/Scan.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace calc::train {

namespace {

using standardMethods::Conditions;
using standardMethods::Refusal;

// Contents at a temperature, their pH not yet solved: the limits a water
// must keep, and the conditions its pH is solved in.
WaterResult unsolved(double celsius, const Contents &contents, Model model)
{
    WaterResult result;
    result.refusal = standardMethods::rangeRefusal(celsius, contents.tds);
    // A calcium or alkalinity refusal replaces a range refusal already set; the negated test also
    // refuses NaN.
    if (!(contents.calcium > 0 && std::isfinite(contents.calcium)))
        result.refusal = Refusal::Calcium;
    else if (!(contents.alkalinity > 0 && std::isfinite(contents.alkalinity)))
        result.refusal = Refusal::Alkalinity;
    if (!result.ok())
        return result;
    // The water is filled in only after the checks, so a refused result carries a default water.
    result.water.celsius = celsius;
    result.water.contents = contents;
    result.water.model = model;
    // The conditions are worked out once here, and the pH solvers downstream use them as they
    // stand.
    result.water.conditions
        = standardMethods::conditionsAt(standardMethods::constantsAt(celsius), contents.tds);
    return result;
}

std::string cyclesText(double cycles)
{
    // Two decimals: 3.456 gives "3.46 cycles", and 1.004 rounds to 1 and gives the singular "1
    // cycle".
    const double rounded = std::round(cycles * 100.0) / 100.0;
    return runtime::Str(rounded).toStdString() + (rounded == 1.0 ? " cycle" : " cycles");
}

} // namespace

WaterResult blend(const Water &first, const Water &second, double secondShare)
{
    // f weighs the second water and g the first: a share of 0.3 gives 0.7 a + 0.3 b.
    const double f = secondShare;
    const double g = 1.0 - secondShare;
    auto mixed = [&](double a, double b) { return g * a + f * b; };
    // A total one water does not know: none of it is the other water's,
    // and any of it is unknown.
    auto mixedKnown = [&](double a, double b) {
        // When one water has no share of the blend, the other's value is returned untouched, so an
        // unknown value from the absent water never enters the sum.
        if (f == 0)
            return a;
        if (g == 0)
            return b;
        return mixed(a, b);
    };
    const Contents &a = first.contents;
    const Contents &b = second.contents;
    // Temperature is mixed by volume like the contents, and the blend takes the first water's
    // model.
    WaterResult result = unsolved(
        mixed(first.celsius, second.celsius),
        {mixed(a.tds, b.tds), mixed(a.calcium, b.calcium), mixed(a.alkalinity, b.alkalinity),
         mixed(a.carbonate, b.carbonate), mixedKnown(a.chloride, b.chloride),
         mixedKnown(a.sulfate, b.sulfate), mixed(a.chlorine, b.chlorine)},
        first.model);
    if (!result.ok())
        return result;
    Water &water = result.water;
    // The ion-pair model solves the blend's pH by its own route, handed the volume-weighted pH.
    if (water.model == Model::IonPairs)
        return ionPairs::solvedAt(water, water.contents, mixed(first.pH, second.pH));
    const Contents &c = water.contents;
    // Alkalinity in mg/L as CaCO3 divided by mg per equivalent gives equivalents per litre; the
    // volume-weighted pH is passed alongside C_T and the free chlorine.
    water.pH = balancePh(water.conditions,
                         c.alkalinity / coefficient(SmCoefficient::AlkalinityMgPerEquivalent),
                         c.carbonate, mixed(first.pH, second.pH), freeChlorineOf(water));
    // The negated test also refuses a pH that came out NaN.
    if (!(water.pH >= standardMethods::MinPh))
        result.refusal = Refusal::BelowEndPoint;
    return result;
}

WaterResult concentrated(const Water &water, double cycles, double microatmospheres)
{
    const Contents &c = water.contents;
    // Every content is multiplied by the cycles and the temperature is kept, so unsolved() can
    // refuse a limit: make-up with 1,500 mg/L TDS at 14 cycles reaches 21,000 mg/L, a
    // DissolvedSolids refusal.
    WaterResult result
        = unsolved(water.celsius,
                   {c.tds * cycles, c.calcium * cycles, c.alkalinity * cycles, c.carbonate * cycles,
                    c.chloride * cycles, c.sulfate * cycles, c.chlorine * cycles},
                   water.model);
    if (!result.ok())
        return result;
    // The make-up's pH is carried over before inAir() brings the water into equilibrium with the
    // air.
    result.water.pH = water.pH;
    return inAir(result.water, microatmospheres);
}

TargetResult cyclesToTarget(const Water &water, Reading quantity, double target)
{
    TargetResult result;
    result.quantity = quantity;
    result.target = target;
    // Each point is computed afresh from the make-up; with no water, its reading stays NaN.
    auto at = [&](double cycles) {
        ScanPoint point{cycles, concentrated(water, cycles), TargetResult::NoValue};
        if (point.water.ok())
            point.reading = dosing::reading(point.water.water, quantity);
        return point;
    };
    // If even one cycle gives no water, the target is unreachable, with 1 as the cycles where the
    // water ended.
    const ScanPoint start = at(MinCycles);
    if (!start.water.ok()) {
        result.status = TargetResult::Status::Unreachable;
        result.endValue = MinCycles;
        result.refusal = start.water.refusal;
        return result;
    }
    // 1.1, 1.2 … 20, each from its own count of tenths.
    static const std::vector<double> cycles = [] {
        std::vector<double> values;
        for (int tenths = 11; tenths <= 200; ++tenths)
            values.push_back(tenths / 10.0);
        return values;
    }();
    // Halved until narrow; the lower end has not passed the target.
    auto narrow = [&](ScanPoint below, ScanPoint above) {
        // The direction comes from the lower end: a reading below the target there is rising
        // through it.
        const bool rising = below.reading < target;
        // An interval of 0.1 takes 27 halvings to get under 1e-9, since 0.1/2^27 is about 7.5e-10.
        while (above.value - below.value > CycleTolerance) {
            const ScanPoint middle = at(0.5 * (below.value + above.value));
            if (middle.reading == target)
                return middle;
            // NaN never equals itself, so a middle with no reading becomes the upper end.
            if (middle.reading == middle.reading && (middle.reading < target) == rising)
                below = middle;
            else
                above = middle;
        }
        // The lower end is kept, so the value found never passes the target.
        return below;
    };
    // The step callback ignores the previous point it is handed and computes each grid value from
    // the make-up.
    const ScanResult scan = scanToTarget(
        start, cycles, target, [&](double value, const ScanPoint &) { return at(value); }, narrow);
    result.closestReading = scan.closestReading;
    result.closestValue = scan.closestValue;
    result.endValue = scan.endValue;
    result.refusal = scan.refusal;
    // An unreachable result still carries the closest reading and the end value, which
    // reasonText() puts into words.
    if (!scan.reached()) {
        result.status = TargetResult::Status::Unreachable;
        return result;
    }
    result.value = scan.found.value;
    result.water = scan.found.water.water;
    return result;
}

std::string reasonText(const TargetResult &result)
{
    if (result.ok())
        return {};
    const ReadingEntry &quantity = entryOf(result.quantity);
    const std::string phrase(quantity.phrase);
    const std::string target = dosing::valueText(quantity, result.target, 9);
    const double closest = result.closestReading;
    // A NaN closest reading means no point of the scan had one.
    if (closest != closest)
        return phrase + " has no value for this water at any number of cycles";
    const bool above = closest > result.target;
    const std::string reading = dosing::readingText(quantity, closest, result.target);
    // Closest at one cycle, though the scan went further: every cycle moves
    // the reading away.
    if (result.closestValue == MinCycles && !(result.endValue <= MinCycles + CycleStep))
        return "at 1 cycle " + phrase + " is already " + reading + ", "
               + (above ? "above" : "below") + " the target of " + target
               + ", and more cycles take it further";
    // Above the target, the closest reading is the least the scan reached, below it the most.
    const std::string closestText = std::string(above ? "at the least " : "at most ") + reading
                                    + " at " + cyclesText(result.closestValue);
    // A finite endValue means the scan stopped at a cycle with no water, named with its refusal.
    if (result.endValue == result.endValue)
        return "no number of cycles brings " + phrase + " to " + target + ": at "
               + cyclesText(result.endValue) + ", " + std::string(refusalWords(result.refusal))
               + "; " + closestText;
    return "no number of cycles up to 20 brings " + phrase + " to " + target + ": " + closestText;
}

// Help text listing the forms stepNamed() reads, one a line, each indented by two blanks.
const std::string_view StepForms = "  dose NaOH=12.5, dose Ca(OH)2 to CCPP=4\n"
                                   "  blend 30% with 15,7.8,300,150,150 (the share of the water "
                                   "blended in, then its T, pH, TDS, Ca.H and M.Alk.; then, "
                                   "where known, its Cl and SO4 in mg/L)\n"
                                   "  air, air 1000 (µatm of CO2; 425 without)\n"
                                   "  temperature 60\n"
                                   "  cycles 4, cycles to SI=1.5";

namespace {

// A number as a step writes it, with a point; none for anything else.
std::optional<double> numberIn(std::string_view text)
{
    // runtime::Num throws RunTimeError on text it cannot read; that becomes no number, as do
    // infinities and NaN.
    try {
        const double value
            = runtime::Num(QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed());
        if (std::isfinite(value))
            return value;
    } catch (const runtime::RunTimeError &) {
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text)
{
    // Only blanks and tabs are removed, not other whitespace.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The first word of `text`, lower case, and the rest after it, trimmed.
std::pair<std::string, std::string_view> firstWord(std::string_view text)
{
    text = trimmed(text);
    // With no blank, find_first_of gives npos and min() makes the whole text the word.
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    std::string word(text.substr(0, end));
    // Lower-cases ASCII letters only, so "DOSE" and "Dose" both match "dose".
    for (char &c : word)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return {word, trimmed(text.substr(end))};
}

// "QUANTITY=VALUE", as --target reads it.
bool readTarget(std::string_view text, Step &step, Model model)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    // Both the name and the number must read; the target is set to 0 when the number does not,
    // though the step is refused then.
    step.quantity = targetNamed(trimmed(text.substr(0, equals)), model);
    const std::optional<double> value = numberIn(text.substr(equals + 1));
    step.target = value.value_or(0.0);
    return step.quantity && value;
}

std::string doseStep(std::string_view rest, Step &step, Model model)
{
    step.kind = Step::Kind::Dose;
    // " to " with its blanks splits "Ca(OH)2 to CCPP=4" into the name "Ca(OH)2" and the target
    // "CCPP=4"; without it, the name ends at '='.
    const std::size_t to = rest.find(" to ");
    const std::size_t equals = rest.find('=');
    const std::string_view name
        = trimmed(rest.substr(0, to != std::string_view::npos ? to : equals));
    const dosing::ChemicalLookup lookup = dosing::chemicalNamed(name);
    if (!lookup.chemical)
        return lookup.refusal;
    step.chemical = lookup.chemical;
    if (to != std::string_view::npos) {
        // Four characters past the start of " to " is the target text.
        if (!readTarget(rest.substr(to + 4), step, model))
            return "a target is QUANTITY=VALUE, the quantity pH, Langelier (or LSI), SI or CCPP";
        return {};
    }
    step.mgPerLitre
        = equals == std::string_view::npos ? std::nullopt : numberIn(rest.substr(equals + 1));
    // No '=', an unreadable number or a negative dose is refused; 0 mg/L is allowed.
    if (!step.mgPerLitre || *step.mgPerLitre < 0)
        return "a dose is CHEMICAL=MG, a number of mg/L, 0 or more, or CHEMICAL to a target";
    return {};
}

std::string blendStep(std::string_view rest, Step &step)
{
    step.kind = Step::Kind::Blend;
    const std::size_t percent = rest.find('%');
    const std::size_t with = rest.find(" with ");
    // '%' must come before " with " with only blanks between, as in "30% with 15,7.8,300,150,150".
    if (percent == std::string_view::npos || with == std::string_view::npos || with < percent
        || !trimmed(rest.substr(percent + 1, with - percent - 1)).empty())
        return "a blend is SHARE% with T,pH,TDS,Ca.H,Alk, or with T,pH,TDS,Ca.H,Alk,Cl,SO4";
    const std::optional<double> share = numberIn(rest.substr(0, percent));
    if (!share || *share < 0 || *share > 100)
        return "the share of the water blended in is 0 to 100 %";
    // 30 % becomes a share of 0.3.
    step.share = *share / 100.0;
    const std::string_view values = rest.substr(with + 6);
    // Five numbers, or seven with the chloride and sulfate.
    std::vector<std::optional<double>> second;
    // Because the loop runs while start is at most the size, a trailing comma gives an empty last
    // field, which numberIn() refuses.
    for (std::size_t start = 0; start <= values.size();) {
        const std::size_t comma = std::min(values.find(',', start), values.size());
        second.push_back(numberIn(values.substr(start, comma - start)));
        start = comma + 1;
    }
    if ((second.size() != 5 && second.size() != 7)
        || std::any_of(second.begin(), second.end(), [](const auto &v) { return !v; }))
        return "the water blended in is five numbers with a point as the decimal mark, its "
               "T, pH, TDS, Ca.H and M.Alk. in °C, mg/L and mg/L as CaCO3, separated by "
               "commas, or seven with its chloride as Cl and sulfate as SO4 in mg/L after them";
    // With five numbers, chloride and sulfate keep their defaults as unknown.
    step.second = {*second[0], *second[1], *second[2], *second[3], *second[4]};
    if (second.size() == 7) {
        step.second.chloride = *second[5];
        step.second.sulfate = *second[6];
    }
    // Checked with sampleWater() in its default model only to report a broken sample while the
    // text is read; apply() builds it again in the first water's model.
    if (const WaterResult water = sampleWater(step.second); !water.ok())
        return "the water blended in: " + std::string(refusalWords(water.refusal));
    return {};
}

} // namespace

StepLookup stepNamed(std::string_view text, Model model)
{
    StepLookup lookup;
    Step step;
    const auto [word, rest] = firstWord(text);
    std::string refusal;
    if (word == "dose") {
        refusal = doseStep(rest, step, model);
    } else if (word == "blend") {
        refusal = blendStep(rest, step);
    } else if (word == "air") {
        step.kind = Step::Kind::Air;
        // A bare "air" takes AirCo2; other text must be a number above 0 and at most 1e6 µatm.
        const std::optional<double> value = rest.empty() ? AirCo2 : numberIn(rest);
        step.value = value.value_or(0.0);
        if (!value || !(step.value > 0 && step.value <= 1e6))
            refusal = "the air's CO2 is above 0 and at most 1000000 µatm";
    } else if (word == "temperature") {
        step.kind = Step::Kind::Temperature;
        const std::optional<double> value = numberIn(rest);
        step.value = value.value_or(-1.0);
        if (!value || !(step.value >= 0 && step.value <= standardMethods::MaxCelsius))
            refusal = "a temperature is 0 to 90 °C";
    } else if (word == "cycles") {
        step.kind = Step::Kind::Cycles;
        // "cycles to SI=1.5" has "to" as its second word; any other text is read whole as a number
        // of cycles.
        const auto [to, target] = firstWord(rest);
        if (to == "to") {
            if (!readTarget(target, step, model))
                refusal = "a target is QUANTITY=VALUE, the quantity pH, Langelier (or LSI), SI or "
                          "CCPP";
        } else {
            const std::optional<double> value = numberIn(rest);
            step.value = value.value_or(0.0);
            if (!value || !(step.value >= MinCycles && step.value <= MaxCycles))
                refusal = "cycles of concentration are 1 to 20";
        }
    } else {
        refusal = "a step begins with dose, blend, air, temperature or cycles";
    }
    // The step is kept only when nothing was refused, so a partly filled Step is dropped.
    if (refusal.empty())
        lookup.step = step;
    else
        lookup.refusal = std::move(refusal);
    return lookup;
}

std::string solvedName(const Step &step)
{
    if (step.kind == Step::Kind::Cycles)
        return "cycles";
    if (!step.chemical)
        return " (mg/L)";
    return std::string(step.chemical->formula) + " (" + dosing::doseUnit(*step.chemical) + ")";
}

StepResult apply(const Water &water, const Step &step)
{
    StepResult result;
    // Sets the refusal together with its words, so ok() on the StepResult turns false.
    auto refused = [&](Refusal refusal) {
        result.water.refusal = refusal;
        result.reason = refusalWords(refusal);
        return result;
    };
    switch (step.kind) {
    case Step::Kind::Dose: {
        // A target dose solves the dose; a fixed dose uses mgPerLitre, taken as 0 if absent.
        const dosing::DoseResult dose
            = step.quantity
                  ? dosing::doseToTarget(water, *step.chemical, *step.quantity, step.target)
                  : dosing::afterDose(water, *step.chemical, step.mgPerLitre.value_or(0.0));
        result.water = {dose.water, dose.refusal};
        if (step.quantity)
            result.solved = dose.dose;
        // A failed dose gives the dose's own text, with the amounts tried, rather than refused().
        if (!dose.ok())
            result.reason = dosing::reasonText(dose);
        return result;
    }
    case Step::Kind::Blend: {
        // The second water in the first's model.
        const WaterResult second = sampleWater(step.second, water.model);
        if (!second.ok()) {
            result.water.refusal = second.refusal;
            result.reason = "the water blended in: " + std::string(refusalWords(second.refusal));
            return result;
        }
        // The share passed is the second water's fraction of the volume.
        result.water = blend(water, second.water, step.share);
        break;
    }
    case Step::Kind::Air:
        result.water = inAir(water, step.value);
        break;
    case Step::Kind::Temperature:
        result.water = atTemperature(water, step.value);
        break;
    case Step::Kind::Cycles:
        if (step.quantity) {
            // reasonText() is empty when the cycles are found, so ok() follows the scan's outcome.
            const TargetResult cycles = cyclesToTarget(water, *step.quantity, step.target);
            result.solved = cycles.value;
            result.water = {cycles.water, cycles.refusal};
            result.reason = reasonText(cycles);
            return result;
        }
        result.water = concentrated(water, step.value);
        break;
    }
    // Refusals from a blend, air, temperature or fixed cycles are put into words here.
    if (!result.water.ok())
        return refused(result.water.refusal);
    return result;
}

} // namespace calc::train
