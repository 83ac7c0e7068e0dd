#include <cmath>
#include <random>

#include <QTest>

#include "calc/Coefficients.h"
#include "calc/Dosing.h"
#include "calc/IonPairs.h"
#include "calc/PairCoefficients.h"
#include "calc/Water.h"

// The ion-pair model: its constants, twelve waters worked with
// PHREEQC and DIN 38404-10's table, and the properties that tie it to the
// Standard Methods carbonate system it extends.

namespace {

using calc::Measurements;
using calc::Water;
namespace ip = calc::ionPairs;
namespace sm = calc::standardMethods;

const calc::dosing::Chemical &chemical(const char *name)
{
    return *calc::dosing::chemicalNamed(name).chemical;
}

// A sample with `sulfate` mg/L of SO4, in the pair model.
Water pairSample(Measurements m, double sulfate)
{
    m.sulfate = sulfate;
    const calc::WaterResult result = calc::sampleWater(m, calc::Model::IonPairs);
    if (!result.ok())
        qFatal("the sample is refused");
    return result.water;
}

double equivalents(double mgPerLitreAsCaCO3)
{
    return mgPerLitreAsCaCO3 / calc::coefficient(calc::SmCoefficient::AlkalinityMgPerEquivalent);
}

double moles(double mgPerLitreAsCaCO3)
{
    return mgPerLitreAsCaCO3 / calc::coefficient(calc::SmCoefficient::CalciumMgPerMole);
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString full(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

class IonPairsTest : public QObject
{
    Q_OBJECT

private slots:
    void constants_data();
    void constants();
    void phreeqcWaters_data();
    void phreeqcWaters();
    void hardSulfateWater();
    void din38404_data();
    void din38404();
    void pairsOffIsStandardMethods_data();
    void pairsOffIsStandardMethods();
    void doseThroughTheSolver();
    void temperatureRoundTrip();
    void air();
    void balancesHold();
    void neverFails();
    void gypsum();
    void doseToSaturation();
};

// The log K of each pair at 25 °C as wateq4f.dat gives it, and at the
// published precision for the two fitted ones.
void IonPairsTest::constants_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("within");

    const ip::Constants at25 = ip::constantsAt(25);
    const ip::Constants at80 = ip::constantsAt(80);
    // clang-format off
    QTest::newRow("CaHCO3+, 25 °C") << at25.logCalciumBicarbonate << 1.1057  << 0.00005;
    QTest::newRow("CaCO3, 25 °C")   << at25.logCalciumCarbonate   << 3.2241  << 0.00005;
    QTest::newRow("CaOH+, 25 °C")   << at25.logCalciumHydroxide   << -12.78  << 0.0;
    QTest::newRow("CaOH+, 80 °C")   << at80.logCalciumHydroxide   << -12.78  << 0.0;
    QTest::newRow("CaSO4, 25 °C")   << at25.logCalciumSulfate     << 2.3     << 1e-12;
    // van 't Hoff with 6.9036 kJ/mol from 298.15 K to 353.15 K.
    QTest::newRow("CaSO4, 80 °C")   << at80.logCalciumSulfate     << 2.3 + 6.9036 * 55.0 / (std::log(10.0) * 0.0083147 * 353.15 * 298.15) << 1e-12;
    QTest::newRow("gypsum, 25 °C")  << at25.logGypsum             << -4.58   << 0.001;
    QTest::newRow("HOCl pKa, 25 °C") << at25.pKaHypochlorous      << 7.537   << 0.001;
    // clang-format on
}

void IonPairsTest::constants()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QFETCH(double, within);
    QVERIFY2(std::abs(value - expected) <= within, qPrintable(full(value)));
}

// Twelve waters, computed with this model and checked against
// PHREEQC 3 set to it: SI (pairs), the pH after 20 mg/L of NaOH (its mass
// raising the dissolved solids), the pH at 80 °C, and CCPP (pairs), each to
// the digits shown there. T °C, TDS mg/L, Ca and Alk mg/L as CaCO3, SO4
// mg/L (0: not known).
void IonPairsTest::phreeqcWaters_data()
{
    QTest::addColumn<Measurements>("sample");
    QTest::addColumn<double>("sulfate");
    QTest::addColumn<QString>("saturationIndex");
    QTest::addColumn<QString>("afterNaoh");
    QTest::addColumn<QString>("at80");
    QTest::addColumn<QString>("ccpp");

    // clang-format off
    QTest::newRow("K01") << Measurements{ 5, 7.00,  200,  40,  30} <<   0.0 << "-1.943" << "10.131" << "6.807" << "-19.33";
    QTest::newRow("K02") << Measurements{10, 8.20,  400, 150, 120} <<  50.0 << "0.419"  << "9.517"  << "7.699" << "6.89";
    QTest::newRow("K03") << Measurements{15, 7.60, 1000, 465,  45} <<   0.0 << "-0.121" << "9.708"  << "7.317" << "-1.22";
    QTest::newRow("K04") << Measurements{20, 8.80,  600, 250, 160} <<   0.0 << "1.404"  << "9.387"  << "8.062" << "38.64";
    QTest::newRow("K05") << Measurements{25, 7.20,  720, 375,  70} << 200.0 << "-0.284" << "9.131"  << "7.121" << "-6.68";
    QTest::newRow("K06") << Measurements{25, 8.00,  300, 100, 100} <<   0.0 << "0.229"  << "9.456"  << "7.698" << "3.17";
    QTest::newRow("K07") << Measurements{30, 6.60, 1500, 500, 400} << 500.0 << "-0.082" << "6.693"  << "6.593" << "-19.61";
    QTest::newRow("K08") << Measurements{35, 9.00,  150,  25,  60} <<   0.0 << "0.501"  << "9.894"  << "8.397" << "6.87";
    QTest::newRow("K09") << Measurements{40, 8.60,  420, 200, 155} <<   0.0 << "1.385"  << "9.185"  << "8.125" << "41.04";
    QTest::newRow("K10") << Measurements{50, 7.40, 2000, 300, 250} << 400.0 << "0.513"  << "8.256"  << "7.383" << "37.08";
    QTest::newRow("K11") << Measurements{60, 6.80,   80,  20,  20} <<   0.0 << "-1.803" << "9.407"  << "6.840" << "-13.97";
    QTest::newRow("K12") << Measurements{70, 7.90, 1200, 400, 300} << 100.0 << "1.496"  << "8.320"  << "7.828" << "127.43";
    // clang-format on
}

void IonPairsTest::phreeqcWaters()
{
    QFETCH(Measurements, sample);
    QFETCH(double, sulfate);
    QFETCH(QString, saturationIndex);
    QFETCH(QString, afterNaoh);
    QFETCH(QString, at80);
    QFETCH(QString, ccpp);

    const Water water = pairSample(sample, sulfate);
    const ip::Readings readings = ip::readingsOf(water);
    QVERIFY(readings.ok());
    QCOMPARE(fixed(readings.saturationIndex, 3), saturationIndex);
    QCOMPARE(fixed(readings.ccpp, 2), ccpp);

    const calc::dosing::DoseResult dosed = calc::dosing::afterDose(water, chemical("NaOH"), 20.0);
    QVERIFY(dosed.ok());
    QCOMPARE(dosed.water.contents.tds, sample.tds + 20.0);
    QCOMPARE(fixed(dosed.water.pH, 3), afterNaoh);

    const calc::WaterResult hot = calc::atTemperature(water, 80.0);
    QVERIFY(hot.ok());
    QCOMPARE(fixed(hot.water.pH, 3), at80);
}

// K07 shows how far the pairs move a hard water rich in sulfate: Standard
// Methods' CCPP deposits, the carbonate pairs alone all but balance it, and
// with CaSO4(aq) it dissolves.
void IonPairsTest::hardSulfateWater()
{
    const Measurements k07{30, 6.60, 1500, 500, 400};
    QCOMPARE(fixed(sm::calculate(30, 6.60, 1500, 500, 400).ccpp, 2), QStringLiteral("7.91"));

    const double sulfate = 500;
    const ip::Totals known{
        moles(500), equivalents(400), 0.0,
        sulfate / (calc::coefficient(calc::IonCoefficient::SulfateGramsPerMole) * 1000.0), 0.0};
    auto ccpp = [&](ip::Pairs pairs) {
        const ip::Conditions k = ip::conditionsAt(30, 1500, pairs);
        ip::Totals totals = known;
        const std::optional<ip::Species> s = ip::sampleSpecies(k, 6.60, totals);
        totals.carbonate = ip::carbonateTotal(*s);
        return ip::calciteEquilibrium(k, totals, *s).ccpp;
    };
    QCOMPARE(fixed(ccpp({true, true, false, false}), 2), QStringLiteral("-0.66"));
    QCOMPARE(fixed(ccpp({}), 2), QStringLiteral("-19.61"));
    QCOMPARE(fixed(ip::readingsOf(pairSample(k07, sulfate)).ccpp, 2), QStringLiteral("-19.61"));
}

// DIN 38404-10, table 6: five waters from their five inputs alone, at
// their evaluation temperatures. The model's pH and SI (pairs) to the
// three decimals of the published figures; the standard's own figures within 0.01 of the pH
// and 0.03 of the SI (it also counts sulfate and magnesium pairs and works
// out the ionic strength from the ions).
void IonPairsTest::din38404_data()
{
    QTest::addColumn<Measurements>("sample");
    QTest::addColumn<double>("evaluationCelsius");
    QTest::addColumn<QString>("pH");
    QTest::addColumn<QString>("saturationIndex");
    QTest::addColumn<double>("standardPh");
    QTest::addColumn<double>("standardSaturationIndex");

    // clang-format off
    QTest::newRow("water 1") << Measurements{20, 6.90, 674, 350.3, 264.0} << 10.0 << "6.985" << "-0.122" << 6.98 << -0.15;
    QTest::newRow("water 2") << Measurements{15, 8.20, 260, 124.1,  82.5} << 11.0 << "8.246" << "0.290"  << 8.25 << 0.27;
    QTest::newRow("water 3") << Measurements{20, 7.90, 211, 122.1, 120.1} <<  5.5 << "8.048" << "0.180"  << 8.05 << 0.17;
    QTest::newRow("water 4") << Measurements{17, 8.40,  93,  57.0,  47.3} << 12.0 << "8.463" << "0.011"  << 8.47 << 0.01;
    QTest::newRow("water 5") << Measurements{20, 8.90,  76,  30.0,  17.3} << 10.0 << "9.075" << "-0.148" << 9.08 << -0.15;
    // clang-format on
}

void IonPairsTest::din38404()
{
    QFETCH(Measurements, sample);
    QFETCH(double, evaluationCelsius);
    QFETCH(QString, pH);
    QFETCH(QString, saturationIndex);
    QFETCH(double, standardPh);
    QFETCH(double, standardSaturationIndex);

    const calc::WaterResult water
        = ip::atTemperature(pairSample(sample, calc::Unknown), evaluationCelsius);
    QVERIFY(water.ok());
    const double si = ip::readingsOf(water.water, sm::Extent::SaturationIndex).saturationIndex;
    QCOMPARE(fixed(water.water.pH, 3), pH);
    QCOMPARE(fixed(si, 3), saturationIndex);
    QVERIFY2(std::abs(water.water.pH - standardPh) <= 0.01, qPrintable(full(water.water.pH)));
    QVERIFY2(std::abs(si - standardSaturationIndex) <= 0.03, qPrintable(full(si)));
}

// One solver, two configurations: with the pairs switched off the model is
// the Standard Methods carbonate system of calc/Water and
// calc/StandardMethods, to 1e-12 in the pH and the SI and to 1e-9 mg/L in
// the CCPP, closed, from a sample's pH, and open to the air.
void IonPairsTest::pairsOffIsStandardMethods_data()
{
    QTest::addColumn<Measurements>("sample");
    // clang-format off
    QTest::newRow("worked example")             << Measurements{25, 7.5, 500, 200, 150};
    QTest::newRow("cold soft, aggressive")      << Measurements{5, 6.8, 60, 20, 15};
    QTest::newRow("cold hard, scaling")         << Measurements{2, 8.3, 900, 400, 300};
    QTest::newRow("hot cooling water")          << Measurements{60, 8.6, 2500, 600, 250};
    QTest::newRow("near boiling")               << Measurements{90, 7.9, 1200, 300, 200};
    QTest::newRow("brackish")                   << Measurements{20, 7.8, 20000, 1500, 180};
    QTest::newRow("acid, no dissolved solids")  << Measurements{25, 5.5, 0, 50, 10};
    QTest::newRow("high pH, little alkalinity") << Measurements{25, 10.5, 300, 80, 60};
    // clang-format on
}

void IonPairsTest::pairsOffIsStandardMethods()
{
    QFETCH(Measurements, sample);

    const Water water = calc::sampleWater(sample).water;
    const ip::Conditions k = ip::conditionsOf(water, ip::NoPairs);
    ip::Totals totals = ip::totalsOf(water.contents);

    // C_T from the sample's pH.
    const std::optional<ip::Species> s = ip::sampleSpecies(k, sample.pH, totals);
    QVERIFY(s);
    QVERIFY2(std::abs(ip::carbonateTotal(*s) / water.contents.carbonate - 1) <= 1e-12,
             qPrintable(full(ip::carbonateTotal(*s))));
    // The SI and the CCPP.
    const sm::Result standard
        = sm::calculate(water.conditions, sample.pH, sample.calcium, sample.alkalinity);
    QVERIFY(std::abs(ip::saturationIndex(k, *s) - standard.saturationIndex) <= 1e-12);
    const ip::Equilibrium e = ip::calciteEquilibrium(k, totals, *s);
    QVERIFY2(std::abs(e.ccpp - standard.ccpp) <= 1e-9, qPrintable(full(e.ccpp)));
    QVERIFY2(std::abs(e.pH - standard.equilibriumPh) <= 1e-12, qPrintable(full(e.pH)));

    // Closed, at other alkalinities and C_T, from guesses far and near.
    for (const double alkalinityShift : {-0.5, 0.0, 0.3, 2.0}) {
        for (const double carbonateShift : {0.25, 1.0, 3.0}) {
            totals.alkalinity = equivalents(sample.alkalinity) * (1 + alkalinityShift);
            totals.carbonate = water.contents.carbonate * carbonateShift;
            for (const double guess : {2.0, sample.pH, 12.0, std::nan("")}) {
                const double pairs = ip::closedSpecies(k, totals, guess).pH;
                const double today
                    = calc::balancePh(water.conditions, totals.alkalinity, totals.carbonate, guess);
                QVERIFY2(std::abs(pairs - today) <= 1e-12,
                         qPrintable(full(pairs) + QLatin1String(" ") + full(today)));
            }
        }
    }
    // Open to the air.
    const double co2 = calc::henryConstant(sample.celsius) * calc::AirCo2 * 1e-6;
    totals.alkalinity = equivalents(sample.alkalinity);
    const double open = ip::openSpecies(k, totals, co2, sample.pH).pH;
    const double today = calc::openBalancePh(water.conditions, totals.alkalinity, co2, sample.pH);
    QVERIFY2(std::abs(open - today) <= 1e-12,
             qPrintable(full(open) + QLatin1String(" ") + full(today)));
}

// A dose of 0 gives the sample itself; a dose of 1e-9 mg/L, through the
// solver, gives it back to the precision of the dose.
void IonPairsTest::doseThroughTheSolver()
{
    const double sulfate = 200;
    for (const Measurements &m :
         {Measurements{25, 7.2, 720, 375, 70}, Measurements{5, 7.0, 200, 40, 30},
          Measurements{70, 7.9, 1200, 400, 300}}) {
        const Water water = pairSample(m, sulfate);
        for (const char *name : {"NaOH", "Ca(OH)2", "H2SO4", "CO2"}) {
            const calc::dosing::DoseResult none = calc::dosing::afterDose(water, chemical(name), 0);
            QCOMPARE(none.water.pH, water.pH);
            const calc::dosing::DoseResult tiny
                = calc::dosing::afterDose(water, chemical(name), 1e-9);
            QVERIFY(tiny.ok());
            QVERIFY2(
                std::abs(tiny.water.pH - m.pH) <= 1e-9,
                qPrintable(QString::fromUtf8(name) + QLatin1String(" ") + full(tiny.water.pH)));
        }
    }
}

// To another temperature and back: the same pH and totals.
void IonPairsTest::temperatureRoundTrip()
{
    const double sulfate = 400;
    for (const Measurements &m :
         {Measurements{50, 7.4, 2000, 300, 250}, Measurements{10, 8.2, 400, 150, 120},
          Measurements{25, 6.0, 100, 30, 20}}) {
        const Water water = pairSample(m, sulfate);
        for (const double celsius : {0.0, 40.0, 80.0, 90.0}) {
            const calc::WaterResult there = calc::atTemperature(water, celsius);
            QVERIFY(there.ok());
            const calc::WaterResult back = calc::atTemperature(there.water, m.celsius);
            QVERIFY(back.ok());
            QVERIFY2(std::abs(back.water.pH - m.pH) <= 1e-10, qPrintable(full(back.water.pH)));
            QCOMPARE(back.water.contents.carbonate, water.contents.carbonate);
        }
    }
}

// Open to the air: with the pairs off, calc/Water's inAir(); with them,
// once in equilibrium the air changes nothing more, and [H2CO3*] is the
// air's.
void IonPairsTest::air()
{
    const Measurements m{30, 7.2, 500, 200, 150};
    const Water today = calc::sampleWater(m).water;
    const double co2 = calc::henryConstant(m.celsius) * calc::AirCo2 * 1e-6;
    const ip::Species off = ip::openSpecies(ip::conditionsOf(today, ip::NoPairs),
                                            ip::totalsOf(today.contents), co2, m.pH);
    QVERIFY(std::abs(off.pH - calc::inAir(today).water.pH) <= 1e-12);

    const double sulfate = 300;
    const Water water = pairSample(m, sulfate);
    const calc::WaterResult air = calc::inAir(water);
    QVERIFY(air.ok());
    QVERIFY(air.water.pH > water.pH);
    const calc::WaterResult again = calc::inAir(air.water);
    QVERIFY(std::abs(again.water.pH - air.water.pH) <= 1e-12);
    QVERIFY(std::abs(again.water.contents.carbonate / air.water.contents.carbonate - 1) <= 1e-12);
    const ip::Species s = ip::speciesAt(ip::conditionsOf(air.water), air.water.pH,
                                        ip::totalsOf(air.water.contents));
    QVERIFY(std::abs(s.carbonDioxide / co2 - 1) <= 1e-9);
}

// The species of a solved water hold every balance: calcium, carbonate,
// sulfate, the alkalinity, and calcite's saturation after the CCPP.
void IonPairsTest::balancesHold()
{
    const ip::Conditions k = ip::conditionsAt(40, 1500);
    const ip::Totals totals{moles(400), equivalents(250), 5e-3, 4e-3, 2e-5};
    const ip::Species s = ip::closedSpecies(k, totals, std::nan(""));
    auto relative = [](double a, double b) { return std::abs(a / b - 1); };
    QVERIFY(relative(ip::calciumTotal(s), totals.calcium) < 1e-12);
    QVERIFY(relative(ip::carbonateTotal(s), totals.carbonate) < 1e-12);
    QVERIFY(relative(s.sulfate + s.calciumSulfate, totals.sulfate) < 1e-12);
    QVERIFY(relative(ip::alkalinityOf(s), totals.alkalinity) < 1e-10);
    QVERIFY(s.hypochlorite > 0 && s.hypochlorite < totals.chlorine);

    // From the pH the sample's totals come back.
    const std::optional<ip::Species> again = ip::sampleSpecies(k, s.pH, totals);
    QVERIFY(again);
    QVERIFY(relative(ip::carbonateTotal(*again), totals.carbonate) < 1e-9);
    QVERIFY(relative(ip::calciumTotal(*again), totals.calcium) < 1e-12);

    // After the CCPP: SI 0, with Ca_T and C_T both less by it.
    const ip::Equilibrium e = ip::calciteEquilibrium(k, totals, s);
    const double deposited = e.ccpp / calc::coefficient(calc::SmCoefficient::CalciumMgPerMole);
    const ip::Totals after{totals.calcium - deposited, totals.alkalinity - 2 * deposited,
                           totals.carbonate - deposited, totals.sulfate, totals.chlorine};
    const ip::Species settled = ip::closedSpecies(k, after, s.pH);
    QVERIFY2(std::abs(ip::saturationIndex(k, settled)) < 1e-9,
             qPrintable(full(ip::saturationIndex(k, settled))));
    QVERIFY(std::abs(settled.pH - e.pH) < 1e-9);
}

// Any totals, however far from a water: the search ends with a finite pH
// that holds the balance wherever there is one.
void IonPairsTest::neverFails()
{
    std::mt19937_64 random(33);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto logUniform = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(random)); };
    for (int i = 0; i < 20000; ++i) {
        const double celsius = 90.0 * unit(random);
        const ip::Conditions k = ip::conditionsAt(celsius, 20000.0 * unit(random));
        ip::Totals totals{logUniform(1e-7, 0.2), 0.0, logUniform(1e-8, 0.2),
                          i % 2 ? 0.0 : logUniform(1e-7, 0.1),
                          i % 5 ? 0.0 : logUniform(1e-7, 1e-3)};
        totals.alkalinity = (unit(random) * 2.6 - 0.3) * totals.carbonate;
        const ip::Species s = ip::closedSpecies(k, totals, 14 * unit(random));
        QVERIFY2(std::isfinite(s.pH) && s.pH > -1 && s.pH < 16, qPrintable(full(s.pH)));
        const double scale = std::max({totals.alkalinity, totals.carbonate, s.hydrogen, 1e-9});
        QVERIFY2(
            std::abs(ip::alkalinityOf(s) - totals.alkalinity) <= 1e-9 * scale,
            qPrintable(full(ip::alkalinityOf(s)) + QLatin1String(" ") + full(totals.alkalinity)));
        if (s.pH > 4 && s.pH < 12) {
            const ip::Equilibrium e = ip::calciteEquilibrium(k, totals, s);
            QVERIFY(std::isfinite(e.ccpp) && std::isfinite(e.pH));
        }
    }
}

// Gypsum's SI from the free ions: none without sulfate; at saturation for
// a water made of dissolved gypsum alone (without CaOH+, which would take
// 2e-7 of its calcium at pH 7).
void IonPairsTest::gypsum()
{
    const Water water = pairSample({25, 7.2, 720, 375, 70}, {});
    QVERIFY(std::isnan(ip::readingsOf(water, {}).gypsumSaturationIndex));

    const ip::Conditions k = ip::conditionsAt(25, 2000, {true, true, false, true});
    // c s = Ks', S_T = s (1 + Kso c), Ca_T = c + Kso c s (no carbonate).
    const double c = std::sqrt(k.gypsum);
    const double sulfate = c * (1 + k.calciumSulfate * c);
    const ip::Totals totals{sulfate, 0.0, 0.0, sulfate, 0.0};
    const ip::Species s = ip::closedSpecies(k, totals, 7.0);
    QVERIFY2(std::abs(ip::gypsumSaturationIndex(k, s)) < 1e-9,
             qPrintable(full(ip::gypsumSaturationIndex(k, s))));
}

// A dose of lime to SI (pairs) = 0, on K05: the water it gives is at
// saturation by the pairs, and the Standard Methods SI still above 0.
void IonPairsTest::doseToSaturation()
{
    const Water water = pairSample({25, 7.2, 720, 375, 70}, 200);
    const calc::dosing::DoseResult dose = calc::dosing::doseToTarget(
        water, chemical("NaOH"), calc::Reading::SaturationIndexPairs, 0.0);
    QVERIFY(dose.ok());
    QVERIFY(dose.dose > 0);
    const double si = ip::readingsOf(dose.water).saturationIndex;
    QVERIFY2(std::abs(si) < 1e-6, qPrintable(full(si)));
}

QTEST_GUILESS_MAIN(IonPairsTest)
#include "tst_ionpairs.moc"
