/*
 * Links each reading to its row in ReadingTable and to the field that holds its value in a water's
 * Readings. entryOf() indexes the table by the enum's number, which tableInOrder() checks while
 * compiling. targetNamed() reduces a name with comparableName() and looks it up in the model's
 * list of targets. The valueIn() overloads pick the field for a reading from the measurements,
 * classic, ion, pair or Standard Methods results, and valueOf() reads it, giving NaN where there
 * is no field.
 */
#include "calc/Readings.h"

#include <string>

#include "calc/Names.h"

namespace calc {

namespace {

// Each row's id must equal its index, so a row moved or added without its enum value stops the
// build instead of making entryOf() return another reading's row.
constexpr bool tableInOrder()
{
    for (std::size_t i = 0; i < ReadingTable.size(); ++i) {
        if (ReadingTable[i].id != static_cast<Reading>(i))
            return false;
    }
    return true;
}
static_assert(tableInOrder(), "entryOf() finds a reading's entry by its number");

} // namespace

const ReadingEntry &entryOf(Reading reading)
{
    return ReadingTable[static_cast<std::size_t>(reading)];
}

// A linear search over the four targets, so Langelier gives 1 and Temperature gives -1.
int targetIndex(Reading reading)
{
    for (std::size_t i = 0; i < TargetReadings.size(); ++i) {
        if (TargetReadings[i] == reading)
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<Reading> targetNamed(std::string_view name, Model model)
{
    // Order matters because the first match wins: the pair readings come before SaturationIndex
    // and Ccpp, so under IonPairs "si" finds SaturationIndexPairs, while "SI (SM)" is listed only
    // under SaturationIndex.
    constexpr std::array PairTargets
        = {Reading::Ph,        Reading::Langelier,       Reading::SaturationIndexPairs,
           Reading::CcppPairs, Reading::SaturationIndex, Reading::Ccpp};
    // The name is reduced once; amongNames() reduces each candidate and skips the empty slots of
    // targetNames.
    const std::string wanted = comparableName(name);
    auto find = [&wanted](const auto &targets) -> std::optional<Reading> {
        for (const Reading reading : targets) {
            if (amongNames(wanted, entryOf(reading).targetNames))
                return reading;
        }
        return std::nullopt;
    };
    return model == Model::IonPairs ? find(PairTargets) : find(TargetReadings);
}

std::string readingHeading(Reading reading, std::string_view which, bool pairs)
{
    const ReadingEntry &entry = entryOf(reading);
    std::string text(entry.heading);
    text += which;
    // A pairsOnly reading gets " (pairs)" even when `pairs` is false.
    if (pairs || entry.pairsOnly)
        text += " (pairs)";
    if (!entry.headingUnit.empty())
        text += " (" + std::string(entry.headingUnit) + ")";
    return text;
}

const double *valueIn(const standardMethods::Result &result, Reading reading)
{
    switch (reading) {
    case Reading::AggressiveIndex:
        return &result.aggressiveIndex;
    case Reading::SaturationPhSm:
        return &result.saturationPh;
    case Reading::SaturationIndex:
        return &result.saturationIndex;
    case Reading::Ccpp:
        return &result.ccpp;
    case Reading::EquilibriumPhSm:
        return &result.equilibriumPh;
    default:
        return nullptr;
    }
}

const double *valueIn(const IonReadings &ions, Reading reading)
{
    switch (reading) {
    case Reading::LarsonSkold:
        return &ions.larsonSkold;
    case Reading::Csmr:
        return &ions.csmr;
    case Reading::GypsumSaturationIndex:
        return &ions.gypsumSaturationIndex;
    default:
        return nullptr;
    }
}

const double *valueIn(const Readings &readings, Reading reading)
{
    const Measurements &m = readings.measurements;
    const ClassicReadings &classic = readings.classic;
    switch (reading) {
    case Reading::Temperature:
        return &m.celsius;
    case Reading::Ph:
        return &m.pH;
    case Reading::Tds:
        return &m.tds;
    case Reading::Calcium:
        return &m.calcium;
    case Reading::Alkalinity:
        return &m.alkalinity;
    case Reading::SaturationPh:
        return &classic.saturationPh;
    case Reading::EquilibriumPh:
        return &classic.equilibriumPh;
    case Reading::Ryznar:
        return &classic.ryznar;
    case Reading::Langelier:
        return &classic.langelier;
    case Reading::Puckorius:
        return &classic.puckorius;
    case Reading::LarsonSkold:
    case Reading::Csmr:
    case Reading::GypsumSaturationIndex:
        // These three are delegated so that the IonReadings overload alone decides where they are
        // stored.
        return valueIn(readings.ions, reading);
    case Reading::SaturationIndexPairs:
        return &readings.pairs.saturationIndex;
    case Reading::CcppPairs:
        return &readings.pairs.ccpp;
    default:
        // The rest are the Standard Methods readings; that overload returns nullptr for anything
        // it does not list.
        return valueIn(readings.standard, reading);
    }
}

double valueOf(const Readings &readings, Reading reading)
{
    const double *value = valueIn(readings, reading);
    // A null field becomes NoValue rather than being dereferenced.
    return value ? *value : ClassicReadings::NoValue;
}

} // namespace calc
