#include "calc/Bands.h"

#include <array>
#include <cmath>
#include <limits>

namespace calc::bands {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
using enum Tendency;

// Ryznar (1944), the table most often quoted for his index.
constexpr std::array RyznarBands = {
    Band{-Infinity, 5.5, "heavy scale", Scaling},
    Band{5.5, 6.2, "scale forms", Scaling},
    Band{6.2, 6.8, "no difficulties", Balanced},
    Band{6.8, 8.5, "aggressive water", Corrosive},
    Band{8.5, Infinity, "very aggressive water", Corrosive},
};

// Carrier (1965) for the Langelier index, and for SI (SM), which reads as
// the Langelier index does. 0 is a band of its own.
constexpr std::array LangelierBands = {
    Band{-2, -0.5, "serious corrosion", Corrosive},
    Band{-0.5, 0, "slightly corrosive, no scale", Corrosive},
    Band{0, 0, "balanced, but pitting corrosion is possible", Balanced},
    Band{0, 0.5, "slightly scale-forming and corrosive", Scaling},
    Band{0.5, 2, "scale-forming, not corrosive", Scaling},
};

// Puckorius and Brooke (1991): their reading is about scale only.
constexpr std::array PuckoriusBands = {
    Band{-Infinity, 6, "the water tends to form scale", Scaling},
    Band{6, Infinity, "no scale forms", Balanced},
};

// AWWA C400, the Aggressive Index of asbestos-cement pipe.
constexpr std::array AggressiveBands = {
    Band{-Infinity, 10, "highly aggressive", Corrosive},
    Band{10, 12, "moderately aggressive", Corrosive},
    Band{12, Infinity, "not aggressive", Balanced},
};

// The CCPP by its sign: what the water would do before it comes to
// equilibrium.
constexpr std::array CcppBands = {
    Band{-Infinity, 0, "dissolves calcium carbonate", Corrosive},
    Band{0, 0, "in equilibrium with calcium carbonate", Balanced},
    Band{0, Infinity, "deposits calcium carbonate", Scaling},
};

const std::array Tables = {
    Table{Index::Ryznar, "after Ryznar (1944)", RyznarBands, true, true},
    Table{Index::Langelier, "after Carrier (1965)", LangelierBands, false, false},
    Table{Index::Puckorius, "after Puckorius and Brooke (1991)", PuckoriusBands, true, true},
    Table{Index::AggressiveIndex, "after AWWA C400", AggressiveBands, true, true},
    Table{Index::SaturationIndex, "read as the Langelier index, after Carrier (1965)",
          LangelierBands, false, false},
    Table{Index::Ccpp, "by its sign", CcppBands, true, true},
};

bool holds(const Band &band, double value)
{
    if (band.from == band.to)
        return value == band.from;
    return value >= band.from && value < band.to;
}

} // namespace

const Table &tableOf(Index index)
{
    return Tables[static_cast<std::size_t>(index)];
}

const Band *bandOf(Index index, double value)
{
    if (std::isnan(value))
        return nullptr;
    const Table &table = tableOf(index);
    // A point band first: it takes its value from the band that starts there.
    for (const Band &band : table.bands)
        if (band.from == band.to && value == band.from)
            return &band;
    for (const Band &band : table.bands)
        if (holds(band, value))
            return &band;
    // Carrier's last band ends at 2 inclusive: "0.5 to 2".
    const Band &last = table.bands.back();
    if (value == last.to)
        return &last;
    return nullptr;
}

} // namespace calc::bands
