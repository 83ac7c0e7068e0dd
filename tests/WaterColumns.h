#pragma once

#include <QTest>

// The five measurements of a water as the columns of a test's table, in
// the main window's order and units: °C, pH, TDS in mg/L, calcium hardness
// and M-alkalinity as CaCO3 in mg/L.
inline void addWaterColumns()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("pH");
    QTest::addColumn<double>("tds");
    QTest::addColumn<double>("calcium");
    QTest::addColumn<double>("alkalinity");
}
