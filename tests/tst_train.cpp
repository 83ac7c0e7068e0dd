#include <cmath>

#include <QTest>

#include "calc/Coefficients.h"
#include "calc/Train.h"

// The steps of a treatment train against published cases, and the
// properties that tie them together.

namespace {

using calc::Measurements;
using calc::Water;
namespace train = calc::train;
namespace sm = calc::standardMethods;

Water sample(const Measurements &m)
{
    const calc::WaterResult result = calc::sampleWater(m);
    if (!result.ok())
        qFatal("the sample is refused");
    return result.water;
}

double alkalinityEquivalents(double mgPerLitreAsCaCO3)
{
    return mgPerLitreAsCaCO3 / calc::coefficient(calc::SmCoefficient::AlkalinityMgPerEquivalent);
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TrainTest : public QObject
{
    Q_OBJECT

private slots:
    void henryConstant();
    void openSystem_data();
    void openSystem();
    void openSystemCarbonate();
    void blends_data();
    void blends();
    void blendProperties();
    void airAndCycles();
    void cyclesToTarget_data();
    void cyclesToTarget();
};

// Plummer & Busenberg (1982): log K_H = -1.468 at 25 °C.
void TrainTest::henryConstant()
{
    QVERIFY(near(std::log10(calc::henryConstant(25)), -1.468, 0.0005));
}

// The pH of a water open to air of 10^-3.42 atm of CO2, from its
// alkalinity alone: the carbonate system's textbook case (Stumm & Morgan,
// Aquatic Chemistry, ch. 4), to three decimals.
void TrainTest::openSystem_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("tds");
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<double>("pH");

    QTest::newRow("no alkalinity") << 25.0 << 0.0 << 0.0 << 5.620;
    QTest::newRow("Alk 10") << 25.0 << 0.0 << 10.0 << 7.538;
    QTest::newRow("Alk 50") << 25.0 << 0.0 << 50.0 << 8.232;
    QTest::newRow("Alk 100") << 25.0 << 0.0 << 100.0 << 8.526;
    QTest::newRow("Alk 200") << 25.0 << 0.0 << 200.0 << 8.815;
    QTest::newRow("Alk 100, TDS 500") << 25.0 << 500.0 << 100.0 << 8.474;
    QTest::newRow("Alk 100 at 10 °C") << 10.0 << 0.0 << 100.0 << 8.445;
    QTest::newRow("Alk 100 at 40 °C") << 40.0 << 0.0 << 100.0 << 8.619;
}

void TrainTest::openSystem()
{
    QFETCH(double, celsius);
    QFETCH(double, tds);
    QFETCH(double, alkalinity);
    QFETCH(double, pH);

    const sm::Conditions conditions = sm::conditionsAt(sm::constantsAt(celsius), tds);
    const double co2 = calc::henryConstant(celsius) * std::pow(10.0, -3.42);
    // From far on either side: the search brackets the root itself.
    for (const double guess : {2.0, 7.0, 12.0, std::nan("")}) {
        const double got
            = calc::openBalancePh(conditions, alkalinityEquivalents(alkalinity), co2, guess);
        QVERIFY2(near(got, pH, 0.0006), qPrintable(QString::number(got, 'g', 17)));
    }
}

// PHREEQC's example 4: pure water at pH 4.5 under 10^-3.5 atm of CO2 holds
// 1.091e-5 mol/kg of carbonate. The alkalinity of that water, worked out
// here from the charge balance, gives back the pH and the carbonate.
void TrainTest::openSystemCarbonate()
{
    const sm::Conditions c = sm::conditionsAt(sm::constantsAt(25), 0);
    const double co2 = calc::henryConstant(25) * std::pow(10.0, -3.5);
    const double h = std::pow(10.0, -4.5);
    const double alkalinity = co2 * (c.k.K1 / h + 2 * c.k.K1 * c.k.K2 / (h * h)) + c.k.Kw / h - h;
    QVERIFY(alkalinity < 0);
    const double pH = calc::openBalancePh(c, alkalinity, co2, 7.0);
    QVERIFY(near(pH, 4.5, 1e-9));
    const double carbonate = co2 * (1 + c.k.K1 / h + c.k.K1 * c.k.K2 / (h * h));
    QVERIFY2(std::abs(carbonate / 1.091e-5 - 1) < 1e-3, qPrintable(QString::number(carbonate)));
}

// Two waters mixed: the sums by volume, the pH solved for them, worked out
// apart from the program to four significant digits.
void TrainTest::blends_data()
{
    QTest::addColumn<Measurements>("first");
    QTest::addColumn<Measurements>("second");
    QTest::addColumn<double>("secondShare");
    QTest::addColumn<Measurements>("blend");

    QTest::newRow("50/50 at 25 °C")
        << Measurements{25, 7.0, 200, 100, 100} << Measurements{25, 9.0, 400, 50, 50} << 0.5
        << Measurements{25, 7.241, 300, 75, 75};
    QTest::newRow("30/70 at 15 and 25 °C")
        << Measurements{15, 7.5, 300, 200, 150} << Measurements{25, 8.5, 100, 40, 50} << 0.7
        << Measurements{22, 7.747, 160, 88, 80};
}

void TrainTest::blends()
{
    QFETCH(Measurements, first);
    QFETCH(Measurements, second);
    QFETCH(double, secondShare);
    QFETCH(Measurements, blend);

    const calc::WaterResult result = train::blend(sample(first), sample(second), secondShare);
    QVERIFY(result.ok());
    const Measurements got = result.water.measurements();
    QVERIFY(near(got.celsius, blend.celsius, 1e-12));
    QVERIFY(near(got.tds, blend.tds, 1e-9));
    QVERIFY(near(got.calcium, blend.calcium, 1e-9));
    QVERIFY(near(got.alkalinity, blend.alkalinity, 1e-9));
    QVERIFY2(near(got.pH, blend.pH, 0.0006), qPrintable(QString::number(got.pH, 'g', 17)));
    if (QByteArray(QTest::currentDataTag()) == "50/50 at 25 °C") {
        // C_T 1.673 mmol/L.
        QVERIFY(near(result.water.contents.carbonate * 1000, 1.673, 0.0006));
    }
}

// Each through the solver, not around it.
void TrainTest::blendProperties()
{
    const Water a = sample({15, 7.5, 300, 200, 150});
    const Water b = sample({25, 8.5, 100, 40, 50});
    // All of one water is that water.
    const calc::WaterResult whole = train::blend(a, b, 0.0);
    QVERIFY(whole.ok());
    QVERIFY(near(whole.water.pH, a.pH, 1e-12));
    // A water blended with itself is itself.
    const calc::WaterResult itself = train::blend(a, a, 0.5);
    QVERIFY(near(itself.water.pH, a.pH, 1e-12));
    QVERIFY(near(itself.water.contents.carbonate, a.contents.carbonate, 1e-18));
    // Symmetric in its two waters.
    const calc::WaterResult ab = train::blend(a, b, 0.3);
    const calc::WaterResult ba = train::blend(b, a, 0.7);
    QVERIFY(near(ab.water.pH, ba.water.pH, 1e-12));
    QVERIFY(near(ab.water.celsius, ba.water.celsius, 1e-12));
}

void TrainTest::airAndCycles()
{
    const Water water = sample({30, 7.2, 500, 200, 150});
    const calc::WaterResult air = calc::inAir(water);
    QVERIFY(air.ok());
    // The air takes CO2 from a water above its pressure: the pH rises.
    QVERIFY(air.water.pH > water.pH);
    // Once in equilibrium, the air changes nothing more.
    const calc::WaterResult again = calc::inAir(air.water);
    QVERIFY(near(again.water.pH, air.water.pH, 1e-12));
    QVERIFY(near(again.water.contents.carbonate, air.water.contents.carbonate, 1e-15));
    // One cycle of concentration is the air alone.
    const calc::WaterResult one = train::concentrated(water, 1);
    QVERIFY(near(one.water.pH, air.water.pH, 1e-12));
    // Four cycles: four times the salts, a higher pH.
    const calc::WaterResult four = train::concentrated(water, 4);
    QVERIFY(four.ok());
    QVERIFY(near(four.water.contents.calcium, 800, 1e-9));
    QVERIFY(near(four.water.contents.tds, 2000, 1e-9));
    QVERIFY(four.water.pH > air.water.pH);
    // Past the calculation's dissolved solids.
    QCOMPARE(train::concentrated(water, 41).refusal, sm::Refusal::DissolvedSolids);
}

void TrainTest::cyclesToTarget_data()
{
    QTest::addColumn<Measurements>("makeUp");
    QTest::addColumn<double>("target");
    // The reason, "%1" standing for the SI at `closestCycles`; empty where
    // the target is reached.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<double>("closestCycles");

    QTest::newRow("a cooling tower to SI 1.5")
        << Measurements{30, 7.2, 300, 80, 60} << 1.5 << QString() << 0.0;
    QTest::newRow("past the target at one cycle")
        << Measurements{30, 7.2, 500, 300, 250} << 0.5
        << u"at 1 cycle SI (SM) is already %1, above the target of +0.5, and more cycles "
           "take it further"_qs
        << 1.0;
    QTest::newRow("not reached by 20 cycles")
        << Measurements{30, 7.2, 100, 5, 5} << 2.5
        << u"no number of cycles up to 20 brings SI (SM) to +2.5: at most %1 at 20 cycles"_qs
        << 20.0;
}

// The scan finds where the reading crosses the target, and the reading
// there is the target; where it cannot, the words say how close it came.
void TrainTest::cyclesToTarget()
{
    QFETCH(Measurements, makeUp);
    QFETCH(double, target);
    QFETCH(QString, reason);
    QFETCH(double, closestCycles);

    const auto si = calc::Reading::SaturationIndex;
    const train::TargetResult result = train::cyclesToTarget(sample(makeUp), si, target);
    if (!reason.isEmpty()) {
        // The closest the scan came, as the water at those cycles has it.
        const double closest
            = calc::dosing::reading(train::concentrated(sample(makeUp), closestCycles).water, si);
        QVERIFY(!result.ok());
        QCOMPARE(QString::fromStdString(train::reasonText(result)),
                 reason.arg(QString::asprintf("%+.2f", closest)));
        return;
    }
    QVERIFY(result.value > 1 && result.value < 20);
    const calc::WaterResult at = train::concentrated(sample(makeUp), result.value);
    const double reached = calc::dosing::reading(at.water, si);
    QVERIFY2(near(reached, target, 1e-7), qPrintable(QString::number(reached, 'g', 17)));
    // The lower end: not past the target.
    QVERIFY(reached <= target);
}

QTEST_GUILESS_MAIN(TrainTest)
#include "tst_train.moc"
