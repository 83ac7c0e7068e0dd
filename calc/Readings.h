#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "calc/Bands.h"
#include "calc/Water.h"

// Every reading of a water that the programs show, write or aim a dose at,
// in one table: its name in a heading and in a window, its unit, the
// decimals a window shows, its graded table, and how a target names it.
// corvane-batch's columns, the dose targets, Corvane Treatment's readings,
// its chart and its report all read this table.
namespace calc {

// The readings: the water's own values, the classic results, then the
// Standard Methods ones.
enum class Reading : unsigned char {
    Temperature,
    Ph,
    Tds,
    Calcium,
    Alkalinity,
    SaturationPh,
    EquilibriumPh,
    Ryznar,
    Langelier,
    Puckorius,
    AggressiveIndex,
    SaturationPhSm,
    SaturationIndex,
    Ccpp,
    EquilibriumPhSm,
    LarsonSkold,
    Csmr,
    GypsumSaturationIndex,
    SaturationIndexPairs,
    CcppPairs,
};

struct ReadingEntry
{
    Reading id;
    // As a heading of corvane-batch writes it, before the words that say
    // which water ("after", "at 60 °C"), and the unit in brackets after
    // them: "Ca.H after (mg/L CaCO3)".
    std::string_view heading;
    std::string_view headingUnit;
    // As a window names it, and its unit there: "Calcium hardness, mg/L as
    // CaCO3".
    std::string_view name;
    std::string_view unit;
    int decimals; // as a window shows it
    std::optional<bands::Index> bands;
    // As the target of a dose or of cycles: how a message names it ("the
    // pH"), the names a target is written with, the unit after a value in
    // messages, and whether a value above 0 is written with a +. Empty
    // names where it is not a target.
    std::string_view phrase = {};
    std::array<std::string_view, 3> targetNames = {};
    std::string_view messageUnit = {};
    bool signedValue = false;
    // A reading of the ion-pair model alone, which its headings say.
    bool pairsOnly = false;
};

inline constexpr std::string_view AsCaCO3 = "mg/L as CaCO3";
inline constexpr std::string_view HeadingCaCO3 = "mg/L CaCO3";

// clang-format off
inline constexpr std::array ReadingTable = {
    ReadingEntry{Reading::Temperature,     "T",         "°C",         "Temperature",      "°C",    1, {}},
    ReadingEntry{Reading::Ph,              "pH",        {},           "pH",               {},      2, {},
                 "the pH", {"pH"}},
    ReadingEntry{Reading::Tds,             "TDS",       "mg/L",       "TDS",              "mg/L",  0, {}},
    ReadingEntry{Reading::Calcium,         "Ca.H",      HeadingCaCO3, "Calcium hardness", AsCaCO3, 1, {}},
    ReadingEntry{Reading::Alkalinity,      "M.Alk.",    HeadingCaCO3, "M-alkalinity",     AsCaCO3, 1, {}},
    ReadingEntry{Reading::SaturationPh,    "pHs",       {},           "pHs",              {},      2, {}},
    ReadingEntry{Reading::EquilibriumPh,   "pHeq",      {},           "pHeq",             {},      2, {}},
    ReadingEntry{Reading::Ryznar,          "Ryznar",    {},           "Ryznar",           {},      2, bands::Index::Ryznar},
    ReadingEntry{Reading::Langelier,       "Langelier", {},           "Langelier",        {},      2, bands::Index::Langelier,
                 "the Langelier index", {"Langelier", "LSI", "Longlier"}, {}, true},
    ReadingEntry{Reading::Puckorius,       "Puckorius", {},           "Puckorius",        {},      2, bands::Index::Puckorius},
    ReadingEntry{Reading::AggressiveIndex, "AI",        {},           "AI",               {},      2, bands::Index::AggressiveIndex},
    ReadingEntry{Reading::SaturationPhSm,  "pHs (SM)",  {},           "pHs (SM)",         {},      2, {}},
    ReadingEntry{Reading::SaturationIndex, "SI (SM)",   {},           "SI (SM)",          {},      2, bands::Index::SaturationIndex,
                 "SI (SM)", {"SI (SM)", "SI"}, {}, true},
    ReadingEntry{Reading::Ccpp,            "CCPP",      HeadingCaCO3, "CCPP",             AsCaCO3, 1, bands::Index::Ccpp,
                 "the CCPP", {"CCPP (SM)", "CCPP"}, " mg/L", true},
    ReadingEntry{Reading::EquilibriumPhSm, "pHeq (SM)", {},           "pHeq (SM)",        {},      2, {}},
    ReadingEntry{Reading::LarsonSkold,     "Larson-Skold", {},        "Larson-Skold",     {},      2, bands::Index::LarsonSkold},
    // Its graded table is read by the alkalinity too: bands::csmrIndex().
    ReadingEntry{Reading::Csmr,            "CSMR",      {},           "CSMR",             {},      2, bands::Index::Csmr},
    ReadingEntry{Reading::GypsumSaturationIndex, "SI gypsum", {},     "SI gypsum",        {},      2, bands::Index::GypsumSaturationIndex},
    ReadingEntry{Reading::SaturationIndexPairs, "SI",   {},           "SI (pairs)",       {},      2, bands::Index::SaturationIndex,
                 "SI (pairs)", {"SI (pairs)", "SI"}, {}, true, true},
    ReadingEntry{Reading::CcppPairs,       "CCPP",      HeadingCaCO3, "CCPP (pairs)",     AsCaCO3, 1, bands::Index::Ccpp,
                 "the CCPP (pairs)", {"CCPP (pairs)", "CCPP"}, " mg/L", true, true},
};
// clang-format on

const ReadingEntry &entryOf(Reading reading);

// The readings a dose or the cycles can be aimed at, in the order a list
// offers them.
inline constexpr std::array TargetReadings
    = {Reading::Ph, Reading::Langelier, Reading::SaturationIndex, Reading::Ccpp};
// A target's place in that list, or -1 for a reading that is not one.
int targetIndex(Reading reading);
// The target a name means, without regard to case: "LSI", "SI (SM)". In
// the ion-pair model a bare SI or CCPP is the model's own, "SI (SM)" and
// "CCPP (SM)" still Standard Methods'; the Standard Methods model has no
// pair readings to aim at.
std::optional<Reading> targetNamed(std::string_view name, Model model = Model::StandardMethods);

// A heading of corvane-batch: the reading's, then `which` water (" after",
// " at 60 °C"; empty for the sample), then " (pairs)" for a value of the
// ion-pair model (`pairs`, or a reading of that model alone), then its
// unit in brackets: "CCPP after (pairs) (mg/L CaCO3)".
std::string readingHeading(Reading reading, std::string_view which = {}, bool pairs = false);

// A reading's value among a water's readings: the classic results as
// numbers, NaN where there is none.
double valueOf(const Readings &readings, Reading reading);
// Where that value stands, for a reader that takes it later.
const double *valueIn(const Readings &readings, Reading reading);
// The same among the Standard Methods results, or the ion readings, alone;
// nullptr for a reading that is not one of them.
const double *valueIn(const standardMethods::Result &result, Reading reading);
const double *valueIn(const IonReadings &ions, Reading reading);

} // namespace calc
