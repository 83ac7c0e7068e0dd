/*
 * Runs corvane-batch with one or more --step options and compares the results against other runs
 * rather than against fixed numbers. Every run goes through run, which adds -q and puts Header
 * above the given rows; column reads an output column by its heading and errorOf reads a row's
 * quoted error cell, so each check looks at named columns rather than positions. The tables check
 * that a single step equals its older option, that trains describing the same water agree to 1e-9,
 * that the header is built in a fixed order, that a refused step empties the columns that depend
 * on it, and that bad step text is a usage error with status 2.
 */
#include <cmath>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTest>

#include "tests/RunBatch.h"

// corvane-batch --step as a user runs it: a train of steps against the
// options and steps it must agree with, its columns, its refusals in the
// error column and its usage errors.

using namespace Qt::StringLiterals;

namespace {

// Every heading names its unit.
const QByteArray Header = "T (°C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)\n";
// Soft, hard, warm and cold waters, one past the NaOH target below.
const QByteArray Rows = "25,7.5,500,200,150\n"
                        "8,7.8,120,40,35\n"
                        "35,7.2,1500,300,250\n"
                        "15,8.9,300,150,100\n";

// The output's cells under a heading, row by row; the header's first.
QStringList column(const Ran &ran, const QString &heading)
{
    // Each non-empty output line split into cells; the header is rows[0].
    QList<QStringList> rows;
    // The output ends in a newline, which leaves an empty last piece, skipped here.
    for (const QByteArray &line : ran.out.split('\n')) {
        if (line.isEmpty())
            continue;
        // No field here holds a comma but the error, which is last.
        QStringList fields = QString::fromUtf8(line).split(u',');
        rows << fields;
    }
    // indexOf gives -1 when the heading is absent, and then the loop below adds nothing, so
    // callers checking for four cells fail.
    const qsizetype at = rows.value(0).indexOf(heading);
    QStringList cells;
    for (qsizetype r = 1; at >= 0 && r < rows.size(); ++r)
        cells << rows[r].value(at);
    return cells;
}

// row counts data rows from 0, so line row + 1 is read; everything after the first quote, minus
// the closing quote, is the error, and a line with no quote gives an empty string. Doubled quotes
// inside are left as they are.
QString errorOf(const Ran &ran, qsizetype row)
{
    const QByteArray line = ran.out.split('\n').value(row + 1);
    const qsizetype quote = line.indexOf('"');
    return quote < 0 ? QString() : QString::fromUtf8(line.mid(quote + 1).chopped(1));
}

// Each run reads the table from standard input, Header first, with the four Rows unless other rows
// are given.
Ran run(const QStringList &arguments, const QByteArray &rows = Rows)
{
    return runProgram(QStringList{u"-q"_s} + arguments, Header + rows);
}

// The headings of the water after the train; sameAsTheOptions and sameWaters both compare them.
const QStringList After = {u"pH after"_s,
                           u"TDS after (mg/L)"_s,
                           u"Ca.H after (mg/L CaCO3)"_s,
                           u"M.Alk. after (mg/L CaCO3)"_s,
                           u"Langelier after"_s,
                           u"Ryznar after"_s,
                           u"SI (SM) after"_s,
                           u"CCPP after (mg/L CaCO3)"_s};

} // namespace

// Each _data method's rows are fetched by the slot of the same name.
class BatchTrainTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheOptions_data();
    void sameAsTheOptions();
    void sameWaters_data();
    void sameWaters();
    void headings();
    void refusedStep();
    void usageErrors_data();
    void usageErrors();
};

// A train of one step gives, to the last digit, what the option gives:
// values and refusals.
void BatchTrainTest::sameAsTheOptions_data()
{
    // The --step arguments for the train.
    QTest::addColumn<QStringList>("step");
    // The older option arguments that must give the same results.
    QTest::addColumn<QStringList>("option");
    // Pairs of headings: the train's, the option's.
    QTest::addColumn<QStringList>("headings");
    // The prefix of the option's error text that the train replaces with "Step 1: "; empty when
    // errors are not compared.
    QTest::addColumn<QString>("optionReason");

    // After headings are the same in both runs, so each is paired with itself.
    QStringList afterTwice;
    for (const QString &heading : After)
        afterTwice << heading << heading;
    QTest::newRow("a fixed dose") << QStringList{u"--step"_s, u"dose NaOH=12.5"_s}
                                  << QStringList{u"--dose"_s, u"NaOH=12.5"_s} << afterTwice
                                  << u"Dose: "_s;
    // A dose solved for a target adds a column, named by its step number in the train and "Dose"
    // with the option.
    QTest::newRow("a dose to a target")
        << QStringList{u"--step"_s, u"dose Ca(OH)2 to CCPP=4"_s}
        << QStringList{u"--dose"_s, u"Ca(OH)2"_s, u"--target"_s, u"CCPP=4"_s}
        << QStringList{u"Step 1: Ca(OH)2 (mg/L)"_s, u"Dose Ca(OH)2 (mg/L)"_s} + afterTwice
        << u"Dose: "_s;
    // The fourth row is already at pH 8.9, above 8.5, which gives at least one refused row to
    // compare.
    QTest::newRow("a dose refused")
        << QStringList{u"--step"_s, u"dose NaOH to pH=8.5"_s}
        << QStringList{u"--dose"_s, u"NaOH"_s, u"--target"_s, u"pH=8.5"_s} << afterTwice
        << u"Dose: "_s;
    // The option names the temperature columns "at 60 °C" where the train names them "after"; only
    // CCPP carries a unit.
    QStringList atSixty;
    for (const QString &name : {u"pH"_s, u"Langelier"_s, u"Ryznar"_s, u"SI (SM)"_s, u"CCPP"_s})
        atSixty << name + u" after"_s + (name == u"CCPP"_s ? u" (mg/L CaCO3)"_s : QString())
                << name + u" at 60 °C"_s + (name == u"CCPP"_s ? u" (mg/L CaCO3)"_s : QString());
    // optionReason is empty, so only the values are compared.
    QTest::newRow("a temperature")
        << QStringList{u"--step"_s, u"temperature 60"_s}
        << QStringList{u"--at-temperature"_s, u"60"_s} << atSixty << QString();
}

void BatchTrainTest::sameAsTheOptions()
{
    QFETCH(QStringList, step);
    QFETCH(QStringList, option);
    QFETCH(QStringList, headings);
    QFETCH(QString, optionReason);

    // The same rows are run once as a train and once with the option.
    const Ran train = run(step);
    const Ran options = run(option);
    QCOMPARE(train.status, options.status);
    // headings holds pairs, the train's heading then the option's, so i steps by two.
    for (qsizetype i = 0; i + 1 < headings.size(); i += 2) {
        const QStringList got = column(train, headings[i]);
        // One cell per row of Rows, which also proves the heading was found.
        QCOMPARE(got.size(), 4);
        QCOMPARE(got, column(options, headings[i + 1]));
    }
    if (optionReason.isEmpty())
        return;
    int refused = 0;
    // Each option error, with optionReason cut from its front, must equal the train's error after
    // "Step 1: "; rows without an error must be empty in both.
    for (qsizetype row = 0; row < 4; ++row) {
        const QString reason = errorOf(options, row);
        refused += reason.isEmpty() ? 0 : 1;
        QCOMPARE(errorOf(train, row),
                 reason.isEmpty() ? QString() : u"Step 1: "_s + reason.mid(optionReason.size()));
    }
    // Only this row is built so as to be refused; the count shows the comparison above was not of
    // empty errors alone.
    if (QByteArray(QTest::currentDataTag()) == "a dose refused")
        QVERIFY(refused > 0);
}

// Trains that must give the same water, each through the solver: the
// values within 1e-9 of each other.
void BatchTrainTest::sameWaters_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QByteArray>("firstRows");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QByteArray>("secondRows");

    // One cycle and an air step must give the same water.
    QTest::newRow("one cycle is the air") << QStringList{u"--step"_s, u"cycles 1"_s} << Rows
                                          << QStringList{u"--step"_s, u"air"_s} << Rows;
    // Two air steps are compared with one air step given 425.
    QTest::newRow("the air twice is the air once")
        << QStringList{u"--step"_s, u"air"_s, u"--step"_s, u"air"_s} << Rows
        << QStringList{u"--step"_s, u"air 425"_s} << Rows;
    // 30% of the second water in the first, and 70% of the first in the second, are the same mix.
    QTest::newRow("a blend either way round")
        << QStringList{u"--step"_s, u"blend 30% with 15,8.9,300,150,100"_s}
        << QByteArray("25,7.5,500,200,150\n")
        << QStringList{u"--step"_s, u"blend 70% with 25,7.5,500,200,150"_s}
        << QByteArray("15,8.9,300,150,100\n");
    // Heating to 80 °C and back to 25 °C must come back to the water as it was; a zero dose of
    // NaOH gives that unchanged water.
    QTest::newRow("a temperature and back")
        << QStringList{u"--step"_s, u"temperature 80"_s, u"--step"_s, u"temperature 25"_s}
        << QByteArray("25,7.5,500,200,150\n") << QStringList{u"--step"_s, u"dose NaOH=0"_s}
        << QByteArray("25,7.5,500,200,150\n");
}

void BatchTrainTest::sameWaters()
{
    QFETCH(QStringList, first);
    QFETCH(QByteArray, firstRows);
    QFETCH(QStringList, second);
    QFETCH(QByteArray, secondRows);

    // Each train is run on its own rows; both must compute every row.
    const Ran a = run(first, firstRows);
    const Ran b = run(second, secondRows);
    QCOMPARE(a.status, 0);
    QCOMPARE(b.status, 0);
    // The temperature after the train is compared too, along with the After columns.
    for (const QString &heading : QStringList{u"T after (°C)"_s} + After) {
        const QStringList x = column(a, heading);
        const QStringList y = column(b, heading);
        QVERIFY(!x.isEmpty());
        QCOMPARE(x.size(), y.size());
        for (qsizetype i = 0; i < x.size(); ++i) {
            const double u = x[i].toDouble();
            const double v = y[i].toDouble();
            // A relative tolerance of 1e-9 once |v| is above 1, absolute below; for v = 500 the
            // difference may be up to 5e-7.
            QVERIFY2(std::abs(u - v) <= 1e-9 * std::max(1.0, std::abs(v)),
                     qPrintable(heading + u": "_s + x[i] + u" and "_s + y[i]));
        }
    }
}

// A column for each step that solves a value, numbered among all steps;
// then the water after the train, and the temperatures after that.
void BatchTrainTest::headings()
{
    // Four steps and a temperature with --standard-methods, which adds the SM columns to the
    // header.
    const Ran ran
        = run({u"--standard-methods"_s, u"--step"_s, u"blend 30% with 15,7.8,300,150,150"_s,
               u"--step"_s, u"dose Ca(OH)2 to SI=0"_s, u"--step"_s, u"air"_s, u"--step"_s,
               u"cycles to SI=1.5"_s, u"--at-temperature"_s, u"50"_s});
    // Only the header line is compared.
    const QString header = QString::fromUtf8(ran.out.split('\n').value(0));
    // Only steps 2 and 4 solve a value, so only they get columns, numbered by their place among
    // all four steps; the after and at-50 °C columns follow, and error is last.
    QCOMPARE(header,
             u"T (°C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3),pHs,pHeq,Ryznar,"
             "Langelier,Puckorius,AI,pHs (SM),SI (SM),CCPP (mg/L CaCO3),pHeq (SM),"
             "Step 2: Ca(OH)2 (mg/L),Step 4: cycles,T after (°C),pH after,TDS after (mg/L),"
             "Ca.H after (mg/L CaCO3),M.Alk. after (mg/L CaCO3),Langelier after,Ryznar after,"
             "SI (SM) after,CCPP after (mg/L CaCO3),pH at 50 °C,Langelier at 50 °C,"
             "Ryznar at 50 °C,SI (SM) at 50 °C,CCPP at 50 °C (mg/L CaCO3),error"_s);
    // The cooling tower ends at SI 1.5, where the scan stopped.
    for (const QString &si : column(ran, u"SI (SM) after"_s)) {
        // An empty cell is a refused row, which has no value to check.
        if (!si.isEmpty())
            QVERIFY2(std::abs(si.toDouble() - 1.5) < 1e-6, qPrintable(si));
    }
}

// A step that cannot be taken empties the train's columns and the
// temperatures after it, and the error names the step and them.
void BatchTrainTest::refusedStep()
{
    // Twenty cycles of a 1500 mg/L water take the dissolved solids past 20000 mg/L, so step 2 is
    // refused.
    const Ran ran
        = run({u"--step"_s, u"air"_s, u"--step"_s, u"cycles 20"_s, u"--at-temperature"_s, u"40"_s},
              "35,7.2,1500,300,250\n");
    // A refused step fails its row, status 1, rather than refusing the run.
    QCOMPARE(ran.status, 1);
    // The error names the step and also tells that the later temperature was not computed.
    QCOMPARE(errorOf(ran, 0),
             u"Step 2: the dissolved solids are outside 0 to 20000 mg/L; At 40 °C: not "
             "computed, as there is no water after the train"_s);
    // One input row, so each column holds one cell, and it must be empty.
    for (const QString &heading : QStringList{u"pH after"_s, u"pH at 40 °C"_s})
        QCOMPARE(column(ran, heading), QStringList{QString()});
}

void BatchTrainTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Each message is a part of the program's standard error, matched with contains.
    QTest::newRow("with --dose") << QStringList{u"--dose"_s, u"NaOH=1"_s, u"--step"_s, u"air"_s}
                                 << u"--step and --dose do not go together"_s;
    QTest::newRow("no such step") << QStringList{u"--step"_s, u"filter"_s}
                                  << u"--step \"filter\": a step begins with dose, blend, air"_s;
    // A step out of range is refused with a list of the forms a step can take.
    QTest::newRow("the forms shown") << QStringList{u"--step"_s, u"cycles 40"_s}
                                     << u"cycles of concentration are 1 to 20; a step is one "
                                        "of\n  dose NaOH=12.5"_s;
    QTest::newRow("a blend without its share")
        << QStringList{u"--step"_s, u"blend with 15,7.8,300,150,150"_s}
        << u"a blend is SHARE% with T,pH,TDS,Ca.H,Alk"_s;
    QTest::newRow("a blend of four values")
        << QStringList{u"--step"_s, u"blend 30% with 15,7.8,300,150"_s}
        << u"the water blended in is five numbers"_s;
    // The water given in a blend is checked like an input row, here for its temperature of 95.
    QTest::newRow("a blend of a water refused")
        << QStringList{u"--step"_s, u"blend 30% with 95,7.8,300,150,150"_s}
        << u"the water blended in: the temperature is outside"_s;
    QTest::newRow("a target not known")
        << QStringList{u"--step"_s, u"cycles to Ryznar=6"_s} << u"a target is QUANTITY=VALUE"_s;
    QTest::newRow("a chemical not known")
        << QStringList{u"--step"_s, u"dose bleach=1"_s} << u"no chemical is named \"bleach\""_s;
    QTest::newRow("air of no CO2")
        << QStringList{u"--step"_s, u"air 0"_s} << u"the air's CO2 is above 0"_s;
    QTest::newRow("a temperature above 90")
        << QStringList{u"--step"_s, u"temperature 95"_s} << u"a temperature is 0 to 90 °C"_s;
}

// Fetches one row, runs it and checks the run was refused as a usage error.
void BatchTrainTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Ran ran = run(arguments);
    QCOMPARE(ran.status, 2);
    // A usage error writes no output at all.
    QVERIFY(ran.out.isEmpty());
    QVERIFY2(QString::fromUtf8(ran.err).contains(message), ran.err.constData());
}

// Starts a QCoreApplication-based test runner; the moc include is needed for the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(BatchTrainTest)
#include "tst_batch_train.moc"
