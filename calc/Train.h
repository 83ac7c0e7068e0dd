#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/Dosing.h"
#include "calc/Water.h"

// A treatment train: the steps a plant puts a water through, one after the
// other, each a water in and a water out: a dose, a blend with a second
// water, equilibrium with the air, another temperature, cycles of
// concentration in a cooling tower. No precipitation is modelled along the
// way: a water past saturation keeps its calcium. Values in, values out.
namespace calc::train {

// The blend of two waters, `secondShare` of the volume (0 to 1) the second:
// temperature, dissolved solids, calcium, alkalinity, C_T, chloride,
// sulfate and free chlorine are the volume-weighted sums, and the pH is
// solved at the blend's temperature and ionic strength. A chloride or
// sulfate one of the two does not know is unknown in the blend, unless
// none of that water is in it. The blend is of the first water's model.
WaterResult blend(const Water &first, const Water &second, double secondShare);

// Cycles of concentration in a cooling tower, from 1 to MaxCycles: the
// calcium, the alkalinity, the dissolved solids, the chloride, the sulfate
// and the free chlorine `cycles` times the make-up's, in equilibrium with the air at the water's
// temperature, as the tower's fill strips carbon dioxide from it. The air's equilibrium is the
// upper bound of a tower's pH.
inline constexpr double MinCycles = 1.0;
inline constexpr double MaxCycles = 20.0;
WaterResult concentrated(const Water &water, double cycles, double microatmospheres = AirCo2);

// A value found by a scan to a target: the value, the water it gives, or
// why there is none, with the closest reading the scan came to.
struct TargetResult
{
    static constexpr double NoValue = ClassicReadings::NoValue;
    enum class Status : unsigned char { Done, Unreachable };

    Status status = Status::Done;
    double value = NoValue;
    Water water;
    Reading quantity = Reading::Ph;
    double target = NoValue;
    double closestReading = NoValue;
    double closestValue = NoValue;
    // The value at which there was no water any more, `refusal` saying
    // why; NaN when the scan reached its end.
    double endValue = NoValue;
    standardMethods::Refusal refusal = standardMethods::Refusal::None;

    bool ok() const { return status == Status::Done; }
};

// The cycles at which a reading reaches its target: the reading at 1, 1.1,
// 1.2 … 20 cycles, the first interval in which it crosses the target halved
// until narrower than 1e-9 cycles, and its lower end taken: the most cycles
// the tower can run without passing the target. The first number of cycles
// with no water ends the scan.
inline constexpr double CycleStep = 0.1;
inline constexpr double CycleTolerance = 1e-9;
TargetResult cyclesToTarget(const Water &water, Reading quantity, double target);
// Why there is no number of cycles, in words, with the closest approach.
std::string reasonText(const TargetResult &result);

// One step of a train.
struct Step
{
    enum class Kind : unsigned char { Dose, Blend, Air, Temperature, Cycles };

    Kind kind = Kind::Air;
    // A dose: the chemical, and a fixed dose in mg/L or a target.
    const dosing::Chemical *chemical = nullptr;
    std::optional<double> mgPerLitre;
    // A blend: the second water, with its chloride and sulfate where they
    // are known, and its share of the volume, 0 to 1.
    Measurements second{};
    double share = 0;
    // The air's carbon dioxide in µatm, the temperature in °C, or the
    // cycles of concentration.
    double value = 0;
    // The reading a dose or the cycles are aimed at, where they are.
    std::optional<Reading> quantity;
    double target = 0;

    // Whether the step solves a value: a dose or cycles to a target.
    bool solves() const { return quantity.has_value(); }
};

// A step's water, the value it solved (NaN where it solves none), or why
// there is no water after it, in words.
struct StepResult
{
    WaterResult water;
    double solved = ClassicReadings::NoValue;
    std::string reason;

    bool ok() const { return reason.empty(); }
};
StepResult apply(const Water &water, const Step &step);

// A step as it is written on a command line, or why the text is none:
//   dose NaOH=12.5                 dose Ca(OH)2 to CCPP=4
//   blend 30% with 15,7.8,300,150,150   (its share; T, pH, TDS, Ca.H, Alk)
//   blend 30% with 15,7.8,300,150,150,40,60   (… and Cl, SO4 in mg/L)
//   air                            air 1000   (µatm of CO2)
//   temperature 60
//   cycles 4                       cycles to SI=1.5
// Numbers with a point as the decimal mark; names without regard to case.
struct StepLookup
{
    std::optional<Step> step;
    std::string refusal;
};
// A target SI or CCPP is the model's own (targetNamed()).
StepLookup stepNamed(std::string_view text, Model model = Model::StandardMethods);
// The forms above, for a message: one a line, each indented by two blanks.
extern const std::string_view StepForms;

// What a step solves, as a heading names it: "NaOH (mg/L)",
// "NaOCl (mg/L as Cl2)", "cycles".
std::string solvedName(const Step &step);

} // namespace calc::train
