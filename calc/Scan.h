#pragma once

#include <cmath>

#include "calc/Water.h"

// The search for the value of a parameter (a dose, a number of cycles) at
// which a reading of the water it gives reaches a target: the reading at
// a fixed list of values, the first interval in which it crosses the target
// narrowed, and the closest the scan came when it does not. One scan for
// every such search.
namespace calc {

// A water at a value of the parameter, and its reading: NaN where there is
// no water or no reading.
struct ScanPoint
{
    double value = ClassicReadings::NoValue;
    WaterResult water;
    double reading = ClassicReadings::NoValue;
};

struct ScanResult
{
    // Where the reading reaches the target; its value NaN when it does not.
    ScanPoint found;
    // The reading nearest the target, and its value; NaN where there was
    // none.
    double closestReading = ClassicReadings::NoValue;
    double closestValue = ClassicReadings::NoValue;
    // The value at which there was no water any more, `refusal` saying
    // why; NaN when the scan reached the end of its values.
    double endValue = ClassicReadings::NoValue;
    standardMethods::Refusal refusal = standardMethods::Refusal::None;

    bool reached() const { return found.value == found.value; }
};

// From `start`, which has a water, through `values` in order: `at(value,
// previous)` is the point at a value (its pH solved from the previous
// point's water), and `narrow(a, b)` the point where the reading crosses
// the target between two points on either side of it. A reading equal to
// the target is taken where it is met; the first value with no water ends
// the scan.
template <typename Values, typename At, typename Narrow>
ScanResult scanToTarget(const ScanPoint &start, const Values &values, double target, At at,
                        Narrow narrow)
{
    ScanResult result;
    auto excess = [target](const ScanPoint &point) { return point.reading - target; };
    auto closer = [&](const ScanPoint &point) {
        const double distance = std::abs(excess(point));
        if (distance < std::abs(result.closestReading - target)
            || (distance == distance && result.closestReading != result.closestReading)) {
            result.closestReading = point.reading;
            result.closestValue = point.value;
        }
    };
    ScanPoint previous = start;
    if (excess(previous) == 0) {
        result.found = previous;
        return result;
    }
    closer(previous);
    for (const double value : values) {
        const ScanPoint point = at(value, previous);
        if (!point.water.ok()) {
            result.endValue = value;
            result.refusal = point.water.refusal;
            break;
        }
        closer(point);
        const double e = excess(point);
        if (e == 0) {
            result.found = point;
            return result;
        }
        const double before = excess(previous);
        if (e == e && before == before && (e > 0) != (before > 0)) {
            result.found = narrow(previous, point);
            return result;
        }
        previous = point;
    }
    return result;
}

} // namespace calc
