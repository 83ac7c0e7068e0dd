#pragma once

#include <span>
#include <string_view>

// The graded readings of the indices: which band of a published table a
// value falls in, and what that band says of the water. One table for every
// place that reads an index out in words.
namespace calc::bands {

// What a band says the water does, for a colour or a mark beside the words.
enum class Tendency : unsigned char { Scaling, Balanced, Corrosive };

// A band from `from` up to `to`. A value exactly on the edge between two
// bands belongs to the band that starts there; a band whose `from` equals
// its `to` holds that one value only. The first band of a table reaches
// down to -infinity and the last up to +infinity where the source says so
// (`openBelow`, `openAbove` of the table).
struct Band
{
    double from;
    double to;
    std::string_view words;
    Tendency tendency;
};

// The readings that have a graded table.
enum class Index : unsigned char {
    Ryznar,
    Langelier,
    Puckorius,
    AggressiveIndex,
    SaturationIndex,
    Ccpp,
    LarsonSkold,
    // The chloride-to-sulfate mass ratio is read by the alkalinity as well:
    // one table for 50 mg/L as CaCO3 and above, one for below.
    Csmr,
    CsmrLowAlkalinity,
    GypsumSaturationIndex
};

// The CSMR's table for a water of `alkalinity` mg/L as CaCO3.
inline constexpr double CsmrAlkalinityEdge = 50.0;
Index csmrIndex(double alkalinity);

struct Table
{
    Index index;
    std::string_view source; // "after Carrier (1965)"
    std::span<const Band> bands;
    bool openBelow; // the first band holds every value below it
    bool openAbove; // the last band holds every value above it
};

const Table &tableOf(Index index);

// The band a value falls in, or nothing when it is not a number or lies
// beyond a table that ends (Carrier's Langelier table covers -2 to 2).
const Band *bandOf(Index index, double value);

} // namespace calc::bands
