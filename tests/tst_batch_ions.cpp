#include <cmath>
#include <limits>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include "tests/RunBatch.h"

// corvane-batch with chloride and sulfate columns and with --model pairs,
// as a user runs it: the columns read by their names and units, or by
// --columns; the cells a lab leaves empty or censored; Larson-Skold, the
// CSMR and SI gypsum of published waters and after a coagulant; and the
// ion-pair model's readings against PHREEQC's.

using namespace Qt::StringLiterals;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Molar masses of chloride and sulfate as PHREEQC's wateq4f.dat has them.
constexpr double Cl = 35.453;
constexpr double SO4 = 96.0616;
// Atomic weights (IUPAC 2001), for the products' formula masses.
constexpr double AtomH = 1.00794;
constexpr double AtomO = 15.9994;
constexpr double AtomS = 32.065;
constexpr double AtomAl = 26.981538;
constexpr double AtomFe = 55.845;
constexpr double AtomCa = 40.078;
constexpr double Water = 2 * AtomH + AtomO;
constexpr double Sulfate = AtomS + 4 * AtomO;
// mg/L as CaCO3 in one meq/L: CaCO3 100.0869 g/mol over 2.
constexpr double CaCO3PerMeq = 50.04345;

Ran run(const QStringList &arguments, const QByteArray &input)
{
    return runProgram(QStringList{u"-q"_s} + arguments, input);
}

// The cell of `row` (0 the first data row) under `heading`; fails the test
// when the heading is not there.
QString cell(const Ran &ran, const QString &heading, qsizetype row = 0)
{
    const QList<QStringList> rows = csvTable(ran.out);
    const qsizetype at = rows.value(0).indexOf(heading);
    if (at < 0)
        qWarning() << "no column" << heading << "in" << rows.value(0);
    return at < 0 ? u"(no column)"_s : rows.value(row + 1).value(at);
}

double number(const Ran &ran, const QString &heading, qsizetype row = 0)
{
    const QString text = cell(ran, heading, row);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : NaN;
}

QStringList headings(const Ran &ran)
{
    return csvTable(ran.out).value(0);
}

QByteArray numberText(double value)
{
    return std::isnan(value) ? QByteArray() : QByteArray::number(value, 'g', 17);
}

// One water as a row: T, pH, TDS, Ca.H, Alk, and chloride and sulfate in
// mg/L where given.
QByteArray waterRow(double celsius, double pH, double tds, double calcium, double alkalinity,
                    double chloride, double sulfate)
{
    return numberText(celsius) + ',' + numberText(pH) + ',' + numberText(tds) + ','
           + numberText(calcium) + ',' + numberText(alkalinity) + ',' + numberText(chloride) + ','
           + numberText(sulfate) + '\n';
}

const QByteArray IonHeader = "T,pH,TDS,Ca.H,Alk,Cl,SO4\n";
const QStringList Classic = {u"pHs"_s, u"pHeq"_s, u"Ryznar"_s, u"Langelier"_s, u"Puckorius"_s};
const QStringList IonReadings = {u"Larson-Skold"_s, u"CSMR"_s, u"SI gypsum"_s};

} // namespace

class BatchIonsTest : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void refusedHeadings_data();
    void refusedHeadings();
    void oneOfTheTwo();
    void cells_data();
    void cells();
    void refusedCellLeavesNothingForTheNextRow();
    void publishedWaters_data();
    void publishedWaters();
    void afterADose_data();
    void afterADose();
    void throughABlend_data();
    void throughABlend();
    void pairsAgainstPhreeqc_data();
    void pairsAgainstPhreeqc();
    void pairsHeadings();
    void pairsTargets_data();
    void pairsTargets();
    void modelUsage_data();
    void modelUsage();
    void defaultModelIsStandardMethods();
};

// The two columns by their names in several languages and in each unit,
// or as --columns' sixth and seventh: the CSMR is the ratio of the two in
// mg/L, converted here by hand.
void BatchIonsTest::columns_data()
{
    QTest::addColumn<QByteArray>("chloride");
    QTest::addColumn<QByteArray>("sulfate");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<double>("chlorideMg");
    QTest::addColumn<double>("sulfateMg");

    const QStringList byName;
    QTest::newRow("bare names in mg/L") << "Cl,SO4"_ba
                                        << "40,80"_ba << byName << 40.0 << 80.0;
    QTest::newRow("Chloride, Sulphate") << "Chloride,Sulphate"_ba
                                        << "40,80"_ba << byName << 40.0 << 80.0;
    QTest::newRow("Cl-, SO4-- with mg/L as") << "Cl- (mg/L as Cl),SO4-- (mg/L as SO4)"_ba
                                             << "12.5,50"_ba << byName << 12.5 << 50.0;
    QTest::newRow("mmol/L") << "Chloride (mmol/L),Sulfate (mmol/L)"_ba
                            << "1,0.5"_ba << byName << Cl << 0.5 * SO4;
    QTest::newRow("meq/L") << "Cl (meq/L),SO4 (meq/L)"_ba
                           << "2,2"_ba << byName << 2 * Cl << SO4;
    QTest::newRow("German") << "Chlorid (mg/L),Sulfat (mmol/L)"_ba
                            << "30,1"_ba << byName << 30.0 << SO4;
    QTest::newRow("French") << "Chlorures (mg/L),Sulfates (meq/L)"_ba
                            << "30,1"_ba << byName << 30.0 << SO4 / 2;
    QTest::newRow("Spanish and Italian") << "Cloruro (mg/L),Solfato (mg/L)"_ba
                                         << "30,60"_ba << byName << 30.0 << 60.0;
    QTest::newRow("--columns seven, by number")
        << "a (mmol/L),b (mg/L)"_ba
        << "1,10"_ba << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s} << Cl
        << 10.0;
    QTest::newRow("--columns seven, by text, sulfate first in the file")
        << "x (mg/L),y (meq/L)"_ba
        << "96.0616,1"_ba << QStringList{u"T"_s,   u"pH"_s,        u"TDS"_s,     u"Ca.H"_s,
                                         u"Alk"_s, u"y (meq/L)"_s, u"x (mg/L)"_s}
        << Cl << 96.0616;
}

void BatchIonsTest::columns()
{
    QFETCH(QByteArray, chloride);
    QFETCH(QByteArray, sulfate);
    QFETCH(QStringList, columns);
    QFETCH(double, chlorideMg);
    QFETCH(double, sulfateMg);

    const QByteArray input
        = "T,pH,TDS,Ca.H,Alk," + chloride + "\n25,8,300,100,200," + sulfate + '\n';
    QStringList arguments;
    if (!columns.isEmpty())
        arguments << u"--columns"_s << columns.join(u',');
    const Ran ran = run(arguments, input);
    QCOMPARE(ran.status, 0);
    QCOMPARE(headings(ran).mid(7, 9), Classic + IonReadings + QStringList{u"error"_s});
    QVERIFY2(std::abs(number(ran, u"CSMR"_s) / (chlorideMg / sulfateMg) - 1) < 1e-12,
             qPrintable(cell(ran, u"CSMR"_s)));
    QCOMPARE(cell(ran, u"error"_s), QString());
}

// Headings that cannot be read stop the run before any output, with the
// reason: sulfate as S is not SO4, and a name of another language needs its
// unit, as such names do for the other inputs.
void BatchIonsTest::refusedHeadings_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("reason");

    QTest::newRow("sulfate as S")
        << "Cl (mg/L),SO4 (mg/L as S)"_ba
        << uR"x("SO4 (mg/L as S)" names it, but "as", "S" are not understood)x"_s;
    QTest::newRow("a German name without its unit")
        << "Chlorid,SO4"_ba << u"column \"Chlorid\": the chloride needs its unit"_s;
    QTest::newRow("a unit of another quantity")
        << "Cl (mg/L as CaCO3),SO4"_ba << u"the chloride is not read in \"mg/L as CaCO3\""_s;
    QTest::newRow("two chlorides")
        << "Cl,Chloride (mg/L),SO4"_ba << u"could both be the chloride"_s;
}

void BatchIonsTest::refusedHeadings()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, reason);

    const Ran ran = run({}, "T,pH,TDS,Ca.H,Alk," + header + "\n25,8,300,100,200,1,2,3\n");
    QCOMPARE(ran.status, 2);
    QCOMPARE(ran.out, QByteArray());
    QVERIFY2(ran.err.contains(reason.toUtf8()), ran.err.constData());
}

// With only one of the two, the output is the one without it, the column
// passing through, and standard error says why no readings follow.
void BatchIonsTest::oneOfTheTwo()
{
    const Ran ran = runProgram({}, "T,pH,TDS,Ca.H,Alk,Cl (mg/L)\n25,8,300,100,200,100\n");
    QCOMPARE(ran.status, 0);
    QCOMPARE(headings(ran).mid(6), Classic + QStringList{u"error"_s});
    QVERIFY2(ran.err.contains("\"Cl (mg/L)\" is the chloride, but Larson-Skold, the CSMR and SI "
                              "gypsum need both chloride and sulfate: without a sulfate column "
                              "they are not computed"),
             ran.err.constData());
    const Ran without = run({}, "T,pH,TDS,Ca.H,Alk\n25,8,300,100,200\n");
    QCOMPARE(csvTable(ran.out).value(1).mid(6), csvTable(without.out).value(1).mid(5));
}

// What a lab writes where it did not measure, or measured below its limit,
// is not known: no readings and no error. What is no number is an error.
void BatchIonsTest::cells_data()
{
    QTest::addColumn<QByteArray>("cells");
    QTest::addColumn<bool>("larsonSkold");
    QTest::addColumn<bool>("ratios"); // the CSMR and SI gypsum
    QTest::addColumn<QString>("error");

    QTest::newRow("both") << "20,30"_ba << true << true << QString();
    QTest::newRow("chloride empty") << ",30"_ba << false << false << QString();
    QTest::newRow("sulfate empty") << "20,"_ba << false << false << QString();
    QTest::newRow("sulfate missing at the end") << "20"_ba << false << false << QString();
    QTest::newRow("chloride below the limit") << "<1,30"_ba << false << false << QString();
    QTest::newRow("sulfate ND") << "20,ND"_ba << false << false << QString();
    QTest::newRow("chloride n/a") << "n/a,30"_ba << false << false << QString();
    QTest::newRow("chloride not a number")
        << "abc,30"_ba << false << false << uR"(Cl: "abc" is not a number)"_s;
    QTest::newRow("sulfate below 0")
        << "20,-3"_ba << false << false << uR"(SO4: "-3" is not a concentration of 0 or more)"_s;
    QTest::newRow("both refused") << "abc,x"_ba << false << false
                                  << uR"(Cl: "abc" is not a number; SO4: "x" is not a number)"_s;
    QTest::newRow("no sulfate") << "20,0"_ba << true << false
                                << u"CSMR and SI gypsum: none, as the water holds no sulfate"_s;
}

void BatchIonsTest::cells()
{
    QFETCH(QByteArray, cells);
    QFETCH(bool, larsonSkold);
    QFETCH(bool, ratios);
    QFETCH(QString, error);

    const Ran ran = run({}, IonHeader + "25,8,300,100,200," + cells + '\n');
    // A refused cell fails the row; one not measured does not.
    QCOMPARE(ran.status, error.isEmpty() ? 0 : 1);
    QCOMPARE(cell(ran, u"error"_s), error);
    QCOMPARE(cell(ran, u"Larson-Skold"_s).isEmpty(), !larsonSkold);
    QCOMPARE(cell(ran, u"CSMR"_s).isEmpty(), !ratios);
    QCOMPARE(cell(ran, u"SI gypsum"_s).isEmpty(), !ratios);
    // The classic results are there whatever the ions.
    QVERIFY(!cell(ran, u"Langelier"_s).isEmpty());
}

// A refused chloride once let the row keep the sulfate of the row above it,
// which the ion-pair model then used: each row reads its own or none.
void BatchIonsTest::refusedCellLeavesNothingForTheNextRow()
{
    const QByteArray hard = "25,7.2,720,375,70,";
    const QStringList arguments
        = {u"-j"_s, u"1"_s, u"--model"_s, u"pairs"_s, u"--standard-methods"_s};
    const Ran both = run(arguments, IonHeader + hard + "10,500\n" + hard + "abc,\n");
    const Ran alone = run(arguments, IonHeader + hard + "abc,\n");
    QCOMPARE(cell(both, u"SI (pairs)"_s, 1), cell(alone, u"SI (pairs)"_s));
    QCOMPARE(cell(both, u"error"_s, 1), cell(alone, u"error"_s));
}

// The waters of an R water-treatment library's tests (25 °C, pH 8, TDS
// 300, hardness 100), to four figures of this model; the library's own
// (another activity model): 0.711, 0.796, 74.34. The third tells the
// carbonate species from the total alkalinity, which would give 73.6.
void BatchIonsTest::publishedWaters_data()
{
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<double>("chloride");
    QTest::addColumn<double>("sulfate");
    QTest::addColumn<double>("larsonSkold");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("csmr");

    QTest::newRow("chloride-rich") << 200.0 << 100.0 << 1.0 << 0.7112 << 5e-5 << 100.0;
    QTest::newRow("sulfate-rich") << 200.0 << 2.0 << 150.0 << 0.7958 << 5e-5 << 2.0 / 150;
    QTest::newRow("little alkalinity") << 5.0 << 150.0 << 150.0 << 74.42 << 5e-3 << 1.0;
}

void BatchIonsTest::publishedWaters()
{
    QFETCH(double, alkalinity);
    QFETCH(double, chloride);
    QFETCH(double, sulfate);
    QFETCH(double, larsonSkold);
    QFETCH(double, tolerance);
    QFETCH(double, csmr);

    const Ran ran = run({}, IonHeader + waterRow(25, 8, 300, 100, alkalinity, chloride, sulfate));
    QCOMPARE(ran.status, 0);
    const double index = number(ran, u"Larson-Skold"_s);
    QVERIFY2(std::abs(index - larsonSkold) < tolerance, qPrintable(QString::number(index, 'g', 8)));
    QVERIFY(std::abs(number(ran, u"CSMR"_s) / csmr - 1) < 1e-12);
}

// 30 mg/L of each chemical that brings chloride, sulfate or calcium, on a
// water of CSMR 0.667: the readings after it against the stoichiometry,
// worked out here from the formula masses.
void BatchIonsTest::afterADose_data()
{
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<double>("gramsPerMole");
    QTest::addColumn<double>("alkalinity"); // eq per mole
    QTest::addColumn<double>("calcium");    // mol per mole
    QTest::addColumn<double>("chloride");
    QTest::addColumn<double>("sulfate");

    const double alum = 2 * AtomAl + 3 * Sulfate;
    QTest::newRow("alum 14-hydrate, as named with a middle dot")
        << u"Al2(SO4)3·14H2O"_s << alum + 14 * Water << -6.0 << 0.0 << 0.0 << 3.0;
    QTest::newRow("alum 18-hydrate")
        << u"alum 18-hydrate"_s << alum + 18 * Water << -6.0 << 0.0 << 0.0 << 3.0;
    QTest::newRow("ferric chloride") << u"FeCl3"_s << AtomFe + 3 * Cl << -3.0 << 0.0 << 3.0 << 0.0;
    QTest::newRow("ferric sulfate")
        << u"ferric sulfate"_s << 2 * AtomFe + 3 * Sulfate << -6.0 << 0.0 << 0.0 << 3.0;
    QTest::newRow("calcium chloride") << u"CaCl2"_s << AtomCa + 2 * Cl << 0.0 << 1.0 << 2.0 << 0.0;
    // Dosed as mg/L of Cl2: its HOCl's OCl- counts in the alkalinity, so
    // the total moves by the acid alone.
    QTest::newRow("chlorine gas") << u"Cl2"_s << 2 * Cl << -1.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("sodium hypochlorite, as Cl2")
        << u"NaOCl"_s << 2 * Cl << 1.0 << 0.0 << 0.0 << 0.0;
}

void BatchIonsTest::afterADose()
{
    QFETCH(QString, chemical);
    QFETCH(double, gramsPerMole);
    QFETCH(double, alkalinity);
    QFETCH(double, calcium);
    QFETCH(double, chloride);
    QFETCH(double, sulfate);

    const double dose = 30;
    const double millimoles = dose / gramsPerMole;
    const Ran ran = run({u"--dose"_s, chemical + u"=30"_s},
                        IonHeader + waterRow(20, 7.5, 300, 120, 100, 20, 30));
    QCOMPARE(ran.status, 0);
    const double chlorideAfter = 20 + chloride * millimoles * Cl;
    const double sulfateAfter = 30 + sulfate * millimoles * SO4;
    auto near = [](double value, double expected, double relative) {
        return std::abs(value - expected) <= relative * std::abs(expected);
    };
    // The formula masses differ from the program's table in the fifth digit.
    QVERIFY2(near(number(ran, u"CSMR after"_s), chlorideAfter / sulfateAfter, 2e-5),
             qPrintable(cell(ran, u"CSMR after"_s)));
    QVERIFY2(near(number(ran, u"M.Alk. after (mg/L CaCO3)"_s),
                  100 + alkalinity * millimoles * CaCO3PerMeq, 2e-5),
             qPrintable(cell(ran, u"M.Alk. after (mg/L CaCO3)"_s)));
    QVERIFY(near(number(ran, u"Ca.H after (mg/L CaCO3)"_s),
                 120 + calcium * millimoles * 2 * CaCO3PerMeq, 2e-5));
    // The sample's own, unchanged.
    QVERIFY(near(number(ran, u"CSMR"_s), 20.0 / 30, 1e-12));
}

// A blend takes the second water's chloride and sulfate by volume, as it
// takes calcium; without them the blend's are unknown.
void BatchIonsTest::throughABlend_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("csmr");

    QTest::newRow("with its ions")
        << u"15,7.8,300,150,150,100,10"_s << (0.7 * 20 + 0.3 * 100) / (0.7 * 30 + 0.3 * 10);
    QTest::newRow("without") << u"15,7.8,300,150,150"_s << NaN;
}

void BatchIonsTest::throughABlend()
{
    QFETCH(QString, second);
    QFETCH(double, csmr);

    const Ran ran = run({u"--step"_s, u"blend 30% with "_s + second, u"--step"_s, u"cycles 3"_s},
                        IonHeader + waterRow(20, 7.5, 300, 120, 100, 20, 30));
    const double after = number(ran, u"CSMR after"_s);
    if (std::isnan(csmr)) {
        QCOMPARE(cell(ran, u"CSMR after"_s), QString());
        QCOMPARE(cell(ran, u"Larson-Skold after"_s), QString());
    } else {
        QVERIFY2(std::abs(after / csmr - 1) < 1e-12, qPrintable(QString::number(after, 'g', 17)));
    }
}

// The ion-pair model's readings against PHREEQC 3 with wateq4f.dat set to
// the same model (Davies for every ion, these pairs only, Harned and
// Owen's Kw), as published to the digits shown: SI (pairs), the pH after
// 20 mg/L of NaOH, the pH at 80 °C and the CCPP (pairs). Sulfate where the
// water has it.
void BatchIonsTest::pairsAgainstPhreeqc_data()
{
    QTest::addColumn<QByteArray>("water"); // T, pH, TDS, Ca.H, Alk, SO4
    QTest::addColumn<double>("saturationIndex");
    QTest::addColumn<double>("phAfterNaoh");
    QTest::addColumn<double>("phAt80");
    QTest::addColumn<double>("ccpp");

    QTest::newRow("K01") << "5,7.00,200,40,30,"_ba << -1.943 << 10.131 << 6.807 << -19.33;
    QTest::newRow("K02") << "10,8.20,400,150,120,50"_ba << 0.419 << 9.517 << 7.699 << 6.89;
    QTest::newRow("K03") << "15,7.60,1000,465,45,"_ba << -0.121 << 9.708 << 7.317 << -1.22;
    QTest::newRow("K04") << "20,8.80,600,250,160,"_ba << 1.404 << 9.387 << 8.062 << 38.64;
    QTest::newRow("K05") << "25,7.20,720,375,70,200"_ba << -0.284 << 9.131 << 7.121 << -6.68;
    QTest::newRow("K06") << "25,8.00,300,100,100,"_ba << 0.229 << 9.456 << 7.698 << 3.17;
    QTest::newRow("K07") << "30,6.60,1500,500,400,500"_ba << -0.082 << 6.693 << 6.593 << -19.61;
    QTest::newRow("K08") << "35,9.00,150,25,60,"_ba << 0.501 << 9.894 << 8.397 << 6.87;
    QTest::newRow("K09") << "40,8.60,420,200,155,"_ba << 1.385 << 9.185 << 8.125 << 41.04;
    QTest::newRow("K10") << "50,7.40,2000,300,250,400"_ba << 0.513 << 8.256 << 7.383 << 37.08;
    QTest::newRow("K11") << "60,6.80,80,20,20,"_ba << -1.803 << 9.407 << 6.840 << -13.97;
    QTest::newRow("K12") << "70,7.90,1200,400,300,100"_ba << 1.496 << 8.320 << 7.828 << 127.43;
}

void BatchIonsTest::pairsAgainstPhreeqc()
{
    QFETCH(QByteArray, water);
    QFETCH(double, saturationIndex);
    QFETCH(double, phAfterNaoh);
    QFETCH(double, phAt80);
    QFETCH(double, ccpp);

    const QByteArray input = "T,pH,TDS,Ca.H,Alk,SO4 (mg/L)\n" + water + '\n';
    const QStringList pairs = {u"--model"_s, u"pairs"_s};
    const Ran sample = run(pairs + QStringList{u"--standard-methods"_s}, input);
    const Ran dosed = run(pairs + QStringList{u"--dose"_s, u"NaOH=20"_s}, input);
    const Ran hot = run(pairs + QStringList{u"--at-temperature"_s, u"80"_s}, input);
    // Half the last digit shown, and a little for the rounding.
    const struct
    {
        double got;
        double expected;
        double tolerance;
    } checks[] = {{number(sample, u"SI (pairs)"_s), saturationIndex, 6e-4},
                  {number(sample, u"CCPP (pairs) (mg/L CaCO3)"_s), ccpp, 6e-3},
                  {number(dosed, u"pH after (pairs)"_s), phAfterNaoh, 6e-4},
                  {number(hot, u"pH at 80 °C (pairs)"_s), phAt80, 6e-4}};
    for (const auto &check : checks)
        QVERIFY2(std::abs(check.got - check.expected) < check.tolerance,
                 qPrintable(u"%1 against %2"_s.arg(check.got, 0, 'g', 8).arg(check.expected)));
}

// Under --model pairs every heading of a value the pairs change says so,
// after its name and its "after" or "at" words and before its unit; the
// sample's classic and Standard Methods readings, and its ratios of
// measured ions, keep theirs.
void BatchIonsTest::pairsHeadings()
{
    const Ran ran = run({u"--model"_s, u"pairs"_s, u"--standard-methods"_s, u"--dose"_s,
                         u"NaOH=10"_s, u"--at-temperature"_s, u"60"_s},
                        IonHeader + waterRow(25, 8, 300, 100, 200, 100, 1));
    QCOMPARE(ran.status, 0);
    const QStringList expected = Classic
                                 + QStringList{u"AI"_s,
                                               u"pHs (SM)"_s,
                                               u"SI (SM)"_s,
                                               u"CCPP (mg/L CaCO3)"_s,
                                               u"pHeq (SM)"_s,
                                               u"SI (pairs)"_s,
                                               u"CCPP (pairs) (mg/L CaCO3)"_s,
                                               u"Larson-Skold"_s,
                                               u"CSMR"_s,
                                               u"SI gypsum (pairs)"_s,
                                               u"Dose NaOH (mg/L)"_s,
                                               u"pH after (pairs)"_s,
                                               u"TDS after (mg/L)"_s,
                                               u"Ca.H after (mg/L CaCO3)"_s,
                                               u"M.Alk. after (mg/L CaCO3)"_s,
                                               u"Langelier after (pairs)"_s,
                                               u"Ryznar after (pairs)"_s,
                                               u"SI (SM) after (pairs)"_s,
                                               u"SI after (pairs)"_s,
                                               u"CCPP after (pairs) (mg/L CaCO3)"_s,
                                               u"Larson-Skold after (pairs)"_s,
                                               u"CSMR after"_s,
                                               u"SI gypsum after (pairs)"_s,
                                               u"pH at 60 °C (pairs)"_s,
                                               u"Langelier at 60 °C (pairs)"_s,
                                               u"Ryznar at 60 °C (pairs)"_s,
                                               u"SI (SM) at 60 °C (pairs)"_s,
                                               u"SI at 60 °C (pairs)"_s,
                                               u"CCPP at 60 °C (pairs) (mg/L CaCO3)"_s,
                                               u"error"_s};
    QCOMPARE(headings(ran).mid(7), expected);
    // The sample's readings of the default model are the same numbers.
    const Ran standard
        = run({u"--standard-methods"_s}, IonHeader + waterRow(25, 8, 300, 100, 200, 100, 1));
    for (const QString &heading :
         {u"Langelier"_s, u"SI (SM)"_s, u"CCPP (mg/L CaCO3)"_s, u"Larson-Skold"_s, u"CSMR"_s})
        QCOMPARE(cell(ran, heading), cell(standard, heading));
}

// A bare SI or CCPP target is the pair model's under --model pairs, and
// SI (SM) and CCPP (SM) name Standard Methods' in either model; a dose
// found for a target says which model found it.
void BatchIonsTest::pairsTargets_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("doseHeading");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<double>("value");

    QTest::newRow("SI under pairs")
        << u"pairs"_s << u"SI=0"_s << u"Dose NaOH (pairs) (mg/L)"_s << u"SI after (pairs)"_s << 0.0;
    QTest::newRow("SI (SM) under pairs")
        << u"pairs"_s << u"SI (SM)=0"_s << u"Dose NaOH (pairs) (mg/L)"_s
        << u"SI (SM) after (pairs)"_s << 0.0;
    QTest::newRow("CCPP under pairs") << u"pairs"_s << u"CCPP=4"_s << u"Dose NaOH (pairs) (mg/L)"_s
                                      << u"CCPP after (pairs) (mg/L CaCO3)"_s << 4.0;
    QTest::newRow("SI under sm") << u"sm"_s << u"SI=0"_s << u"Dose NaOH (mg/L)"_s
                                 << u"SI (SM) after"_s << 0.0;
}

void BatchIonsTest::pairsTargets()
{
    QFETCH(QString, model);
    QFETCH(QString, target);
    QFETCH(QString, doseHeading);
    QFETCH(QString, reading);
    QFETCH(double, value);

    // K05: hard, with sulfate, below saturation in both models.
    const Ran ran = run({u"--model"_s, model, u"--dose"_s, u"NaOH"_s, u"--target"_s, target},
                        "T,pH,TDS,Ca.H,Alk,SO4 (mg/L)\n25,7.20,720,375,70,200\n");
    QCOMPARE(ran.status, 0);
    QVERIFY(number(ran, doseHeading) > 0);
    QVERIFY2(std::abs(number(ran, reading) - value) < 1e-6, qPrintable(cell(ran, reading)));
}

void BatchIonsTest::modelUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("twice") << QStringList{u"--model"_s, u"pairs"_s, u"--model"_s, u"sm"_s}
                           << u"--model is given twice; give it once"_s;
    QTest::newRow("unknown") << QStringList{u"--model"_s, u"xyz"_s}
                             << u"--model is sm or pairs, not \"xyz\""_s;
    QTest::newRow("no value") << QStringList{u"--model"_s} << u"Missing value after '--model'"_s;
}

void BatchIonsTest::modelUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Ran ran = run(arguments, IonHeader + waterRow(25, 8, 300, 100, 200, 100, 1));
    QCOMPARE(ran.status, 2);
    QCOMPARE(ran.out, QByteArray());
    QVERIFY2(ran.err.contains(message.toUtf8()), ran.err.constData());
}

// --model sm is the default: the same bytes, with every group of columns.
void BatchIonsTest::defaultModelIsStandardMethods()
{
    const QByteArray input = IonHeader + waterRow(25, 8, 300, 100, 200, 100, 1)
                             + waterRow(12, 7.4, 450, 180, 90, 35, 60);
    for (const QStringList &options :
         {QStringList{u"--standard-methods"_s, u"--dose"_s, u"FeCl3=20"_s, u"--at-temperature"_s,
                      u"60"_s},
          QStringList{u"--step"_s, u"dose Ca(OH)2 to SI=0"_s, u"--step"_s, u"air"_s}}) {
        const Ran plain = run(options, input);
        const Ran sm = run(QStringList{u"--model"_s, u"sm"_s} + options, input);
        QVERIFY(!plain.out.isEmpty());
        QCOMPARE(sm.out, plain.out);
    }
}

QTEST_GUILESS_MAIN(BatchIonsTest)
#include "tst_batch_ions.moc"
