#include <cmath>
#include <map>

#include <QSet>
#include <QTest>

#include "calc/Dosing.h"
#include "calc/IndexCalculator.h"
#include "calc/Water.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"
#include "tests/WaterColumns.h"

using namespace calc;
using namespace calc::dosing;
using namespace Qt::StringLiterals;
using Refusal = standardMethods::Refusal;
using Status = DoseResult::Status;

Q_DECLARE_METATYPE(calc::Reading)
Q_DECLARE_METATYPE(calc::standardMethods::Refusal)
Q_DECLARE_METATYPE(calc::dosing::DoseResult::Status)

// A water as a closed carbonate system, dosed with a chemical or taken to
// another temperature: against published waters, against what any correct
// dosing must do, and its refusals.
class TestTreatment : public QObject
{
    Q_OBJECT

private slots:
    void publishedWaters_data();
    void publishedWaters();
    void workedExample_data();
    void workedExample();
    void doseZeroIsTheSample_data();
    void doseZeroIsTheSample();
    void targetRoundTrip_data();
    void targetRoundTrip();
    void temperatureRoundTrip_data();
    void temperatureRoundTrip();
    void everyBalanceSolved();
    void pHMovesTheRightWay_data();
    void pHMovesTheRightWay();
    void refusals_data();
    void refusals();
    void chemicalTable();
};

namespace {

const Chemical &chemical(const char *name)
{
    const ChemicalLookup lookup = chemicalNamed(name);
    Q_ASSERT(lookup.chemical);
    return *lookup.chemical;
}

Water sample(const Measurements &measurements)
{
    const WaterResult result = sampleWater(measurements);
    Q_ASSERT(result.ok());
    return result.water;
}

// The worked example of the help page: a soft, aggressive water.
constexpr Measurements Aggressive{25, 7.0, 200, 100, 100};

#define FETCH_WATER()                                                                              \
    QFETCH(double, celsius);                                                                       \
    QFETCH(double, pH);                                                                            \
    QFETCH(double, tds);                                                                           \
    QFETCH(double, calcium);                                                                       \
    QFETCH(double, alkalinity);                                                                    \
    const Measurements measured                                                                    \
    {                                                                                              \
        celsius, pH, tds, calcium, alkalinity                                                      \
    }

// Waters from cold and soft to hot and hard, aggressive and scaling, acid
// and alkaline.
void addWaterRows()
{
    addWaterColumns();
    // clang-format off
    QTest::newRow("worked example, aggressive")  << 25.0 << 7.0  << 200.0   << 100.0 << 100.0;
    QTest::newRow("cold soft, very aggressive")  << 5.0  << 6.5  << 40.0    << 10.0  << 8.0;
    QTest::newRow("cold hard, scaling")          << 2.0  << 8.3  << 900.0   << 400.0 << 300.0;
    QTest::newRow("hot cooling water")           << 60.0 << 8.6  << 2500.0  << 600.0 << 250.0;
    QTest::newRow("near boiling")                << 90.0 << 7.9  << 1200.0  << 300.0 << 200.0;
    QTest::newRow("brackish")                    << 20.0 << 7.8  << 15000.0 << 1500.0 << 180.0;
    QTest::newRow("just above the end point")    << 15.0 << 4.6  << 100.0   << 50.0  << 5.0;
    QTest::newRow("high pH, little alkalinity")  << 25.0 << 10.5 << 300.0   << 80.0  << 60.0;
    QTest::newRow("no dissolved solids")         << 25.0 << 6.0  << 0.0     << 50.0  << 10.0;
    // clang-format on
}

bool near(double value, double expected, double within)
{
    return std::abs(value - expected) <= within;
}

QByteArray text(double value)
{
    return QByteArray::number(value, 'g', 17);
}

} // namespace

void TestTreatment::publishedWaters_data()
{
    addWaterColumns();
    QTest::addColumn<double>("evaluationCelsius"); // or NaN: at the sample's
    QTest::addColumn<double>("naohDose");          // mg/L
    QTest::addColumn<double>("expectedPh");
    QTest::addColumn<double>("phWithin");
    QTest::addColumn<double>("expectedSi"); // or NaN: not published
    QTest::addColumn<double>("siWithin");
    QTest::addColumn<double>("expectedAlkalinity"); // or NaN
    QTest::addColumn<double>("alkalinityWithin");

    const double none = std::nan("");
    // DIN 38404-10:1995, table 6, its five waters as aqion quotes them: the
    // pH at the evaluation temperature to 0.02, and the saturation index
    // there to 0.06, as the standard counts ion pairs that five
    // measurements cannot. TDS gives the example's ionic strength.
    // clang-format off
    QTest::newRow("DIN water 1") << 20.0 << 6.90 << 674.0 << 350.3 << 264.0 << 10.0 << 0.0 << 6.98 << 0.02 << -0.15 << 0.06 << none << 0.0;
    QTest::newRow("DIN water 2") << 15.0 << 8.20 << 260.0 << 124.1 << 82.5  << 11.0 << 0.0 << 8.25 << 0.02 << 0.27  << 0.06 << none << 0.0;
    QTest::newRow("DIN water 3") << 20.0 << 7.90 << 211.0 << 122.1 << 120.1 << 5.5  << 0.0 << 8.05 << 0.02 << 0.17  << 0.06 << none << 0.0;
    QTest::newRow("DIN water 4") << 17.0 << 8.40 << 93.0  << 57.0  << 47.3  << 12.0 << 0.0 << 8.47 << 0.02 << 0.01  << 0.06 << none << 0.0;
    QTest::newRow("DIN water 5") << 20.0 << 8.90 << 76.0  << 30.0  << 17.3  << 10.0 << 0.0 << 9.08 << 0.02 << -0.15 << 0.06 << none << 0.0;
    // A water-treatment model's published test, rounded as published: pH
    // 11.4 (these equations give 11.35) and an alkalinity of about 120.
    QTest::newRow("80 mg/L NaOH") << 20.0 << 8.0 << 75.0 << 25.0 << 20.0 << none << 80.0 << 11.4 << 0.1 << none << 0.0 << 120.0 << 0.5;
    // clang-format on
}

void TestTreatment::publishedWaters()
{
    FETCH_WATER();
    QFETCH(double, evaluationCelsius);
    QFETCH(double, naohDose);
    QFETCH(double, expectedPh);
    QFETCH(double, phWithin);
    QFETCH(double, expectedSi);
    QFETCH(double, siWithin);
    QFETCH(double, expectedAlkalinity);
    QFETCH(double, alkalinityWithin);

    const Water water = sample(measured);
    const DoseResult dosed = afterDose(water, chemical("NaOH"), naohDose);
    QVERIFY(dosed.ok());
    const WaterResult result = std::isnan(evaluationCelsius)
                                   ? WaterResult{dosed.water}
                                   : atTemperature(dosed.water, evaluationCelsius);
    QVERIFY(result.ok());
    const Readings readings = readingsOf(result.water);
    QVERIFY2(near(result.water.pH, expectedPh, phWithin), text(result.water.pH));
    if (!std::isnan(expectedSi))
        QVERIFY2(near(readings.standard.saturationIndex, expectedSi, siWithin),
                 text(readings.standard.saturationIndex));
    if (!std::isnan(expectedAlkalinity))
        QVERIFY2(near(readings.measurements.alkalinity, expectedAlkalinity, alkalinityWithin),
                 text(readings.measurements.alkalinity));
}

void TestTreatment::workedExample_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Reading>("quantity");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("expected"); // mg/L, worked apart from the same equations

    // 25 °C, pH 7.0, TDS 200, hardness and alkalinity 100 mg/L as CaCO3:
    // CCPP about -26 mg/L.
    // clang-format off
    QTest::newRow("NaOH to SI (SM) 0")      << u"NaOH"_s          << Reading::SaturationIndex << 0.0 << 12.6;
    QTest::newRow("lime to SI (SM) 0")      << u"hydrated lime"_s << Reading::SaturationIndex << 0.0 << 11.1;
    QTest::newRow("soda ash to SI (SM) 0")  << u"soda ash"_s      << Reading::SaturationIndex << 0.0 << 31.0;
    QTest::newRow("NaOH to CCPP +4")        << u"NaOH"_s          << Reading::Ccpp            << 4.0 << 14.5;
    QTest::newRow("lime to CCPP +4")        << u"hydrated lime"_s << Reading::Ccpp            << 4.0 << 12.8;
    QTest::newRow("soda ash to CCPP +4")    << u"soda ash"_s      << Reading::Ccpp            << 4.0 << 35.8;
    // clang-format on
}

// The doses agree with an independent computation to its rounding.
void TestTreatment::workedExample()
{
    QFETCH(QString, name);
    QFETCH(Reading, quantity);
    QFETCH(double, target);
    QFETCH(double, expected);

    const Water water = sample(Aggressive);
    QVERIFY(near(readingsOf(water).standard.ccpp, -26, 0.5));
    const DoseResult result
        = doseToTarget(water, chemical(name.toUtf8().constData()), quantity, target);
    QVERIFY2(result.ok(), reasonText(result).c_str());
    QVERIFY2(near(result.dose, expected, 0.05), text(result.dose));
}

void TestTreatment::doseZeroIsTheSample_data()
{
    addWaterRows();
}

// No dose, of any chemical, gives the sample's own readings to the bit:
// the classic ones as the main window shows them for the five values, the
// Standard Methods ones as its calculation gives them. A target equal to
// the sample's reading needs no dose.
void TestTreatment::doseZeroIsTheSample()
{
    FETCH_WATER();

    MemoryFieldStore window;
    const double inputs[] = {celsius, pH, tds, calcium, alkalinity};
    for (int i = 0; i < 5; ++i)
        window.setText(samples::InputBoxes[i], runtime::Str(inputs[i]));
    bool classicComputed = true;
    try {
        IndexCalculator::run(window);
    } catch (const runtime::RunTimeError &) {
        classicComputed = false;
    }
    const standardMethods::Result standard
        = standardMethods::calculate(celsius, pH, tds, calcium, alkalinity);
    QVERIFY(standard.ok());

    const Water water = sample(measured);
    for (const Chemical &each : Chemicals) {
        // A dose too small to move the pH, solved for: the sample's pH, so
        // that what a dose adds is what the sample holds. (Its dissolved
        // solids move the activity coefficients of a water without any by
        // about 1e-7.)
        const DoseResult hair = afterDose(water, each, 1e-9);
        QVERIFY(hair.ok());
        QVERIFY2(near(hair.water.pH, pH, 1e-6), text(hair.water.pH));
        const DoseResult result = afterDose(water, each, 0);
        QVERIFY(result.ok());
        QCOMPARE(result.water.pH, pH);
        const Readings readings = readingsOf(result.water);
        QCOMPARE(readings.classic.ok(), classicComputed);
        if (classicComputed) {
            const double classic[]
                = {readings.classic.saturationPh, readings.classic.equilibriumPh,
                   readings.classic.ryznar, readings.classic.langelier, readings.classic.puckorius};
            for (int i = 0; i < 5; ++i)
                QCOMPARE(runtime::Str(classic[i]), window.text(samples::ResultBoxes[i]));
        }
        QCOMPARE(readings.standard.saturationIndex, standard.saturationIndex);
        QCOMPARE(readings.standard.ccpp, standard.ccpp);
        QCOMPARE(readings.standard.equilibriumPh, standard.equilibriumPh);
        QCOMPARE(readings.standard.aggressiveIndex, standard.aggressiveIndex);

        const DoseResult already = doseToTarget(water, each, Reading::Ccpp, standard.ccpp);
        QVERIFY(already.ok());
        QCOMPARE(already.dose, 0.0);
    }
}

void TestTreatment::targetRoundTrip_data()
{
    addWaterRows();
}

// For every chemical and every reading: the reading 5 mg/L of the
// chemical gives is a target the search reaches, at 5 mg/L or below (the
// smallest dose that reaches it), and the water after the dose it finds,
// computed afresh, has that reading to 1e-7. Not the pH of a neutral salt
// (CaCl2), which moves it only through the ionic strength, by too little
// to find a dose from.
void TestTreatment::targetRoundTrip()
{
    FETCH_WATER();
    constexpr double FixedDose = 5.0;

    const Water water = sample(measured);
    int checked = 0;
    for (const Chemical &each : Chemicals) {
        const DoseResult fixed = afterDose(water, each, FixedDose);
        if (!fixed.ok())
            continue; // an acid that uses up a tiny alkalinity
        for (const Reading aim : TargetReadings) {
            const ReadingEntry &quantity = entryOf(aim);
            const QByteArray what = QByteArray(each.formula.data(), qsizetype(each.formula.size()))
                                    + " to " + quantity.phrase.data();
            if (quantity.id == Reading::Ph && each.alkalinity == 0 && each.carbonate == 0)
                continue;
            const double target = reading(fixed.water, quantity.id);
            if (std::isnan(target))
                continue; // the classic calculation refuses TDS 0
            const DoseResult result = doseToTarget(water, each, quantity.id, target);
            QVERIFY2(result.ok(), (what + ": " + reasonText(result).c_str()).constData());
            QVERIFY2(result.dose <= FixedDose * (1 + 1e-9),
                     (what + " " + text(result.dose)).constData());
            const DoseResult again = afterDose(water, each, result.dose);
            QVERIFY(again.ok());
            const double recomputed = reading(again.water, quantity.id);
            QVERIFY2(near(recomputed, target, 1e-7),
                     (what + ": " + text(recomputed) + " for " + text(target)).constData());
            ++checked;
        }
    }
    QVERIFY(checked >= 20);
}

void TestTreatment::temperatureRoundTrip_data()
{
    addWaterRows();
}

// To 60 °C and back gives the sample's pH, and at its own temperature a
// water is itself. Heating a water that keeps its carbonate lowers its pH,
// and where bicarbonate carries the alkalinity it raises its saturation
// index.
void TestTreatment::temperatureRoundTrip()
{
    FETCH_WATER();

    const Water water = sample(measured);
    const WaterResult hot = atTemperature(water, 60);
    if (pH < 5 && celsius < 60) {
        // Heated, it falls below the end point of the alkalinity titration.
        QCOMPARE(hot.refusal, Refusal::BelowEndPoint);
        return;
    }
    QVERIFY(hot.ok());
    const WaterResult back = atTemperature(hot.water, celsius);
    QVERIFY(back.ok());
    QVERIFY2(near(back.water.pH, pH, 1e-9), text(back.water.pH));
    // A hair from its own temperature, through the solver: the same pH.
    const WaterResult own = atTemperature(water, celsius < 45 ? celsius + 1e-9 : celsius - 1e-9);
    QVERIFY(own.ok());
    QVERIFY2(near(own.water.pH, pH, 1e-9), text(own.water.pH));
    if (celsius < 60)
        QVERIFY(hot.water.pH < pH);
    if (celsius < 60 && pH < 9)
        QVERIFY(readingsOf(hot.water).standard.saturationIndex
                > readingsOf(water).standard.saturationIndex);
}

// From a trace to absurd amounts, with a negative alkalinity (more strong
// acid than base) and without any carbonate, at both ends of the
// temperature range and from no dissolved solids to the most, and from any
// first guess: the pH solved is a number at which the charge balance holds
// to the rounding of its largest term.
void TestTreatment::everyBalanceSolved()
{
    int solved = 0;
    for (const double celsius : {0.0, 25.0, 90.0}) {
        for (const double tds : {0.0, 500.0, 20000.0}) {
            const standardMethods::Conditions c
                = standardMethods::conditionsAt(standardMethods::constantsAt(celsius), tds);
            for (const double alkalinity : {-1.0, -1e-3, -1e-9, 0.0, 1e-9, 1e-5, 2e-3, 1.0}) {
                for (const double carbonate : {0.0, 1e-9, 1e-5, 2e-3, 1.0}) {
                    for (const double guess : {std::nan(""), -30.0, 0.0, 7.0, 14.0, 60.0}) {
                        const double pH = balancePh(c, alkalinity, carbonate, guess);
                        const QByteArray water = "T " + text(celsius) + " TDS " + text(tds)
                                                 + " Alk " + text(alkalinity) + " C_T "
                                                 + text(carbonate) + " from " + text(guess)
                                                 + ": pH " + text(pH);
                        QVERIFY2(std::isfinite(pH), water.constData());
                        const double h = std::pow(10.0, c.pfm - pH);
                        const double d = h * h + c.k.K1 * h + c.k.K1 * c.k.K2;
                        const double bound = carbonate * (c.k.K1 * h + 2 * c.k.K1 * c.k.K2) / d;
                        const double oh = c.k.Kw / h;
                        const double excess = bound + oh - h - alkalinity;
                        const double largest = std::max({bound, oh, h, std::abs(alkalinity)});
                        QVERIFY2(std::abs(excess) <= 1e-12 * largest,
                                 (water + " leaves " + text(excess)).constData());
                        ++solved;
                    }
                }
            }
        }
    }
    QCOMPARE(solved, 3 * 3 * 8 * 5 * 6);
}

void TestTreatment::pHMovesTheRightWay_data()
{
    addWaterRows();
}

// Bases raise the pH, acids lower it, carbon dioxide never raises it and
// sodium bicarbonate moves it towards the pH of its own solution, about
// 8.3, at every dose from a trace to far more than any plant gives. Not
// in a water without dissolved solids: there the first trace of a salt
// moves the activity coefficients off 1 by more than it moves the pH.
// Hypochlorite, a weak base, raises it below a unit above its pKa; further
// up it takes up next to no protons, and its salt's ionic strength moves
// the pH more. A neutral salt (CaCl2) moves it through the ionic strength
// alone.
void TestTreatment::pHMovesTheRightWay()
{
    FETCH_WATER();
    if (tds == 0)
        QSKIP("no dissolved solids");

    const Water water = sample(measured);
    for (const Chemical &each : Chemicals) {
        double before = pH;
        for (const double dose : {0.001, 0.1, 1.0, 10.0, 100.0, 1000.0}) {
            const DoseResult result = afterDose(water, each, dose);
            if (!result.ok())
                break; // the acid has used up the alkalinity
            const double after = result.water.pH;
            const QByteArray what = QByteArray(each.formula.data(), qsizetype(each.formula.size()))
                                    + " " + text(dose) + " mg/L: " + text(after);
            if (each.hypochlorite > 0 && each.alkalinity > 0) { // NaOCl
                if (before < hypochlorousPka(celsius) + 1)
                    QVERIFY2(after > before, what.constData());
            } else if (each.alkalinity > each.carbonate) // NaOH, Ca(OH)2, Na2CO3
                QVERIFY2(after > before, what.constData());
            else if (each.alkalinity < each.carbonate || each.alkalinity < 0) // CO2, acids
                QVERIFY2(after < before, what.constData());
            else if (each.alkalinity == 0 && each.carbonate == 0) // CaCl2
                ;
            else if (std::abs(before - 8.3) > 0.5) // NaHCO3, towards its own solution's pH
                QVERIFY2((after > before) == (before < 8.3), what.constData());
            before = after;
        }
    }
}

void TestTreatment::refusals_data()
{
    addWaterColumns();
    QTest::addColumn<QString>("name");     // the chemical, or empty for a temperature
    QTest::addColumn<QString>("quantity"); // empty for a fixed dose
    QTest::addColumn<double>("value");     // the dose, the target or the temperature
    QTest::addColumn<Status>("status");
    QTest::addColumn<QStringList>("words"); // each in the reason

    auto row = [](const char *title, const Measurements &m, const char *name, const char *quantity,
                  double value, Status status, QStringList words) {
        QTest::newRow(title) << m.celsius << m.pH << m.tds << m.calcium << m.alkalinity
                             << QString::fromUtf8(name) << QString::fromUtf8(quantity) << value
                             << status << words;
    };
    // Another temperature refused: the reason of the water.
    auto temperature
        = [&row](const char *title, const Measurements &m, double celsius, QStringList words) {
              row(title, m, "", "", celsius, Status::Refused, words);
          };
    const Measurements scaling{25, 8.5, 500, 300, 250};
    const double nan = std::nan("");
    // clang-format off
    row("CO2 cannot raise the pH",   Aggressive, "CO2",    "pH",   8,      Status::Unreachable, {u"CO2 lowers the pH, which is already 7, below the target of 8"_s});
    row("NaOH above the CCPP",       scaling,    "NaOH",   "CCPP", 4,      Status::Unreachable, {u"NaOH raises the CCPP, which is already +"_s, u"above the target of +4 mg/L"_s});
    row("NaHCO3 not far enough",     Aggressive, "NaHCO3", "pH",   8,      Status::Unreachable, {u"no dose of NaHCO3 up to 2000 mg/L brings the pH to 8: at most 7.9"_s});
    row("NaOH peaks below the target", Aggressive, "NaOH", "CCPP", 400,    Status::Unreachable, {u"brings the CCPP to +400 mg/L: at most +"_s});
    row("acid past the alkalinity",  Aggressive, "H2SO4",  "pH",   4,      Status::Unreachable, {u"the alkalinity is not above 0"_s, u"at the least 4.9"_s});
    row("CO2 down to the end point", {25, 6.0, 100, 50, 6}, "CO2", "pH", 4, Status::Unreachable, {u"the pH is below 4.5"_s, u"no M-alkalinity"_s, u"at the least 4.5"_s});
    row("alkalinity gone at the first dose", {25, 6.0, 100, 50, 0.001}, "H2SO4", "pH", 4, Status::Unreachable, {u"at 0.01 mg/L, the alkalinity is not above 0; at the least 6 at 0 mg/L"_s});
    row("acid dose too large",       Aggressive, "HCl",    "",     500,    Status::Refused,     {u"after 500 mg/L of HCl, the alkalinity is not above 0"_s});
    row("dose beyond 20000 mg/L",    {25, 7.5, 19950, 200, 150}, "NaOH", "", 100, Status::Refused, {u"dissolved solids are outside 0 to 20000 mg/L"_s});
    row("negative dose",             Aggressive, "NaOH",   "",     -1,     Status::NotANumber,  {u"0 or more"_s});
    row("dose not a number",         Aggressive, "NaOH",   "",     nan,    Status::NotANumber,  {u"mg/L"_s});
    row("target not a number",       Aggressive, "NaOH",   "SI",   nan,    Status::NotANumber,  {u"SI (SM) is not a number"_s});
    temperature("above 90 °C",       Aggressive, 90.5, {u"outside 0 to 90 degrees Celsius"_s});
    temperature("below 0 °C",        Aggressive, -1,   {u"outside 0 to 90 degrees Celsius"_s});
    temperature("temperature not a number", Aggressive, nan, {u"temperature"_s});
    temperature("heated below the end point", {15, 4.6, 100, 50, 5}, 60, {u"the pH is below 4.5"_s});
    // clang-format on
}

// A dose that cannot be given says why in words, and a target out of
// reach says how close the chemical came: the reading the scan came
// closest with, on the near side of the target, at a dose that gives it.
void TestTreatment::refusals()
{
    FETCH_WATER();
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(double, value);
    QFETCH(Status, status);
    QFETCH(QStringList, words);

    const Water water = sample(measured);
    if (name.isEmpty()) {
        const WaterResult result = atTemperature(water, value);
        QVERIFY(!result.ok());
        const QString reason = QString::fromUtf8(refusalWords(result.refusal));
        for (const QString &word : words)
            QVERIFY2(reason.contains(word), qPrintable(reason));
        return;
    }
    const Chemical &dosed = chemical(name.toUtf8().constData());
    const std::optional<Reading> aimed = targetNamed(quantity.toStdString());
    QCOMPARE(aimed.has_value(), !quantity.isEmpty());
    const DoseResult result
        = aimed ? doseToTarget(water, dosed, *aimed, value) : afterDose(water, dosed, value);
    QCOMPARE(result.status, status);
    const QString reason = QString::fromStdString(reasonText(result));
    for (const QString &word : words)
        QVERIFY2(reason.contains(word), qPrintable(reason));
    if (status != Status::Unreachable)
        return;
    // The closest is on the sample's side of the target, and is what its
    // dose gives.
    QCOMPARE(result.closestReading > value, result.startReading > value);
    const DoseResult closest = afterDose(water, dosed, result.closestDose);
    QVERIFY(closest.ok());
    QCOMPARE(reading(closest.water, *aimed), result.closestReading);
}

// The table of chemicals: each molar mass is its formula's (to 0.01 g/mol,
// or 1e-4 of it for the heavy coagulants, the spread of atomic weights
// between editions; NaOCl's is chlorine's, as it is dosed as Cl2), each
// name reads as one chemical only, and names that mean two chemicals, or
// one dosed as another, are refused with both named.
void TestTreatment::chemicalTable()
{
    // clang-format off
    const std::map<QString, double> formulaMasses = {
        {u"NaOH"_s,    22.990 + 15.999 + 1.008},
        {u"Ca(OH)2"_s, 40.078 + 2 * (15.999 + 1.008)},
        {u"Na2CO3"_s,  2 * 22.990 + 12.011 + 3 * 15.999},
        {u"NaHCO3"_s,  22.990 + 1.008 + 12.011 + 3 * 15.999},
        {u"CO2"_s,     12.011 + 2 * 15.999},
        {u"H2SO4"_s,   2 * 1.008 + 32.06 + 4 * 15.999},
        {u"HCl"_s,     1.008 + 35.45},
        {u"Al2(SO4)3.14H2O"_s, 2 * 26.982 + 3 * (32.06 + 4 * 15.999) + 14 * (2 * 1.008 + 15.999)},
        {u"Al2(SO4)3.18H2O"_s, 2 * 26.982 + 3 * (32.06 + 4 * 15.999) + 18 * (2 * 1.008 + 15.999)},
        {u"FeCl3"_s,     55.845 + 3 * 35.45},
        {u"Fe2(SO4)3"_s, 2 * 55.845 + 3 * (32.06 + 4 * 15.999)},
        {u"CaCl2"_s,     40.078 + 2 * 35.45},
        {u"NaOCl"_s,     2 * 35.45},
        {u"Cl2"_s,       2 * 35.45},
    };
    // clang-format on
    QCOMPARE(Chemicals.size(), formulaMasses.size());
    QSet<QString> names;
    for (const Chemical &each : Chemicals) {
        const QString formula = QString::fromUtf8(each.formula.data(), each.formula.size());
        const double mass = formulaMasses.at(formula);
        QVERIFY2(near(each.gramsPerMole, mass, std::max(0.01, 1e-4 * mass)), qPrintable(formula));
        QStringList all{formula, QString::fromUtf8(each.name.data(), each.name.size())};
        for (const std::string_view other : each.otherNames) {
            if (!other.empty())
                all << QString::fromUtf8(other.data(), other.size());
        }
        for (const QString &name : all) {
            QVERIFY2(!names.contains(name.toLower()), qPrintable(name));
            names << name.toLower();
            QCOMPARE(chemicalNamed(name.toStdString()).chemical, &each);
            QCOMPARE(chemicalNamed(name.toUpper().replace(u' ', u'_').toStdString()).chemical,
                     &each);
        }
    }
    QCOMPARE(chemicalNamed("  Soda-Ash ").chemical, &chemical("Na2CO3"));

    struct Refused
    {
        const char *name;
        QStringList words;
    };
    const Refused refused[] = {
        {"lime", {u"quicklime, CaO"_s, u"hydrated lime, Ca(OH)2"_s}},
        {"Lime", {u"quicklime"_s, u"hydrated lime"_s}},
        {"soda", {u"soda ash, Na2CO3"_s, u"caustic soda, NaOH"_s}},
        {"CaO", {u"Ca(OH)2"_s, u"1.32"_s}},
        {"Quicklime", {u"quicklime, CaO, is dosed as"_s}},
        {"bleach", {u"\"bleach\""_s, u"NaOH (caustic soda)"_s, u"HCl (hydrochloric acid)"_s}},
        {"", {u"no chemical"_s}},
    };
    for (const Refused &each : refused) {
        const ChemicalLookup lookup = chemicalNamed(each.name);
        QVERIFY2(!lookup.chemical, each.name);
        for (const QString &word : each.words)
            QVERIFY2(QString::fromStdString(lookup.refusal).contains(word), lookup.refusal.c_str());
    }
    // The lime a plant slakes on site is 1.32 times lighter than what it
    // slakes to.
    QVERIFY(near(chemical("Ca(OH)2").gramsPerMole / (40.078 + 15.999), 1.32, 0.005));
}

QTEST_GUILESS_MAIN(TestTreatment)
#include "tst_treatment.moc"
