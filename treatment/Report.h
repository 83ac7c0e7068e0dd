#pragma once

#include <QString>
#include <QStringList>

class QIODevice;
class TemperatureChart;

// The one-page PDF report of the window: its table (the rows of "Copy as
// table", tab-separated), the chart, the program's version and the date.
namespace treatment {

void writeReport(QIODevice &device, const QStringList &tableRows, const TemperatureChart &chart,
                 const QString &version);

} // namespace treatment
