#include "calc/Train.h"

#include <cmath>

#include "calc/Coefficients.h"
#include "runtime/NumberText.h"

namespace calc::train {

namespace {

using standardMethods::Conditions;
using standardMethods::Refusal;

// Contents at a temperature, their pH not yet solved: the limits a water
// must keep, and the conditions its pH is solved in.
WaterResult unsolved(double celsius, const Contents &contents)
{
    WaterResult result;
    result.refusal = standardMethods::rangeRefusal(celsius, contents.tds);
    if (!(contents.calcium > 0 && std::isfinite(contents.calcium)))
        result.refusal = Refusal::Calcium;
    else if (!(contents.alkalinity > 0 && std::isfinite(contents.alkalinity)))
        result.refusal = Refusal::Alkalinity;
    if (!result.ok())
        return result;
    result.water.celsius = celsius;
    result.water.contents = contents;
    result.water.conditions
        = standardMethods::conditionsAt(standardMethods::constantsAt(celsius), contents.tds);
    return result;
}

std::string cyclesText(double cycles)
{
    const double rounded = std::round(cycles * 100.0) / 100.0;
    return runtime::Str(rounded).toStdString() + (rounded == 1.0 ? " cycle" : " cycles");
}

} // namespace

WaterResult blend(const Water &first, const Water &second, double secondShare)
{
    const double f = secondShare;
    const double g = 1.0 - secondShare;
    auto mixed = [&](double a, double b) { return g * a + f * b; };
    const Contents &a = first.contents;
    const Contents &b = second.contents;
    WaterResult result
        = unsolved(mixed(first.celsius, second.celsius),
                   {mixed(a.tds, b.tds), mixed(a.calcium, b.calcium),
                    mixed(a.alkalinity, b.alkalinity), mixed(a.carbonate, b.carbonate)});
    if (!result.ok())
        return result;
    Water &water = result.water;
    const Contents &c = water.contents;
    water.pH = balancePh(water.conditions,
                         c.alkalinity / coefficient(SmCoefficient::AlkalinityMgPerEquivalent),
                         c.carbonate, mixed(first.pH, second.pH));
    if (!(water.pH >= standardMethods::MinPh))
        result.refusal = Refusal::BelowEndPoint;
    return result;
}

WaterResult concentrated(const Water &water, double cycles, double microatmospheres)
{
    const Contents &c = water.contents;
    WaterResult result = unsolved(water.celsius, {c.tds * cycles, c.calcium * cycles,
                                                  c.alkalinity * cycles, c.carbonate * cycles});
    if (!result.ok())
        return result;
    result.water.pH = water.pH;
    return inAir(result.water, microatmospheres);
}

TargetResult cyclesToTarget(const Water &water, Quantity quantity, double target)
{
    TargetResult result;
    result.quantity = quantity;
    result.target = target;
    struct Point
    {
        double cycles;
        WaterResult water;
        double excess; // the reading less the target; NaN where there is none
    };
    auto at = [&](double cycles) {
        Point point{cycles, concentrated(water, cycles), TargetResult::NoValue};
        if (point.water.ok())
            point.excess = dosing::reading(point.water.water, quantity) - target;
        return point;
    };
    auto found = [&](const Point &point) {
        result.value = point.cycles;
        result.water = point.water.water;
        return result;
    };
    auto closer = [&](const Point &point) {
        if (point.excess == point.excess
            && !(std::abs(result.closestReading - target) <= std::abs(point.excess))) {
            result.closestReading = point.excess + target;
            result.closestValue = point.cycles;
        }
    };
    // 1, 1.1 … 20, each from its own count of tenths.
    const int steps = static_cast<int>(std::lround((MaxCycles - MinCycles) / CycleStep));
    Point previous = at(MinCycles);
    for (int i = 0;; ++i) {
        const Point point = i == 0 ? previous : at(MinCycles + i / 10.0);
        if (!point.water.ok()) {
            result.endValue = point.cycles;
            result.refusal = point.water.refusal;
            break;
        }
        closer(point);
        if (point.excess == 0)
            return found(point);
        if (i > 0 && (point.excess > 0) != (previous.excess > 0) && point.excess == point.excess
            && previous.excess == previous.excess) {
            // Halved until narrow: the lower end has not passed the target.
            Point below = previous;
            Point above = point;
            while (above.cycles - below.cycles > CycleTolerance) {
                const Point middle = at(0.5 * (below.cycles + above.cycles));
                if (middle.excess == 0)
                    return found(middle);
                if (middle.excess == middle.excess && (middle.excess > 0) == (below.excess > 0))
                    below = middle;
                else
                    above = middle;
            }
            return found(below);
        }
        previous = point;
        if (i == steps)
            break;
    }
    result.status = TargetResult::Status::Unreachable;
    return result;
}

std::string reasonText(const TargetResult &result)
{
    if (result.ok())
        return {};
    const dosing::QuantityEntry &quantity = dosing::entryOf(result.quantity);
    const std::string phrase(quantity.phrase);
    const std::string target = dosing::valueText(quantity, result.target, 9);
    const double closest = result.closestReading;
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
    const std::string closestText = std::string(above ? "at the least " : "at most ") + reading
                                    + " at " + cyclesText(result.closestValue);
    if (result.endValue == result.endValue)
        return "no number of cycles brings " + phrase + " to " + target + ": at "
               + cyclesText(result.endValue) + ", " + std::string(refusalWords(result.refusal))
               + "; " + closestText;
    return "no number of cycles up to 20 brings " + phrase + " to " + target + ": " + closestText;
}

StepResult apply(const Water &water, const Step &step)
{
    StepResult result;
    auto refused = [&](Refusal refusal) {
        result.water.refusal = refusal;
        result.reason = refusalWords(refusal);
        return result;
    };
    switch (step.kind) {
    case Step::Kind::Dose: {
        const dosing::DoseResult dose
            = step.quantity
                  ? dosing::doseToTarget(water, *step.chemical, *step.quantity, step.target)
                  : dosing::afterDose(water, *step.chemical, step.mgPerLitre.value_or(0.0));
        result.water = {dose.water, dose.refusal};
        if (step.quantity)
            result.solved = dose.dose;
        if (!dose.ok())
            result.reason = dosing::reasonText(dose);
        return result;
    }
    case Step::Kind::Blend: {
        const WaterResult second = sampleWater(step.second);
        if (!second.ok()) {
            result.water.refusal = second.refusal;
            result.reason = "the water blended in: " + std::string(refusalWords(second.refusal));
            return result;
        }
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
            const TargetResult cycles = cyclesToTarget(water, *step.quantity, step.target);
            result.solved = cycles.value;
            result.water = {cycles.water, cycles.refusal};
            result.reason = reasonText(cycles);
            return result;
        }
        result.water = concentrated(water, step.value);
        break;
    }
    if (!result.water.ok())
        return refused(result.water.refusal);
    return result;
}

} // namespace calc::train
