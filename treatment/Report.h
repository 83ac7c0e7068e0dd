#pragma once

#include <QString>

#include "treatment/Case.h"

class QIODevice;
class TemperatureChart;

// The one-page PDF report of a case for a work order: who, where and when,
// the dose in a sentence, the inputs with their units, the readings of
// both waters with their bands, the chart, the program's version and the
// date it was written.
namespace treatment {

void writeReport(QIODevice &device, const Case &c, const Outcome &outcome,
                 const TemperatureChart &chart, const QString &version);

} // namespace treatment
