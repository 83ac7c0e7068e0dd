#include <cmath>

#include <QTest>

#include "calc/Formulas.h"
#include "calc/StandardMethods.h"
#include "tests/WaterColumns.h"

using namespace calc::standardMethods;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(calc::standardMethods::Refusal)

// The Standard Methods saturation index, the calcium carbonate
// precipitation potential, its equilibrium pH and the Aggressive Index:
// the constants against their published values, the CCPP against published
// waters and against what any correct CCPP must do, and the limits.
class TestStandardMethods : public QObject
{
    Q_OBJECT

private slots:
    void constants_data();
    void constants();
    void workedExample();
    void publishedWaters_data();
    void publishedWaters();
    void ccppProperties_data();
    void ccppProperties();
    void zeroAtSaturation_data();
    void zeroAtSaturation();
    void everyWaterEnds();
    void limits_data();
    void limits();
};

namespace {

// The water as it is once it has deposited (or dissolved) its CCPP: calcium
// and alkalinity both lose the CCPP, as CaCO3, and the pH is pHeq (SM).
Result afterCcpp(double celsius, double tds, double calcium, double alkalinity, const Result &r)
{
    return calculate(celsius, r.equilibriumPh, tds, calcium - r.ccpp, alkalinity - r.ccpp);
}

// The pH at which the water is just saturated, SI (SM) = 0: pHs (SM)
// itself moves a little with the pH, through the bicarbonate.
double saturatedPh(double celsius, double tds, double calcium, double alkalinity)
{
    double pH = 7.0;
    for (int i = 0; i < 50; ++i)
        pH = calculate(celsius, pH, tds, calcium, alkalinity).saturationPh;
    return pH;
}

// Waters from cold and soft to hot and hard, on both sides of saturation.
void addWaterRows()
{
    addWaterColumns();
    // clang-format off
    QTest::newRow("worked example")             << 25.0 << 7.5  << 500.0   << 200.0  << 150.0;
    QTest::newRow("cold soft, aggressive")      << 5.0  << 6.8  << 60.0    << 20.0   << 15.0;
    QTest::newRow("cold hard, scaling")         << 2.0  << 8.3  << 900.0   << 400.0  << 300.0;
    QTest::newRow("warm, slightly aggressive")  << 35.0 << 7.2  << 350.0   << 120.0  << 100.0;
    QTest::newRow("hot cooling water")          << 60.0 << 8.6  << 2500.0  << 600.0  << 250.0;
    QTest::newRow("near boiling, scaling")      << 90.0 << 7.9  << 1200.0  << 300.0  << 200.0;
    QTest::newRow("brackish")                   << 20.0 << 7.8  << 20000.0 << 1500.0 << 180.0;
    QTest::newRow("soft, pH 9")                 << 15.0 << 9.0  << 40.0    << 40.0   << 30.0;
    QTest::newRow("acid, no dissolved solids")  << 25.0 << 5.5  << 0.0     << 50.0   << 10.0;
    QTest::newRow("high pH, little alkalinity") << 25.0 << 10.5 << 300.0   << 80.0   << 60.0;
    // clang-format on
}

} // namespace

void TestStandardMethods::constants_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("within");

    const Constants at25 = constantsAt(25);
    const Constants at0 = constantsAt(0);
    const Constants at90 = constantsAt(90);
    // clang-format off
    // The Standard Methods values at 25 °C, to 0.001.
    QTest::newRow("pK1, 25 °C") << at25.pK1 << 6.352  << 0.0005;
    QTest::newRow("pK2, 25 °C") << at25.pK2 << 10.329 << 0.0005;
    QTest::newRow("pKs, 25 °C") << at25.pKs << 8.480  << 0.0005;
    QTest::newRow("pKw, 25 °C") << at25.pKw << 13.995 << 0.0005;
    QTest::newRow("A, 25 °C")   << at25.A   << 0.511  << 0.0005;
    // At the ends of the range, to 0.01: the fits follow the temperature.
    QTest::newRow("pK1, 0 °C")  << at0.pK1  << 6.58   << 0.005;
    QTest::newRow("pK2, 0 °C")  << at0.pK2  << 10.63  << 0.005;
    QTest::newRow("pKs, 0 °C")  << at0.pKs  << 8.38   << 0.005;
    QTest::newRow("pKw, 0 °C")  << at0.pKw  << 14.94  << 0.005;
    QTest::newRow("pKw, 90 °C") << at90.pKw << 12.42  << 0.005;
    // clang-format on
}

void TestStandardMethods::constants()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QFETCH(double, within);
    QVERIFY2(std::abs(value - expected) <= within, qPrintable(QString::number(value, 'g', 8)));
}

// 25 °C, pH 7.5, TDS 500, hardness 200, alkalinity 150: the classic index
// 0.02, the Standard Methods index about 0.18 and CCPP about 6.6 mg/L.
void TestStandardMethods::workedExample()
{
    using namespace calc::formula;
    const double pHs = saturationPh(termA(500), termB(25), termC(200), termD(150));
    QCOMPARE(QString::number(langelier(7.5, pHs), 'f', 2), QStringLiteral("0.02"));

    const Result r = calculate(25, 7.5, 500, 200, 150);
    QVERIFY(r.ok());
    QCOMPARE(QString::number(r.saturationIndex, 'f', 2), QStringLiteral("0.18"));
    QCOMPARE(QString::number(r.ccpp, 'f', 1), QStringLiteral("6.6"));
    QCOMPARE(QString::number(r.aggressiveIndex, 'f', 2), QStringLiteral("11.98"));
    // Worked apart, by plain bisection on the same equations.
    QVERIFY(std::abs(r.saturationPh - 7.320744080110918) < 1e-12);
    QVERIFY(std::abs(r.ccpp - 6.6176644652434) < 1e-9);
    QVERIFY(std::abs(r.equilibriumPh - 7.3544230026897) < 1e-12);
    QVERIFY(std::abs(r.aggressiveIndex - (7.5 + std::log10(200.0 * 150.0))) < 1e-13);
    QCOMPARE(r.saturationIndex, 7.5 - r.saturationPh);
}

void TestStandardMethods::publishedWaters_data()
{
    QTest::addColumn<double>("pH");
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<double>("calciumIon"); // mg/L Ca++
    QTest::addColumn<double>("tds");
    QTest::addColumn<double>("ccpp");
    QTest::addColumn<double>("within");

    // An R package's test waters at 25 °C; its constants differ slightly.
    // clang-format off
    QTest::newRow("pH 8, hard")   << 8.0  << 200.0 << 40.0 << 173.0 << 16.0  << 1.0;
    QTest::newRow("pH 8, soft")   << 8.0  << 5.0   << 40.0 << 56.0  << -1.3  << 1.0;
    QTest::newRow("pH 6.9, soft") << 6.9  << 5.0   << 20.0 << 30.0  << -4.0  << 1.5;
    QTest::newRow("pH 6.85")      << 6.85 << 80.0  << 32.0 << 90.0  << -34.0 << 1.0;
    // clang-format on
}

void TestStandardMethods::publishedWaters()
{
    QFETCH(double, pH);
    QFETCH(double, alkalinity);
    QFETCH(double, calciumIon);
    QFETCH(double, tds);
    QFETCH(double, ccpp);
    QFETCH(double, within);

    const double calcium = calciumIon * 100.0869 / 40.078; // as CaCO3
    const Result r = calculate(25, pH, tds, calcium, alkalinity);
    QVERIFY(r.ok());
    QVERIFY2(std::abs(r.ccpp - ccpp) <= within, qPrintable(QString::number(r.ccpp)));
}

void TestStandardMethods::ccppProperties_data()
{
    addWaterRows();
}

// The CCPP has the sign of SI (SM), and the water that has deposited (or
// dissolved) it is saturated at pHeq (SM).
void TestStandardMethods::ccppProperties()
{
    QFETCH(double, celsius);
    QFETCH(double, pH);
    QFETCH(double, tds);
    QFETCH(double, calcium);
    QFETCH(double, alkalinity);

    const Result r = calculate(celsius, pH, tds, calcium, alkalinity);
    QVERIFY2(r.ok(), reasonText(r.refusal).data());
    QVERIFY(r.saturationIndex != 0);
    QCOMPARE(r.ccpp > 0, r.saturationIndex > 0);
    QCOMPARE(r.equilibriumPh<pH, r.saturationIndex> 0);

    const Result after = afterCcpp(celsius, tds, calcium, alkalinity, r);
    QVERIFY2(after.ok(), reasonText(after.refusal).data());
    QVERIFY2(std::abs(after.saturationIndex) < 1e-9,
             qPrintable(QString::number(after.saturationIndex)));
    QVERIFY2(std::abs(after.ccpp) < 1e-6, qPrintable(QString::number(after.ccpp)));
    QVERIFY(std::abs(after.equilibriumPh - r.equilibriumPh) < 1e-9);
}

void TestStandardMethods::zeroAtSaturation_data()
{
    addWaterRows();
}

// A water at SI (SM) = 0 deposits nothing and stays at its pH.
void TestStandardMethods::zeroAtSaturation()
{
    QFETCH(double, celsius);
    QFETCH(double, tds);
    QFETCH(double, calcium);
    QFETCH(double, alkalinity);

    const double pH = saturatedPh(celsius, tds, calcium, alkalinity);
    const Result r = calculate(celsius, pH, tds, calcium, alkalinity);
    QVERIFY(r.ok());
    QVERIFY(std::abs(r.saturationIndex) < 1e-12);
    QVERIFY2(std::abs(r.ccpp) < 1e-6, qPrintable(QString::number(r.ccpp)));
    QVERIFY(std::abs(r.equilibriumPh - pH) < 1e-9);
}

// Across the whole range, from pH 2 to 13 and from trace to absurd
// concentrations, the search ends with a water that is saturated, or the
// calculation names its reason.
void TestStandardMethods::everyWaterEnds()
{
    int computed = 0;
    for (const double celsius : {0.0, 25.0, 90.0}) {
        for (const double tds : {0.0, 500.0, 20000.0}) {
            for (double pH = 2.0; pH <= 13.0; pH += 0.5) {
                for (const double calcium : {1e-4, 0.5, 200.0, 1e4, 1e7}) {
                    for (const double alkalinity : {1e-4, 0.5, 150.0, 1e4, 1e7}) {
                        const QString water = u"%1 °C pH %2 TDS %3 Ca %4 Alk %5"_s.arg(celsius)
                                                  .arg(pH)
                                                  .arg(tds)
                                                  .arg(calcium)
                                                  .arg(alkalinity);
                        const Result r = calculate(celsius, pH, tds, calcium, alkalinity);
                        if (!r.ok()) {
                            QVERIFY2(
                                r.refusal
                                    == (pH < MinPh ? Refusal::BelowEndPoint : Refusal::Bicarbonate),
                                qPrintable(water));
                            continue;
                        }
                        QVERIFY2(std::isfinite(r.ccpp) && std::isfinite(r.equilibriumPh),
                                 qPrintable(water));
                        QVERIFY2((r.ccpp > 0) == (r.saturationIndex > 0), qPrintable(water));
                        // What is left after depositing cannot be negative,
                        // to the search's precision at this scale.
                        QVERIFY2(calcium - r.ccpp > -1e-9 * (calcium + alkalinity),
                                 qPrintable(water));
                        ++computed;
                    }
                }
            }
        }
    }
    QVERIFY(computed > 1000);
}

void TestStandardMethods::limits_data()
{
    addWaterColumns();
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QString>("names"); // a word of the reason

    const double nan = std::nan("");
    // clang-format off
    QTest::newRow("0 °C")                  << 0.0  << 7.5    << 500.0   << 200.0 << 150.0  << Refusal::None            << QString();
    QTest::newRow("90 °C")                 << 90.0 << 7.5    << 500.0   << 200.0 << 150.0  << Refusal::None            << QString();
    QTest::newRow("below 0 °C")            << -0.1 << 7.5    << 500.0   << 200.0 << 150.0  << Refusal::Temperature     << u"temperature"_s;
    QTest::newRow("above 90 °C")           << 90.1 << 7.5    << 500.0   << 200.0 << 150.0  << Refusal::Temperature     << u"90"_s;
    QTest::newRow("temperature NaN")       << nan  << 7.5    << 500.0   << 200.0 << 150.0  << Refusal::Temperature     << u"temperature"_s;
    QTest::newRow("TDS 0")                 << 25.0 << 7.5    << 0.0     << 200.0 << 150.0  << Refusal::None            << QString();
    QTest::newRow("TDS 20000")             << 25.0 << 7.5    << 20000.0 << 200.0 << 150.0  << Refusal::None            << QString();
    QTest::newRow("TDS above 20000")       << 25.0 << 7.5    << 20000.5 << 200.0 << 150.0  << Refusal::DissolvedSolids << u"20000"_s;
    QTest::newRow("TDS below 0")           << 25.0 << 7.5    << -1.0    << 200.0 << 150.0  << Refusal::DissolvedSolids << u"dissolved solids"_s;
    QTest::newRow("hardness 0")            << 25.0 << 7.5    << 500.0   << 0.0   << 150.0  << Refusal::Calcium         << u"calcium"_s;
    QTest::newRow("hardness below 0")      << 25.0 << 7.5    << 500.0   << -5.0  << 150.0  << Refusal::Calcium         << u"calcium"_s;
    QTest::newRow("alkalinity 0")          << 25.0 << 7.5    << 500.0   << 200.0 << 0.0    << Refusal::Alkalinity      << u"alkalinity"_s;
    QTest::newRow("alkalinity infinite")   << 25.0 << 7.5    << 500.0   << 200.0 << qInf() << Refusal::Alkalinity      << u"alkalinity"_s;
    QTest::newRow("pH NaN")                << 25.0 << nan    << 500.0   << 200.0 << 150.0  << Refusal::Ph              << u"pH"_s;
    QTest::newRow("pH -400")               << 25.0 << -400.0 << 500.0   << 200.0 << 150.0  << Refusal::Ph              << u"pH"_s;
    QTest::newRow("pH 400")                << 25.0 << 400.0  << 500.0   << 200.0 << 150.0  << Refusal::Ph              << u"pH"_s;
    QTest::newRow("pH 4.5, the end point") << 25.0 << 4.5    << 500.0   << 200.0 << 150.0  << Refusal::None            << QString();
    QTest::newRow("pH just below 4.5")     << 25.0 << 4.4999 << 500.0   << 200.0 << 150.0  << Refusal::BelowEndPoint   << u"no M-alkalinity"_s;
    QTest::newRow("pH 2")                  << 25.0 << 2.0    << 500.0   << 200.0 << 150.0  << Refusal::BelowEndPoint   << u"4.5"_s;
    QTest::newRow("pH -1")                 << 25.0 << -1.0   << 500.0   << 200.0 << 150.0  << Refusal::BelowEndPoint   << u"end point"_s;
    QTest::newRow("pH 13, no bicarbonate") << 25.0 << 13.0   << 500.0   << 200.0 << 150.0  << Refusal::Bicarbonate     << u"bicarbonate"_s;
    QTest::newRow("first limit named")     << 95.0 << 7.5    << 30000.0 << 0.0   << 0.0    << Refusal::Temperature     << u"temperature"_s;
    // clang-format on
}

// Outside its limits the calculation gives no number, only its reason;
// on the limits it computes.
void TestStandardMethods::limits()
{
    QFETCH(double, celsius);
    QFETCH(double, pH);
    QFETCH(double, tds);
    QFETCH(double, calcium);
    QFETCH(double, alkalinity);
    QFETCH(Refusal, refusal);
    QFETCH(QString, names);

    const Result r = calculate(celsius, pH, tds, calcium, alkalinity);
    QCOMPARE(r.refusal, refusal);
    const QString reason = QString::fromUtf8(reasonText(r.refusal));
    for (const double value :
         {r.aggressiveIndex, r.saturationPh, r.saturationIndex, r.ccpp, r.equilibriumPh})
        QCOMPARE(std::isfinite(value), r.ok());
    if (r.ok()) {
        QVERIFY(reason.isEmpty());
    } else {
        QVERIFY2(reason.contains(names), qPrintable(reason));
    }
}

QTEST_GUILESS_MAIN(TestStandardMethods)
#include "tst_standardmethods.moc"
