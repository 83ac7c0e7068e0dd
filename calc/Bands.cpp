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

// Larson and Skold (1958), as Roberge (2006) tabulates their index: the
// chloride and sulfate against the bicarbonate and carbonate, for steel.
constexpr std::array LarsonSkoldBands = {
    Band{-Infinity, 0.8,
         "chloride and sulfate unlikely to interfere with protective film formation", Balanced},
    Band{0.8, 1.2, "may interfere; higher corrosion rates than expected", Corrosive},
    Band{1.2, Infinity, "high rates of localized corrosion expected", Corrosive},
};

// Edwards and Triantafyllidou (2007), as Belitz et al. (2016) apply it:
// the concern for galvanic release of lead from solder.
constexpr std::array CsmrBands = {
    Band{-Infinity, 0.2, "low concern for galvanic lead release", Balanced},
    Band{0.2, 0.5, "moderate concern for galvanic lead release", Corrosive},
    Band{0.5, Infinity, "moderate concern for galvanic lead release", Corrosive},
};
constexpr std::array CsmrLowAlkalinityBands = {
    Band{-Infinity, 0.2, "low concern for galvanic lead release", Balanced},
    Band{0.2, 0.5, "moderate concern for galvanic lead release", Corrosive},
    Band{0.5, Infinity, "high concern for galvanic lead release", Corrosive},
};

// Gypsum by the sign of its saturation index: whether it can deposit.
constexpr std::array GypsumBands = {
    Band{-Infinity, 0, "undersaturated with gypsum", Balanced},
    Band{0, 0, "saturated with gypsum", Balanced},
    Band{0, Infinity, "supersaturated with gypsum: it can deposit", Scaling},
};

const std::array Tables = {
    Table{Index::Ryznar, "after Ryznar (1944)", RyznarBands, true, true},
    Table{Index::Langelier, "after Carrier (1965)", LangelierBands, false, false},
    Table{Index::Puckorius, "after Puckorius and Brooke (1991)", PuckoriusBands, true, true},
    Table{Index::AggressiveIndex, "after AWWA C400", AggressiveBands, true, true},
    Table{Index::SaturationIndex, "read as the Langelier index, after Carrier (1965)",
          LangelierBands, false, false},
    Table{Index::Ccpp, "by its sign", CcppBands, true, true},
    Table{Index::LarsonSkold, "after Larson and Skold (1958), as tabulated by Roberge (2006)",
          LarsonSkoldBands, true, true},
    Table{Index::Csmr,
          "alkalinity of 50 mg/L as CaCO3 or more; after Edwards and Triantafyllidou (2007), as "
          "used by Belitz et al. (2016)",
          CsmrBands, true, true},
    Table{Index::CsmrLowAlkalinity,
          "alkalinity below 50 mg/L as CaCO3; after Edwards and Triantafyllidou (2007), as used "
          "by Belitz et al. (2016)",
          CsmrLowAlkalinityBands, true, true},
    Table{Index::GypsumSaturationIndex, "by its sign", GypsumBands, true, true},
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

Index csmrIndex(double alkalinity)
{
    return alkalinity >= CsmrAlkalinityEdge ? Index::Csmr : Index::CsmrLowAlkalinity;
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
