#include <array>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include <QHash>
#include <QStringList>
#include <QTest>

#include "calc/Classic.h"
#include "calc/IndexCalculator.h"
#include "runtime/FieldStore.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"

using runtime::RunTimeError;

namespace {

using samples::strings;
using samples::WorkedExample;
const QStringList &Inputs = samples::InputBoxes;
const QStringList &Results = samples::ResultBoxes;

void fill(runtime::FieldStore &store, const QStringList &inputTexts)
{
    for (qsizetype i = 0; i < Inputs.size(); ++i)
        store.setText(Inputs[i], inputTexts[i]);
}

QStringList resultTexts(const runtime::FieldStore &store)
{
    QStringList texts;
    for (const QString &name : Results)
        texts << store.text(name);
    return texts;
}

// The calculation on the texts themselves, given as views into one longer
// text joined by a digit, so that a view read past its end would read
// another number.
calc::classic::Result onTexts(const QStringList &inputTexts)
{
    const QString joined = inputTexts.join(u'9');
    std::array<QStringView, 5> views;
    qsizetype from = 0;
    for (qsizetype i = 0; i < 5; ++i) {
        views[i] = QStringView(joined).mid(from, inputTexts[i].size());
        from += inputTexts[i].size() + 1;
    }
    return calc::classic::calculate(views[0], views[1], views[2], views[3], views[4]);
}

QStringList resultTexts(const calc::classic::Result &result)
{
    QStringList texts;
    for (const runtime::NumberText &text : result.texts)
        texts << text.toString();
    return texts;
}

// Records every read and write with its text, in order: "Text3 > 500" for a
// read and the text it gave, "Text7 < 7.48" for a write. A box in `shown`
// shows that text whatever is written into it, as a display that holds
// fewer digits might.
class RecordingStore final : public runtime::FieldStore
{
public:
    QString text(const QString &box) const override
    {
        const QString text = m_shown.contains(box) ? m_shown.value(box) : m_store.text(box);
        m_log << box + QStringLiteral(" > ") + text;
        return text;
    }
    void setText(const QString &box, QStringView text) override
    {
        m_log << box + QStringLiteral(" < ") + text.toString();
        m_store.setText(box, text);
    }
    QHash<QString, QString> m_shown;
    mutable QStringList m_log;

private:
    MemoryFieldStore m_store;
};

// Shows the pHs text to two decimals only, as a narrow display might.
class ShortPhsStore final : public runtime::FieldStore
{
public:
    QString text(const QString &box) const override { return m_store.text(box); }
    void setText(const QString &box, QStringView text) override
    {
        if (box == QLatin1String("Text7"))
            m_store.setText(box, QString::number(text.toDouble(), 'f', 2));
        else
            m_store.setText(box, text);
    }

private:
    MemoryFieldStore m_store;
};

} // namespace

class TestIndexCalculator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { std::setlocale(LC_ALL, "C"); }
    void workedExample();
    void samples_data();
    void samples();
    void readsAndWritesInOrder_data();
    void readsAndWritesInOrder();
    void failures_data();
    void failures();
    void conductivityNeverMatters_data();
    void conductivityNeverMatters();
    void runsAreRepeatable();
    void indicesFollowDisplayedPhs();
};

void TestIndexCalculator::workedExample()
{
    MemoryFieldStore store;
    fill(store, WorkedExample);
    IndexCalculator::run(store);

    const QStringList texts = resultTexts(store);
    QStringList rounded;
    for (const QString &text : texts)
        rounded << QString::number(runtime::Num(text), 'f', 2);
    QCOMPARE(rounded, samples::WorkedExampleRounded);
    QCOMPARE(texts, samples::WorkedExampleShown);

    // And against long-double arithmetic, to well inside the digits shown.
    const long double a = (std::log10(500.0L) - 1) / 10;
    const long double b = -13.12L * std::log10(298.0L) + 34.55L;
    const long double c = std::log10(200.0L) - 0.4L;
    const long double d = std::log10(150.0L);
    const long double pHs = 9.3L + a + b - (c + d);
    const long double pHeq = 1.465L * std::log10(150.0L) + 4.54L;
    QVERIFY(std::fabs(runtime::Num(texts[0]) - pHs) < 1e-12L);
    QVERIFY(std::fabs(runtime::Num(texts[1]) - pHeq) < 1e-12L);
    QVERIFY(std::fabs(runtime::Num(texts[2]) - (2 * pHs - 7.5L)) < 1e-12L);
    QVERIFY(std::fabs(runtime::Num(texts[3]) - (7.5L - pHs)) < 1e-12L);
    QVERIFY(std::fabs(runtime::Num(texts[4]) - (2 * pHs - pHeq)) < 1e-12L);
}

void TestIndexCalculator::samples_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("exactPhs");
    QTest::addColumn<QString>("exactPheq");

    auto row = [](const char *name, std::initializer_list<const char *> inputs,
                  std::initializer_list<const char *> shown, const char *pHs, const char *pHeq) {
        QTest::newRow(name) << strings(inputs) << strings(shown) << QString::fromLatin1(pHs)
                            << QString::fromLatin1(pHeq);
    };
    // "shown" is what the window must show, to the last digit: the steps'
    // own order of double operations decides the last digits, so these texts
    // pin it. "exact" pHs and pHeq were worked out apart from this code with
    // bc -l at 45 decimal places (base-10 logarithms as l(x)/l(10)) and
    // rounded to 18 digits; the test holds the shown texts to them, and the
    // indices to the exact arithmetic on the shown pHs and pHeq.
    row("cold soft water", {"5", "6.8", "80", "30", "20"},
        {"9.49629002587039", "6.44600894364773", "12.1925800517408", "-2.69629002587039",
         "12.5465711080931"},
        "9.49629002587038999", "6.44600894364773245");
    row("hot hard water", {"80", "8.2", "2500", "900", "400"},
        {"5.50668736541169", "8.35201788729546", "2.81337473082338", "2.69331263458831",
         "2.66135684352792"},
        "5.50668736541168444", "8.35201788729546490");
    row("exponents and blanks", {" 2.5e1 ", "+7.5", "5E2", "200.", ".15e3"},
        {"7.48105836103347", "7.72797369451657", "7.46211672206694", "0.0189416389665302",
         "7.23414302755037"},
        "7.48105836103347078", "7.72797369451657302");
    row("implausible but computed", {"500", "20", "1", "5000", "0.5"},
        {"2.85914503111954", "4.09899105635227", "-14.2817099377609", "17.1408549688805",
         "1.61929900588681"},
        "2.85914503111953958", "4.09899105635226755");
    // -272.9 + 273 is 0.1 only to within 2e-14 in doubles, which the
    // logarithm of the temperature term magnifies a hundredfold.
    row("just above absolute zero", {"-272.9", "7", "100", "100", "100"},
        {"53.4699999999987", "7.47", "99.9399999999974", "-46.4699999999987", "99.4699999999974"},
        "53.47", "7.47");
    // 66.48 °C: a common libm's fused multiply-add path rounds ln(339.48) the
    // wrong way, which moved the last digit of pHs and the indices (to
    // 6.2433203000253 and 5.84576363954669); the correctly rounded logarithm
    // gives the digits nearest to the exact values. The shown texts were
    // also worked out with MPFR's logarithm in the steps' double operations.
    row("66.48 degrees", {"66.48", "6.578", "1745.9", "455.96", "233.17"},
        {"6.24332030002529", "8.00864046551346", "5.90864060005058", "0.334679699974711",
         "4.47800013453712"},
        "6.24332030002528914", "8.00864046551346027");
    row("66.48 degrees, alkaline", {"66.48", "8.36", "5790.05", "796.71", "375.77"},
        {"5.84576363954668", "8.31226088350835", "3.33152727909336", "2.51423636045332",
         "3.37926639558501"},
        "5.84576363954667961", "8.31226088350834844");
    // ln(10)/ln(10) is 1 exactly, so the dissolved-solids term is 0.
    row("TDS ten", {"25", "7.5", "10", "200", "150"},
        {"7.31116136059987", "7.72797369451657", "7.12232272119974", "0.18883863940013",
         "6.89434902668317"},
        "7.31116136059986890", "7.72797369451657302");
}

void TestIndexCalculator::samples()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, shown);
    QFETCH(QString, exactPhs);
    QFETCH(QString, exactPheq);

    MemoryFieldStore store;
    fill(store, inputs);
    IndexCalculator::run(store);
    const QStringList texts = resultTexts(store);
    QCOMPARE(texts, shown);
    const calc::classic::Result onText = onTexts(inputs);
    QVERIFY(onText.ok());
    QCOMPARE(resultTexts(onText), shown);

    const long double pH = runtime::Num(inputs[1]);
    const long double p = runtime::Num(texts[0]);
    const long double e = runtime::Num(texts[1]);
    const long double exact[]
        = {std::strtold(qPrintable(exactPhs), nullptr),
           std::strtold(qPrintable(exactPheq), nullptr), 2 * p - pH, pH - p, 2 * p - e};
    for (int i = 0; i < 5; ++i) {
        const long double error = std::fabs(runtime::Num(texts[i]) - exact[i]);
        QVERIFY2(error < 2e-12L, qPrintable(Results[i] + QStringLiteral(" is off by ")
                                            + QString::number(double(error))));
    }
}

void TestIndexCalculator::readsAndWritesInOrder_data()
{
    QTest::addColumn<QStringList>("inputs");
    // "Text7=7.48": what a box shows whatever is written into it.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("log");
    // "13 in Text3", or empty when the run completes.
    QTest::addColumn<QString>("error");

    // The texts read and written are those the samples and failures tables
    // hold to their values; the rows pin which box is read when, that a written result is
    // read back from its box, that the alkalinity is read twice, and which
    // boxes a failure empties.
    auto row = [](const char *name, std::initializer_list<const char *> inputs,
                  std::initializer_list<const char *> shown,
                  std::initializer_list<const char *> log, const char *error) {
        QTest::newRow(name) << strings(inputs) << strings(shown) << strings(log)
                            << QString::fromLatin1(error);
    };
    row("worked example", {"25", "7.5", "500", "200", "150"}, {},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > 7.48105836103347", "Text2 > 7.5",
         "Text9 < 7.46211672206694", "Text7 > 7.48105836103347", "Text2 > 7.5",
         "Text10 < 0.0189416389665302", "Text7 > 7.48105836103347", "Text8 > 7.72797369451657",
         "Text11 < 7.23414302755037"},
        "");
    row("hot hard water", {"80", "8.2", "2500", "900", "400"}, {},
        {"Text3 > 2500", "Text1 > 80", "Text4 > 900", "Text5 > 400", "Text7 < 5.50668736541169",
         "Text5 > 400", "Text8 < 8.35201788729546", "Text7 > 5.50668736541169", "Text2 > 8.2",
         "Text9 < 2.81337473082338", "Text7 > 5.50668736541169", "Text2 > 8.2",
         "Text10 < 2.69331263458831", "Text7 > 5.50668736541169", "Text8 > 8.35201788729546",
         "Text11 < 2.66135684352792"},
        "");
    row("exponents and blanks", {" 2.5e1 ", "+7.5", "5E2", "200.", ".15e3"}, {},
        {"Text3 > 5E2", "Text1 >  2.5e1 ", "Text4 > 200.", "Text5 > .15e3",
         "Text7 < 7.48105836103347", "Text5 > .15e3", "Text8 < 7.72797369451657",
         "Text7 > 7.48105836103347", "Text2 > +7.5", "Text9 < 7.46211672206694",
         "Text7 > 7.48105836103347", "Text2 > +7.5", "Text10 < 0.0189416389665302",
         "Text7 > 7.48105836103347", "Text8 > 7.72797369451657", "Text11 < 7.23414302755037"},
        "");
    row("start-up contents", {"25", "", "", "", ""}, {},
        {"Text3 > ", "Text7 < ", "Text8 < ", "Text9 < ", "Text10 < ", "Text11 < "}, "13 in Text3");
    row("TDS zero", {"25", "7.5", "0", "200", "150"}, {},
        {"Text3 > 0", "Text7 < ", "Text8 < ", "Text9 < ", "Text10 < ", "Text11 < "}, "5 in Text3");
    row("temperature below absolute zero", {"-300", "7.5", "500", "200", "150"}, {},
        {"Text3 > 500", "Text1 > -300", "Text7 < ", "Text8 < ", "Text9 < ", "Text10 < ",
         "Text11 < "},
        "5 in Text1");
    row("hardness not a number", {"25", "7.5", "500", "hard", "150"}, {},
        {"Text3 > 500", "Text1 > 25", "Text4 > hard", "Text7 < ", "Text8 < ", "Text9 < ",
         "Text10 < ", "Text11 < "},
        "13 in Text4");
    row("alkalinity with a comma", {"25", "7.5", "500", "200", "1,5"}, {},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 1,5", "Text7 < ", "Text8 < ",
         "Text9 < ", "Text10 < ", "Text11 < "},
        "13 in Text5");
    row("pH not a number", {"25", "neutral", "500", "200", "150"}, {},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > 7.48105836103347", "Text2 > neutral",
         "Text9 < ", "Text10 < ", "Text11 < "},
        "13 in Text2");
    // What a box shows is what the indices use: the texts read back are the
    // shown ones (the indices from 7.48 as in indicesFollowDisplayedPhs), a
    // shown text that is no number fails in that box, and for the Ryznar
    // index pHs is converted before the pH.
    row("pHs shown to two decimals", {"25", "7.5", "500", "200", "150"}, {"Text7=7.48"},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > 7.48", "Text2 > 7.5", "Text9 < 7.46",
         "Text7 > 7.48", "Text2 > 7.5", "Text10 < 0.0199999999999996", "Text7 > 7.48",
         "Text8 > 7.72797369451657", "Text11 < 7.23202630548343"},
        "");
    row("pHs shown as text", {"25", "7.5", "500", "200", "150"}, {"Text7=seven"},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > seven", "Text2 > 7.5", "Text9 < ",
         "Text10 < ", "Text11 < "},
        "13 in Text7");
    row("pHs shown as text and pH not a number", {"25", "neutral", "500", "200", "150"},
        {"Text7=seven"},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > seven", "Text2 > neutral", "Text9 < ",
         "Text10 < ", "Text11 < "},
        "13 in Text7");
    row("pHeq shown as text", {"25", "7.5", "500", "200", "150"}, {"Text8=n/a"},
        {"Text3 > 500", "Text1 > 25", "Text4 > 200", "Text5 > 150", "Text7 < 7.48105836103347",
         "Text5 > 150", "Text8 < 7.72797369451657", "Text7 > 7.48105836103347", "Text2 > 7.5",
         "Text9 < 7.46211672206694", "Text7 > 7.48105836103347", "Text2 > 7.5",
         "Text10 < 0.0189416389665302", "Text7 > 7.48105836103347", "Text8 > n/a", "Text11 < "},
        "13 in Text8");
}

void TestIndexCalculator::readsAndWritesInOrder()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, log);
    QFETCH(QString, error);

    RecordingStore store;
    fill(store, inputs);
    for (const QString &name : Results)
        store.setText(name, QStringLiteral("old"));
    for (const QString &pair : shown)
        store.m_shown.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    store.m_log.clear();
    QString raised;
    try {
        IndexCalculator::run(store);
    } catch (const RunTimeError &e) {
        raised = QString::number(e.number()) + QStringLiteral(" in ") + e.box();
    }
    QCOMPARE(store.m_log, log);
    QCOMPARE(raised, error);
}

void TestIndexCalculator::failures_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("freshResults");

    // Inputs are temperature, pH, TDS, hardness, alkalinity. Every other
    // input is the worked example's.
    auto row = [](const char *name, int field, const char *text, int number, const char *box,
                  int fresh) {
        QStringList inputs = WorkedExample;
        inputs[field] = QString::fromUtf8(text);
        QTest::newRow(name) << inputs << number << QString::fromLatin1(box) << fresh;
    };
    QTest::newRow("start-up contents")
        << strings({"25", "", "", "", ""}) << 13 << QStringLiteral("Text3") << 0;
    row("TDS empty", 2, "", 13, "Text3", 0);
    row("TDS not a number", 2, "five hundred", 13, "Text3", 0);
    row("TDS zero", 2, "0", 5, "Text3", 0);
    row("TDS negative", 2, "-500", 5, "Text3", 0);
    row("temperature empty", 0, "", 13, "Text1", 0);
    row("temperature not a number", 0, "25C", 13, "Text1", 0);
    row("temperature absolute zero", 0, "-273", 5, "Text1", 0);
    row("temperature below absolute zero", 0, "-300", 5, "Text1", 0);
    row("hardness empty", 3, "", 13, "Text4", 0);
    row("hardness zero", 3, "0", 5, "Text4", 0);
    row("hardness negative", 3, "-1", 5, "Text4", 0);
    row("alkalinity not a number", 4, "1,5", 13, "Text5", 0);
    row("alkalinity zero", 4, "0", 5, "Text5", 0);
    row("alkalinity negative", 4, "-150", 5, "Text5", 0);
    row("pH empty", 1, "", 13, "Text2", 2);
    row("pH not a number", 1, "neutral", 13, "Text2", 2);
}

// The error names the first failing box; results written before it are the
// fresh ones, and every result box after it is emptied rather than left with
// a result of earlier inputs. The calculation on texts fails alike.
void TestIndexCalculator::failures()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, number);
    QFETCH(QString, box);
    QFETCH(int, freshResults);

    MemoryFieldStore store;
    for (const QString &name : Results)
        store.setText(name, QStringLiteral("old"));
    fill(store, inputs);

    try {
        IndexCalculator::run(store);
        QFAIL("the calculation did not fail");
    } catch (const RunTimeError &error) {
        QCOMPARE(error.number(), number);
        QCOMPARE(error.box(), box);
    }

    const QStringList texts = resultTexts(store);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(texts[i], i < freshResults ? samples::WorkedExampleShown[i] : QString());
    for (qsizetype i = 0; i < Inputs.size(); ++i)
        QCOMPARE(store.text(Inputs[i]), inputs[i]);

    const calc::classic::Result onText = onTexts(inputs);
    QVERIFY(onText.failure);
    QCOMPARE(onText.failure->number, number);
    QCOMPARE(calc::classic::boxName(onText.failure->box), box);
    QCOMPARE(calc::classic::inputOf(onText.failure->box),
             std::optional<std::size_t>(Inputs.indexOf(box)));
    const QStringList onTextResults = resultTexts(onText);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(onTextResults[i], i < freshResults ? samples::WorkedExampleShown[i] : QString());
}

void TestIndexCalculator::conductivityNeverMatters_data()
{
    QTest::addColumn<QString>("conductivity");
    QTest::newRow("empty") << QString();
    QTest::newRow("number") << QStringLiteral("850");
    QTest::newRow("text") << QStringLiteral("not measured");
    QTest::newRow("out of range") << QStringLiteral("1e999");
}

void TestIndexCalculator::conductivityNeverMatters()
{
    QFETCH(QString, conductivity);

    MemoryFieldStore store;
    fill(store, WorkedExample);
    store.setText(QStringLiteral("Text6"), conductivity);
    IndexCalculator::run(store);
    QCOMPARE(resultTexts(store), samples::WorkedExampleShown);
    QCOMPARE(store.text(QStringLiteral("Text6")), conductivity);
}

void TestIndexCalculator::runsAreRepeatable()
{
    MemoryFieldStore store;
    fill(store, strings({"17.3", "7.91", "333", "123.4", "98.7"}));
    store.setText(QStringLiteral("Text7"), QStringLiteral("typed over"));
    IndexCalculator::run(store);
    const QStringList first = resultTexts(store);
    IndexCalculator::run(store);
    QCOMPARE(resultTexts(store), first);
    QVERIFY(!first.contains(QStringLiteral("typed over")));
}

// When the display holds fewer digits than the double, the indices are
// computed from what is displayed.
void TestIndexCalculator::indicesFollowDisplayedPhs()
{
    ShortPhsStore store;
    fill(store, WorkedExample);
    IndexCalculator::run(store);

    QCOMPARE(store.text(QStringLiteral("Text7")), QStringLiteral("7.48"));
    QCOMPARE(store.text(QStringLiteral("Text8")), samples::WorkedExampleShown[1]);
    // 7.48 + 7.48 - 7.5, 7.5 - 7.48 and 7.48 + 7.48 - 7.72797369451657 in
    // doubles, as %.15g writes them (Python's float formatting).
    QCOMPARE(store.text(QStringLiteral("Text9")), QStringLiteral("7.46"));
    QCOMPARE(store.text(QStringLiteral("Text10")), QStringLiteral("0.0199999999999996"));
    QCOMPARE(store.text(QStringLiteral("Text11")), QStringLiteral("7.23202630548343"));
}

QTEST_GUILESS_MAIN(TestIndexCalculator)
#include "tst_indexcalculator.moc"
