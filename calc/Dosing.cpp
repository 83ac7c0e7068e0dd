#include "calc/Dosing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/Coefficients.h"
#include "calc/IonPairs.h"
#include "calc/Names.h"
#include "calc/Scan.h"
#include "runtime/NumberText.h"

namespace calc::dosing {

namespace {

using standardMethods::Refusal;
using Status = DoseResult::Status;

constexpr double MgPerGram = 1000.0;

// The scan's doses after 0: FirstDose to MaxDose, evenly spaced in
// logarithm, the last one exactly MaxDose.
const std::array<double, ScanDoses> &scanDoses()
{
    static const std::array<double, ScanDoses> doses = [] {
        std::array<double, ScanDoses> values{};
        for (int i = 0; i < ScanDoses; ++i)
            values[static_cast<std::size_t>(i)]
                = FirstDose * std::pow(MaxDose / FirstDose, double(i) / (ScanDoses - 1));
        values.back() = MaxDose;
        return values;
    }();
    return doses;
}

// A dose in mg/L as messages write it: whole from 100 mg/L, else to three
// significant digits.
std::string doseText(double dose)
{
    double rounded = std::round(dose);
    if (dose > 0 && dose < 100) {
        const double scale = std::pow(10.0, 2 - std::floor(std::log10(dose)));
        rounded = std::round(dose * scale) / scale;
    }
    return runtime::Str(rounded).toStdString() + " mg/L";
}

DoseResult withStatus(Status status, const Chemical &chemical)
{
    DoseResult result;
    result.status = status;
    result.chemical = &chemical;
    return result;
}

using Point = ScanPoint;

// The search for a dose, on the scan to a target: the dose is a point's
// value.
class Search
{
public:
    Search(const Water &sample, const Chemical &chemical, Reading quantity, double target)
        : m_sample(sample)
        , m_chemical(chemical)
        , m_quantity(quantity)
        , m_target(target)
    {
    }

    // The water at a dose, its pH solved from a water nearby.
    Point at(double dose, const Water &near) const
    {
        Point point{dose, withContents(near, dosed(m_sample.contents, m_chemical, dose)),
                    DoseResult::NoValue};
        if (point.water.ok())
            point.reading = reading(point.water.water, m_quantity);
        return point;
    }

    // How far above the target a point's reading is.
    double excess(const Point &point) const { return point.reading - m_target; }

    // The first crossing of the target between two points with readings on
    // either side of it: halved, then the dose read off the line between
    // the ends.
    Point crossing(Point a, Point b) const
    {
        while (b.value - a.value > DoseTolerance * b.value) {
            const Point middle = at(0.5 * (a.value + b.value), a.water.water);
            const double e = excess(middle);
            if (e == 0)
                return middle;
            // A middle without a reading cannot be reached from a, which
            // has one: taken as the far side.
            if (e == e && (e > 0) == (excess(a) > 0))
                a = middle;
            else
                b = middle;
        }
        const double ea = excess(a);
        const double eb = excess(b);
        double dose = a.value;
        if (eb == eb)
            dose = std::clamp(a.value + (b.value - a.value) * ea / (ea - eb), a.value, b.value);
        const Point end = at(dose, a.water.water);
        return end.water.ok() ? end : a;
    }

    DoseResult run() const
    {
        DoseResult result = withStatus(Status::Done, m_chemical);
        result.quantity = m_quantity;
        result.target = m_target;
        const Point start{0.0, {m_sample}, reading(m_sample, m_quantity)};
        result.startReading = start.reading;
        const ScanResult scan = scanToTarget(
            start, scanDoses(), m_target,
            [this](double dose, const Point &previous) { return at(dose, previous.water.water); },
            [this](const Point &a, const Point &b) { return crossing(a, b); });
        result.closestReading = scan.closestReading;
        result.closestDose = scan.closestValue;
        result.endDose = scan.endValue;
        result.refusal = scan.refusal;
        if (!scan.reached()) {
            result.status = Status::Unreachable;
            return result;
        }
        result.dose = scan.found.value;
        result.water = scan.found.water.water;
        return result;
    }

private:
    const Water &m_sample;
    const Chemical &m_chemical;
    Reading m_quantity;
    double m_target;
};

} // namespace

// A value as messages write it: rounded to `decimals`, with a + above 0
// for an index and its unit.
std::string valueText(const ReadingEntry &reading, double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale + 0.0; // no -0
    std::string text = runtime::Str(rounded).toStdString();
    if (reading.signedValue && rounded > 0)
        text.insert(text.begin(), '+');
    return text + std::string(reading.messageUnit);
}

// A reading beside the target, with as many decimals (two at least) as it
// takes to tell the two apart.
std::string readingText(const ReadingEntry &reading, double value, double target)
{
    int decimals = 2;
    while (decimals < 9
           && std::round(value * std::pow(10.0, decimals))
                  == std::round(target * std::pow(10.0, decimals)))
        ++decimals;
    return valueText(reading, value, decimals);
}

ChemicalLookup chemicalNamed(std::string_view name)
{
    const std::string wanted = comparableName(name);
    ChemicalLookup lookup;
    for (const Chemical &chemical : Chemicals) {
        if (comparableName(chemical.formula) == wanted || comparableName(chemical.name) == wanted
            || amongNames(wanted, chemical.otherNames)) {
            lookup.chemical = &chemical;
            return lookup;
        }
    }
    for (const RefusedName &refused : RefusedNames) {
        if (amongNames(wanted, refused.names)) {
            lookup.refusal = refused.reason;
            return lookup;
        }
    }
    lookup.refusal = "no chemical is named \"" + std::string(name) + "\"; the chemicals are ";
    for (std::size_t i = 0; i < Chemicals.size(); ++i) {
        lookup.refusal += i == 0 ? "" : i + 1 == Chemicals.size() ? " and " : ", ";
        lookup.refusal
            += std::string(Chemicals[i].formula) + " (" + std::string(Chemicals[i].name) + ")";
    }
    return lookup;
}

Contents dosed(const Contents &contents, const Chemical &chemical, double mgPerLitre)
{
    const double moles = mgPerLitre / (chemical.gramsPerMole * MgPerGram);
    // Where the water's chloride or sulfate is not known, what is added to
    // it is not either.
    return {
        contents.tds
            + (chemical.addsToTds ? mgPerLitre : moles * chemical.solidsGramsPerMole * MgPerGram),
        contents.calcium + moles * chemical.calcium * coefficient(SmCoefficient::CalciumMgPerMole),
        contents.alkalinity
            + moles * chemical.alkalinity * coefficient(SmCoefficient::AlkalinityMgPerEquivalent),
        contents.carbonate + moles * chemical.carbonate,
        contents.chloride + moles * chemical.chloride,
        contents.sulfate + moles * chemical.sulfate,
        contents.chlorine + moles * chemical.hypochlorite};
}

std::string doseUnit(const Chemical &chemical)
{
    std::string unit = "mg/L";
    if (!chemical.dosedAs.empty())
        unit += " as " + std::string(chemical.dosedAs);
    return unit;
}

double reading(const Water &water, Reading quantity)
{
    namespace sm = standardMethods;
    const auto standard = [&water](sm::Extent extent) {
        return sm::calculate(water.conditions, water.pH, water.contents.calcium,
                             water.contents.alkalinity, extent);
    };
    switch (quantity) {
    case Reading::Ph:
        return water.pH;
    case Reading::Langelier:
        return classicReadings(water.measurements()).langelier;
    case Reading::SaturationIndex:
        return standard(sm::Extent::SaturationIndex).saturationIndex;
    case Reading::Ccpp:
        return standard(sm::Extent::All).ccpp;
    case Reading::SaturationIndexPairs:
        return ionPairs::readingsOf(water, sm::Extent::SaturationIndex).saturationIndex;
    case Reading::CcppPairs:
        return ionPairs::readingsOf(water).ccpp;
    default:
        return valueOf(readingsOf(water), quantity);
    }
}

DoseResult afterDose(const Water &sample, const Chemical &chemical, double mgPerLitre)
{
    if (!(mgPerLitre >= 0 && std::isfinite(mgPerLitre)))
        return withStatus(Status::NotANumber, chemical);
    DoseResult result = withStatus(Status::Done, chemical);
    result.dose = mgPerLitre;
    if (mgPerLitre == 0) {
        result.water = sample;
        return result;
    }
    const WaterResult water = withContents(sample, dosed(sample.contents, chemical, mgPerLitre));
    result.water = water.water;
    result.refusal = water.refusal;
    if (!water.ok())
        result.status = Status::Refused;
    return result;
}

DoseResult doseToTarget(const Water &sample, const Chemical &chemical, Reading quantity,
                        double target)
{
    if (!std::isfinite(target)) {
        DoseResult result = withStatus(Status::NotANumber, chemical);
        result.quantity = quantity;
        return result;
    }
    return Search(sample, chemical, quantity, target).run();
}

std::string reasonText(const DoseResult &result)
{
    // "NaOCl as Cl2": the doses after it are of what it is written as.
    std::string formula(result.chemical ? result.chemical->formula : std::string_view());
    if (result.chemical && !result.chemical->dosedAs.empty())
        formula += " as " + std::string(result.chemical->dosedAs);
    switch (result.status) {
    case Status::Done:
        return {};
    case Status::NotANumber:
        if (result.quantity)
            return "the target for " + std::string(entryOf(*result.quantity).phrase)
                   + " is not a number";
        return "a dose of " + formula + " is a number of mg/L, 0 or more";
    case Status::Refused:
        return "after " + doseText(result.dose) + " of " + formula + ", "
               + std::string(refusalWords(result.refusal));
    case Status::Unreachable:
        break;
    }

    const ReadingEntry &quantity = entryOf(result.quantity.value_or(Reading::Ph));
    const std::string phrase(quantity.phrase);
    const std::string target = valueText(quantity, result.target, 9);
    const double closest = result.closestReading;
    if (closest != closest)
        return phrase + " has no value for this water at any dose of " + formula + " up to "
               + doseText(result.endDose == result.endDose ? result.endDose : MaxDose);

    // The scan never passes the target: the closest is on its side.
    const bool above = closest > result.target;
    std::string closestText
        = (above ? "at the least " : "at most ") + readingText(quantity, closest, result.target);
    closestText += " at " + doseText(result.closestDose);
    // Closest with no dose, though the scan went on past its first dose:
    // every dose moves the reading away.
    if (result.closestDose == 0 && !(result.endDose <= FirstDose))
        return formula + (above ? " raises " : " lowers ") + phrase + ", which is already "
               + readingText(quantity, closest, result.target) + ", " + (above ? "above" : "below")
               + " the target of " + target + ": no dose brings it closer";
    if (result.endDose == result.endDose)
        return "no dose of " + formula + " brings " + phrase + " to " + target + ": at "
               + doseText(result.endDose) + ", " + std::string(refusalWords(result.refusal)) + "; "
               + closestText;
    return "no dose of " + formula + " up to " + doseText(MaxDose) + " brings " + phrase + " to "
           + target + ": " + closestText;
}

} // namespace calc::dosing
