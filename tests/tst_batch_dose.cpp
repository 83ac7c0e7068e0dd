/*
 * Runs corvane-batch on one-row CSV inputs and checks its headings, its values, its error column
 * and its exit status. runBatch and rowOf build each run. expected() is the oracle: it works out
 * the same dose and temperature groups directly through calc, as text. The value checks compare
 * the program's row from ClassicEnd onward with that oracle, string for string. Exit status 0
 * means success, 1 means a row carries an error, and 2 is a usage refusal with nothing on standard
 * output.
 */
#include <optional>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include "calc/Dosing.h"
#include "calc/Water.h"
#include "runtime/NumberText.h"
#include "tests/RunBatch.h"

// corvane-batch --dose, --target and --at-temperature as a user runs them:
// the headings and their order, the values against calc's dosing and
// temperature calculations, the refusals in the error column, and the
// options it refuses.

using namespace Qt::StringLiterals;

namespace {

// Every run gets -q in front of the test's own arguments, so each test passes only the options it
// is about.
Ran runBatch(const QStringList &arguments, const QByteArray &input)
{
    return runProgram(QStringList{u"-q"_s} + arguments, input);
}

// The output's first five headings repeat these inputs, which is why the heading checks start at
// column 5; the °C unit makes the first column Celsius, unlike convertedInput's °F.
const QByteArray Header = "T (°C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)\n";
// With --standard-methods five more columns follow the classic ones, so the dose group then starts
// at ClassicEnd + 5 = 15 rather than 10.
constexpr qsizetype ClassicEnd = 10; // the five inputs and the five classic results
// Matches the nine headings of the dose lambda in headings_data: the dose itself and eight
// readings after it.
constexpr qsizetype DoseColumns = 9;
// Matches the five headings of the at lambda: pH, Langelier, Ryznar, SI (SM) and CCPP at one
// temperature.
constexpr qsizetype TemperatureColumns = 5;

// The checks compare exact strings, so every oracle number goes through runtime::StrText instead
// of being compared numerically with a tolerance.
QString text(double value)
{
    return runtime::StrText(value).toString();
}

// The oracle: what calc gives for the sample, the dose and the
// temperatures, as the columns of the dose group and then of each
// temperature group; the error's reason where calc refuses.
struct Expected
{
    QStringList values;
    QString reason;
};

// Returns eight texts for the dose group (the measurements after the dose, then four indices) and
// five for a temperature group. The order must follow the headings' order, or a column check fails
// even when the numbers agree.
QStringList readingTexts(const calc::Readings &r, bool afterDose)
{
    if (afterDose)
        return {text(r.measurements.pH),          text(r.measurements.tds),
                text(r.measurements.calcium),     text(r.measurements.alkalinity),
                text(r.classic.langelier),        text(r.classic.ryznar),
                text(r.standard.saturationIndex), text(r.standard.ccpp)};
    return {text(r.measurements.pH), text(r.classic.langelier), text(r.classic.ryznar),
            text(r.standard.saturationIndex), text(r.standard.ccpp)};
}

// A set mg means a fixed dose of that many mg/L; an empty mg means a dose found so that quantity
// reaches target. The chemical is a name given to calc's chemicalNamed.
struct DoseAsked
{
    const char *chemical = nullptr;
    std::optional<double> mg;
    calc::Reading quantity = calc::Reading::Ph;
    double target = 0;
};

// Starts from the sample's water. If a dose is asked, it appends the dose and the eight readings
// after it, then one five-column group per temperature, all worked from the dosed water. If calc
// refuses the dose, only the reason is set, prefixed "Dose: ", and values stay empty.
Expected expected(const calc::Measurements &m, const std::optional<DoseAsked> &asked,
                  const QList<double> &temperatures)
{
    Expected result;
    const calc::WaterResult sample = calc::sampleWater(m);
    calc::Water water = sample.water;
    if (asked) {
        // The result's chemical is dereferenced unchecked, so every name the tests pass here must
        // be one chemicalNamed resolves.
        const calc::dosing::Chemical &chemical
            = *calc::dosing::chemicalNamed(asked->chemical).chemical;
        const calc::dosing::DoseResult dose
            = asked->mg ? calc::dosing::afterDose(sample.water, chemical, *asked->mg)
                        : calc::dosing::doseToTarget(sample.water, chemical, asked->quantity,
                                                     asked->target);
        // On refusal there are no values at all, not even the temperature groups, since there is
        // no water after the dose to heat or cool.
        if (!dose.ok()) {
            result.reason = u"Dose: "_s + QString::fromStdString(calc::dosing::reasonText(dose));
            return result;
        }
        result.values << text(dose.dose) << readingTexts(calc::readingsOf(dose.water), true);
        // Later temperature groups use the dosed water, so the temperatures apply after the dose,
        // as the program's column order suggests.
        water = dose.water;
    }
    for (const double celsius : temperatures)
        result.values << readingTexts(calc::readingsOf(calc::atTemperature(water, celsius).water),
                                      false);
    return result;
}

// Gives the five inputs in Header's order, joined by commas and ending in a newline, ready to
// append to Header.
QByteArray rowOf(const calc::Measurements &m)
{
    return QStringList{text(m.celsius), text(m.pH), text(m.tds), text(m.calcium),
                       text(m.alkalinity)}
               .join(u',')
               .toUtf8()
           + '\n';
}

// Worked is the same water as workedExample's literal row "25,7.0,200,100,100".
const calc::Measurements Worked{25, 7.0, 200, 100, 100};
const calc::Measurements Hard{25, 7.5, 500, 200, 150};
const calc::Measurements Cold{8, 7.8, 120, 40, 35};

} // namespace

// Each slot is a QTest case; a slot with a _data partner runs once per row added there.
class BatchDoseTest : public QObject
{
    Q_OBJECT

private slots:
    void headings_data();
    void headings();
    void values_data();
    void values();
    void workedExample();
    void zeroDoseIsTheSample();
    void refusals_data();
    void refusals();
    void decimalComma();
    void convertedInput();
    void usageErrors_data();
    void usageErrors();
    void labHeadingLikeATemperatureColumn();
};

void BatchDoseTest::headings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("headings");

    const QStringList classic{u"pHs"_s, u"pHeq"_s, u"Ryznar"_s, u"Langelier"_s, u"Puckorius"_s};
    const QStringList standard{u"AI"_s, u"pHs (SM)"_s, u"SI (SM)"_s, u"CCPP (mg/L CaCO3)"_s,
                               u"pHeq (SM)"_s};
    auto dose = [](const QString &formula) {
        return QStringList{u"Dose "_s + formula + u" (mg/L)"_s,
                           u"pH after"_s,
                           u"TDS after (mg/L)"_s,
                           u"Ca.H after (mg/L CaCO3)"_s,
                           u"M.Alk. after (mg/L CaCO3)"_s,
                           u"Langelier after"_s,
                           u"Ryznar after"_s,
                           u"SI (SM) after"_s,
                           u"CCPP after (mg/L CaCO3)"_s};
    };
    auto at = [](const QString &t) {
        return QStringList{u"pH at "_s + t + u" °C"_s, u"Langelier at "_s + t + u" °C"_s,
                           u"Ryznar at "_s + t + u" °C"_s, u"SI (SM) at "_s + t + u" °C"_s,
                           u"CCPP at "_s + t + u" °C (mg/L CaCO3)"_s};
    };
    const QStringList error{u"error"_s};

    // Without any of these options only the classic results and the error column follow the
    // inputs.
    QTest::newRow("none") << QStringList{} << classic + error;
    QTest::newRow("fixed dose") << QStringList{u"--dose"_s, u"NaOH=5"_s}
                                << classic + dose(u"NaOH"_s) + error;
    // The chemical may be named in words: "Soda Ash" yields a heading with the formula Na2CO3.
    QTest::newRow("chemical by its name")
        << QStringList{u"--dose"_s, u"Soda Ash"_s, u"--target"_s, u"LSI=0.5"_s}
        << classic + dose(u"Na2CO3"_s) + error;
    // Temperatures keep the order and the text they were given in, so "12.5" stays "12.5" in its
    // heading.
    QTest::newRow("temperatures in a list, as given")
        << QStringList{u"--at-temperature"_s, u"60, 12.5"_s}
        << classic + at(u"60"_s) + at(u"12.5"_s) + error;
    // However the options are interleaved, the groups come out as classic, Standard Methods, dose,
    // then temperatures in the order given (80 before 5), with error last.
    QTest::newRow("everything, in order")
        << QStringList{u"--at-temperature"_s,
                       u"80"_s,
                       u"--dose"_s,
                       u"Ca(OH)2"_s,
                       u"--target"_s,
                       u"pH=8.3"_s,
                       u"--standard-methods"_s,
                       u"--at-temperature"_s,
                       u"5"_s}
        << classic + standard + dose(u"Ca(OH)2"_s) + at(u"80"_s) + at(u"5"_s) + error;
}

// One data row of Hard; the second check makes every data row as wide as its heading row, so no
// group is written short.
void BatchDoseTest::headings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, headings);
    const Ran ran = runBatch(arguments, Header + rowOf(Hard));
    QCOMPARE(ran.status, 0);
    const QList<QStringList> rows = csvTable(ran.out);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].mid(5), headings);
    QCOMPARE(rows[1].size(), rows[0].size());
}

// Each row pairs the command line with the DoseAsked that the oracle should compute. The program
// may receive a name such as "hydrated lime" while the oracle is given the formula Ca(OH)2.
void BatchDoseTest::values_data()
{
    using Quantity = calc::Reading;
    QTest::addColumn<calc::Measurements>("sample");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<DoseAsked>>("dose");
    QTest::addColumn<QList<double>>("temperatures");

    auto fixed = [](const char *chemical, double mg) {
        return std::optional<DoseAsked>(DoseAsked{chemical, mg});
    };
    auto toTarget = [](const char *chemical, Quantity quantity, double target) {
        return std::optional<DoseAsked>(DoseAsked{chemical, std::nullopt, quantity, target});
    };
    QTest::newRow("NaOH to SI 0, then 60 °C")
        << Worked << QStringList{u"--dose"_s,           u"NaOH"_s, u"--target"_s, u"SI=0"_s,
                                 u"--at-temperature"_s, u"60"_s}
        << toTarget("NaOH", Quantity::SaturationIndex, 0) << QList<double>{60};
    QTest::newRow("Na2CO3 20 mg/L, then 5 and 80 °C")
        << Hard << QStringList{u"--dose"_s, u"Na2CO3=20"_s, u"--at-temperature"_s, u"5,80"_s}
        << fixed("Na2CO3", 20) << QList<double>{5, 80};
    QTest::newRow("lime to pH 8.3")
        << Cold << QStringList{u"--dose"_s, u"hydrated lime"_s, u"--target"_s, u"pH=8.3"_s}
        << toTarget("Ca(OH)2", Quantity::Ph, 8.3) << QList<double>{};
    QTest::newRow("NaOH to a Langelier index of 0")
        << Worked << QStringList{u"--dose"_s, u"NaOH"_s, u"--target"_s, u"Langelier=0"_s}
        << toTarget("NaOH", Quantity::Langelier, 0) << QList<double>{};
    QTest::newRow("CO2 to a CCPP of -2")
        << Hard << QStringList{u"--dose"_s, u"CO2"_s, u"--target"_s, u"CCPP=-2"_s}
        << toTarget("CO2", Quantity::Ccpp, -2) << QList<double>{};
    QTest::newRow("the sample at 12.5 °C, no dose")
        << Cold << QStringList{u"--at-temperature"_s, u"12.5"_s} << std::optional<DoseAsked>()
        << QList<double>{12.5};
}

// With no --standard-methods in these rows, the dose group starts right at ClassicEnd, and a row
// without a dose starts its temperature groups there.
void BatchDoseTest::values()
{
    QFETCH(calc::Measurements, sample);
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<DoseAsked>, dose);
    QFETCH(QList<double>, temperatures);
    const Expected want = expected(sample, dose, temperatures);
    // Guards the oracle itself: a calc refusal here would make the column comparison meaningless.
    QVERIFY(want.reason.isEmpty());

    const Ran ran = runBatch(arguments, Header + rowOf(sample));
    QCOMPARE(ran.status, 0);
    const QList<QStringList> rows = csvTable(ran.out);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].mid(ClassicEnd, want.values.size()), want.values);
    QCOMPARE(rows[1].last(), QString());
}

// Row width: 10 + 9 dose columns + error = 20. Offset 7 into the dose group is SI (SM) after: dose
// 10, pH 11, TDS 12, Ca 13, Alk 14, Langelier 15, Ryznar 16, SI 17.
void BatchDoseTest::workedExample()
{
    // The help page's example: NaOH to SI (SM) = 0 takes about 12.638 mg/L.
    const Ran ran = runBatch({u"--dose"_s, u"NaOH"_s, u"--target"_s, u"SI=0"_s},
                             Header + "25,7.0,200,100,100\n");
    QCOMPARE(ran.status, 0);
    const QStringList row = csvTable(ran.out).value(1);
    QCOMPARE(row.size(), ClassicEnd + DoseColumns + 1);
    QCOMPARE(QString::number(row[ClassicEnd].toDouble(), 'f', 3), u"12.638"_s);
    QVERIFY(std::abs(row[ClassicEnd + 7].toDouble()) < 1e-9); // SI (SM) after
}

// Expected after-readings against the row's own columns: classic Langelier is row[8] and Ryznar
// row[7] (after pHs 5, pHeq 6), and Standard Methods SI is row[12] and CCPP row[13] (after AI 10,
// pHs (SM) 11).
void BatchDoseTest::zeroDoseIsTheSample()
{
    // No dose: the sample's own readings, its inputs and its classic
    // results as the row gives them, and its Standard Methods ones.
    const Ran ran = runBatch({u"--dose"_s, u"NaOH=0"_s, u"--standard-methods"_s},
                             Header + "25,7.5,500,200,150\n");
    QCOMPARE(ran.status, 0);
    const QStringList row = csvTable(ran.out).value(1);
    // 10 classic columns plus 5 Standard Methods ones, since this run passes --standard-methods.
    const qsizetype after = ClassicEnd + 5;
    QCOMPARE(row.mid(after, DoseColumns),
             (QStringList{u"0"_s, u"7.5"_s, u"500"_s, u"200"_s, u"150"_s, row[8], row[7], row[12],
                          row[13]}));
}

// Rows with a DoseAsked leave the reason empty for refusals() to take from the oracle. The 95 °C
// row has no dose to work out, so it states its reason literally.
void BatchDoseTest::refusals_data()
{
    using Quantity = calc::Reading;
    QTest::addColumn<calc::Measurements>("sample");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<DoseAsked>>("dose");
    QTest::addColumn<QString>("reason");

    const std::optional<DoseAsked> none;
    QTest::newRow("NaOH cannot reach pH 13")
        << Worked << QStringList{u"--dose"_s, u"NaOH"_s, u"--target"_s, u"pH=13"_s}
        << std::optional<DoseAsked>(DoseAsked{"NaOH", std::nullopt, Quantity::Ph, 13}) << QString();
    QTest::newRow("CO2 cannot raise the pH")
        << Worked << QStringList{u"--dose"_s, u"CO2"_s, u"--target"_s, u"pH=8"_s}
        << std::optional<DoseAsked>(DoseAsked{"CO2", std::nullopt, Quantity::Ph, 8}) << QString();
    QTest::newRow("below pH 4.5 after acid")
        << Worked << QStringList{u"--dose"_s, u"H2SO4=97.9"_s}
        << std::optional<DoseAsked>(DoseAsked{"H2SO4", 97.9}) << QString();
    QTest::newRow("sample outside Standard Methods")
        << calc::Measurements{95, 7.5, 500, 200, 150} << QStringList{u"--dose"_s, u"NaOH=5"_s}
        << none << u"Standard Methods: the temperature is outside 0 to 90 degrees Celsius"_s;
}

// Every run adds --standard-methods and one temperature of 40 °C. Row width is then 15 + 9 + 5 + 1
// = 30, and status 1 marks a refused row rather than a usage error.
void BatchDoseTest::refusals()
{
    QFETCH(calc::Measurements, sample);
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<DoseAsked>, dose);
    QFETCH(QString, reason);
    if (dose) {
        reason = expected(sample, dose, {}).reason;
        QVERIFY(!reason.isEmpty());
        // The temperature's columns are empty for want of the water after
        // the dose, and the error says so too.
        reason += u"; At 40 °C: not computed, as there is no water after the dose"_s;
    }
    // Only the refused columns (the dose and the temperature after it) are
    // empty; the reason is given once, though the Standard Methods columns
    // may have the same.
    const Ran ran
        = runBatch(arguments + QStringList{u"--standard-methods"_s, u"--at-temperature"_s, u"40"_s},
                   Header + rowOf(sample));
    // A refused row is not a usage error: the row is still written and only its status becomes 1.
    QCOMPARE(ran.status, 1);
    const QStringList row = csvTable(ran.out).value(1);
    const qsizetype doseAt = ClassicEnd + 5;
    QCOMPARE(row.size(), doseAt + DoseColumns + TemperatureColumns + 1);
    // Column 9 is Puckorius, the last classic result.
    QVERIFY(!row[ClassicEnd - 1].isEmpty()); // the classic results stay
    const bool standardGiven = calc::sampleWater(sample).ok();
    // Column 14 is pHeq (SM), the last Standard Methods column. It is filled only when calc
    // accepts the sample, so it is empty for the 95 °C sample.
    QCOMPARE(!row[doseAt - 1].isEmpty(), standardGiven);
    QCOMPARE(row.mid(doseAt, DoseColumns + TemperatureColumns),
             QStringList(DoseColumns + TemperatureColumns, QString()));
    QCOMPARE(row.last(), reason);
}

// Index ClassicEnd + DoseColumns = 19 is the first temperature heading, as there is no Standard
// Methods group. The input row is Cold written with a comma decimal.
void BatchDoseTest::decimalComma()
{
    // The results with a decimal comma, the heading's temperature with a
    // point as it was given, the separator a semicolon.
    const Ran ran = runBatch(
        {u"--decimal-comma"_s, u"--dose"_s, u"NaHCO3=12.5"_s, u"--at-temperature"_s, u"37.5"_s},
        "T (°C);pH;TDS (mg/L);Ca.H (mg/L CaCO3);Alk (mg/L CaCO3)\n"
        "8;7,8;120;40;35\n");
    QCOMPARE(ran.status, 0);
    const QList<QStringList> rows = csvTable(ran.out, ';');
    QCOMPARE(rows[0][ClassicEnd + DoseColumns], u"pH at 37.5 °C"_s);
    QStringList want
        = expected(Cold, DoseAsked{"NaHCO3", 12.5}, {37.5}).values.replaceInStrings(u"."_s, u","_s);
    QCOMPARE(rows[1].mid(ClassicEnd, want.size()), want);
}

// The oracle is given Worked at 25 °C, so a matching row shows the °F heading converted 77 to 25
// before any dose was worked out.
void BatchDoseTest::convertedInput()
{
    // 77 °F is 25 °C: the dose and the readings are those of the sample in
    // the window's units.
    const QStringList arguments{u"--dose"_s,           u"NaOH"_s, u"--target"_s, u"CCPP=4"_s,
                                u"--at-temperature"_s, u"50"_s};
    const Ran ran = runBatch(
        arguments, "T (°F),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)\n77,7.0,200,100,100\n");
    QCOMPARE(ran.status, 0);
    const Expected want
        = expected(Worked, DoseAsked{"NaOH", std::nullopt, calc::Reading::Ccpp, 4}, {50});
    QCOMPARE(csvTable(ran.out).value(1).mid(ClassicEnd, want.values.size()), want.values);
}

// Each message is a substring looked for in standard error. For lime and soda it is calc's own
// refusal text, so the test follows calc's wording.
void BatchDoseTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("lime") << QStringList{u"--dose"_s, u"lime=10"_s}
                          << QString::fromStdString(calc::dosing::chemicalNamed("lime").refusal);
    QTest::newRow("soda") << QStringList{u"--dose"_s, u"soda"_s, u"--target"_s, u"SI=0"_s}
                          << QString::fromStdString(calc::dosing::chemicalNamed("soda").refusal);
    QTest::newRow("unknown chemical")
        << QStringList{u"--dose"_s, u"bleach=1"_s} << u"no chemical is named \"bleach\""_s;
    QTest::newRow("no dose and no target")
        << QStringList{u"--dose"_s, u"NaOH"_s} << u"--dose NaOH needs a dose"_s;
    QTest::newRow("target without dose")
        << QStringList{u"--target"_s, u"SI=0"_s} << u"--target needs --dose"_s;
    QTest::newRow("dose and target")
        << QStringList{u"--dose"_s, u"NaOH=3"_s, u"--target"_s, u"SI=0"_s} << u"fixes the dose"_s;
    QTest::newRow("negative dose") << QStringList{u"--dose"_s, u"NaOH=-1"_s} << u"0 or more"_s;
    QTest::newRow("decimal comma in a dose")
        << QStringList{u"--decimal-comma"_s, u"--dose"_s, u"NaOH=1,5"_s} << u"0 or more"_s;
    QTest::newRow("unknown quantity")
        << QStringList{u"--dose"_s, u"NaOH"_s, u"--target"_s, u"Ryznar=6"_s}
        << u"not \"Ryznar=6\""_s;
    QTest::newRow("target without value")
        << QStringList{u"--dose"_s, u"NaOH"_s, u"--target"_s, u"pH"_s} << u"not \"pH\""_s;
    QTest::newRow("above 90 °C") << QStringList{u"--at-temperature"_s, u"20,90.5"_s}
                                 << u"not \"90.5\""_s;
    QTest::newRow("below 0 °C") << QStringList{u"--at-temperature"_s, u"-1"_s} << u"not \"-1\""_s;
    QTest::newRow("not a number") << QStringList{u"--at-temperature"_s, u"warm"_s}
                                  << u"not \"warm\""_s;
    QTest::newRow("twice") << QStringList{u"--at-temperature"_s, u"60"_s, u"--at-temperature"_s,
                                          u"60.0"_s}
                           << u"60.0 °C twice"_s;
}

// Status 2 with empty standard output: usage errors stop the run before any row is written.
void BatchDoseTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Ran ran = runBatch(arguments, Header + rowOf(Hard));
    QCOMPARE(ran.status, 2);
    QVERIFY(ran.out.isEmpty());
    QVERIFY2(QString::fromUtf8(ran.err).contains(message), ran.err.constData());
}

// Column 8 is the classic Langelier index and column ClassicEnd the pH at 25 °C. Because 25 °C is
// the sample's own temperature, that pH equals the 7.5 read from the "pH at 25 °C" column.
void BatchDoseTest::labHeadingLikeATemperatureColumn()
{
    // A pH measured at a stated temperature is the lab's own column, read
    // as the pH although --at-temperature writes headings of its shape.
    const Ran ran = runBatch({u"--at-temperature"_s, u"25"_s},
                             "T (°C),pH at 25 °C,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)\n"
                             "25,7.5,500,200,150\n");
    QCOMPARE(ran.status, 0);
    const QStringList row = csvTable(ran.out).value(1);
    QCOMPARE(row.value(8), u"0.0189416389665302"_s); // the worked example's Langelier index
    QCOMPARE(row.value(ClassicEnd), u"7.5"_s);       // the same water at its own temperature
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(BatchDoseTest)
#include "tst_batch_dose.moc"
