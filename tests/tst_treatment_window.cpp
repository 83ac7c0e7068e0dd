/*
 * Drives the treatment window through Qt Test the way a user would: typing into its boxes,
 * choosing units, dosing a chemical, reading labels, saving reports and tables, and walking the
 * keyboard order and screen-reader names. Each test gets a fresh window from init() and loses it
 * in cleanup(), and the private helpers find controls by object name, so the tests rely on names
 * such as input1 to input5 and unit1 to unit5. Many checks recompute a result through the calc and
 * dosing libraries directly and compare it with what the window shows. Functions such as band,
 * readNumber, verdictOf, axesFor, evaluate and parseCommandLine are tested with no window at all.
 * main() sets XDG_CONFIG_HOME to a temporary folder and fixes the style and locale before running
 * every slot.
 */
#include <array>
#include <cmath>
#include <set>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QClipboard>
#ifdef Q_OS_LINUX
#include <QProcess>
#endif
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTextBrowser>

#include "calc/Dosing.h"
#include "calc/IndexCalculator.h"
#include "calc/Solutions.h"
#include "calc/Units.h"
#include "calc/Water.h"
#include "tests/MemoryFieldStore.h"
#include "runtime/NumberText.h"
#include "tests/Samples.h"
#include "treatment/Case.h"
#include "treatment/CommandLine.h"
#include "treatment/SamplePanel.h"
#include "treatment/TemperatureChart.h"
#include "treatment/TreatmentWindow.h"
#include "treatment/Words.h"
#include "ui/Form2.h"
#include "ui/Project.h"

using namespace Qt::StringLiterals;
namespace dosing = calc::dosing;

// Corvane Treatment as a user meets it: typed into, read off, dosed, saved.
class TestTreatmentWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, with init before and cleanup after every one; a
    // slot whose name ends in _data supplies the rows for the slot of the same name.
    void init();
    void cleanup();
    void workedExampleAsTheMainWindow();
    void unitChangeKeepsText_data();
    void unitChangeKeepsText();
    void boxesMarkedAsTyped_data();
    void boxesMarkedAsTyped();
    void bandFromShownNumber_data();
    void bandFromShownNumber();
    void targetMetReadsAsMet_data();
    void targetMetReadsAsMet();
    void indicesToTwoDecimals();
    void decimalMark_data();
    void decimalMark();
    void decimalCommaInWindow();
    void verdict_data();
    void verdict();
    void verdictInWindow();
    void refusedValueNotConverted_data();
    void refusedValueNotConverted();
    void doseSaysWhyEmpty_data();
    void doseSaysWhyEmpty();
    void conductivityNeedsItsFactor();
    void caseWithoutWidgets();
    void samplePanelTwice();
    void doseAndWaterAfter();
    void productEditable();
    void refusedTarget();
    void chartPointsAreTheCalculation();
    void chartInTemperatureUnit_data();
    void chartInTemperatureUnit();
    void chartTicksRound_data();
    void chartTicksRound();
    void chartAxesShareTheirZero_data();
    void chartAxesShareTheirZero();
    void chartZeroOnOneRow_data();
    void chartZeroOnOneRow();
    void reportIsOnePage();
    void reportAsksForWorkOrder();
    void reportFailureReported();
    void outputsWaitForValidBoxes_data();
    void outputsWaitForValidBoxes();
    void tableHasCells();
    void valueSelectableUnderPointer();
    void commandLine_data();
    void commandLine();
    void startsWithSample();
#ifdef Q_OS_LINUX
    // These start the built programs as child processes, so they exist only in Linux builds.
    void programRefusesWrongCase();
    void noDisplaySaid_data();
    void noDisplaySaid();
#endif
    void helpOpensAtDosing();
    void keyboardAndNames();
    void settingsRemembered();
    void changeRememberedWithoutClosing();
    void fitsSmallScreen_data();
    void fitsSmallScreen();

private:
    // Boxes are numbered from 0 here but named from 1, so input(0) is the object named input1;
    // findChild returns null when no child has that name.
    QLineEdit *input(int i)
    {
        return m_window->findChild<QLineEdit *>(u"input%1"_s.arg(i + 1));
    }
    // The unit list beside box i, named unit1 to unit5 in the same way as the boxes.
    QComboBox *unit(int i)
    {
        return m_window->findChild<QComboBox *>(u"unit%1"_s.arg(i + 1));
    }
    // Reads a label by its object name; a missing label yields the text <no label>, so a
    // comparison fails with a readable value instead of dereferencing null.
    QString shown(const char *name)
    {
        auto *label = m_window->findChild<QLabel *>(QString::fromUtf8(name));
        return label ? label->text() : u"<no label>"_s;
    }
    // Fills the five sample boxes in order, clearing each first and typing key by key so every
    // keystroke passes through the box's editing signals as a user's would; texts must hold at
    // least five entries.
    void typeSample(const QStringList &texts)
    {
        for (int i = 0; i < 5; ++i) {
            input(i)->clear();
            QTest::keyClicks(input(i), texts[i]);
        }
    }
    void chooseUnit(int box, const char *name)
    {
        // findText returns -1 for a unit the list does not offer, which the check below reports
        // with the unit's name.
        const int index = unit(box)->findText(QString::fromUtf8(name));
        QVERIFY2(index >= 0, name);
        unit(box)->setCurrentIndex(index);
    }

    // Rebuilt for each test by init() and dropped by cleanup(); a test may replace it, as
    // decimalCommaInWindow and settingsRemembered do.
    std::unique_ptr<TreatmentWindow> m_window;
};

namespace {

// Dereferences the chemical pointer in the lookup's result, so callers pass only names the dosing
// table holds, such as NaOH, Ca(OH)2, H2SO4 and Na2CO3.
const dosing::Chemical &chemical(const char *name)
{
    return *dosing::chemicalNamed(name).chemical;
}

// Builds the water the calculation gives for a set of measurements, for recomputing expected
// results; Q_ASSERT is active only in debug builds, so the measurements passed must be valid.
calc::Water sampleOf(const calc::Measurements &m)
{
    const calc::WaterResult result = calc::sampleWater(m);
    Q_ASSERT(result.ok());
    return result.water;
}

// The soft, aggressive water of the help page's dosing section.
constexpr calc::Measurements Soft{25, 7.0, 200, 100, 100};

} // namespace

// Every test starts from a new window of 1280×720, shown and exposed, so focus, hover and layout
// checks run against an on-screen widget.
void TestTreatmentWindow::init()
{
    m_window = std::make_unique<TreatmentWindow>();
    m_window->resize(1280, 720);
    m_window->show();
    // Waiting for exposure keeps position and focus checks from reading a window that has not yet
    // been mapped.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTreatmentWindow::cleanup()
{
    // project::HelpWindow is held outside m_window, so it is cleared on its own; helpOpensAtDosing
    // then finds only the help window its own key press opened.
    project::HelpWindow.clear();
    m_window.reset();
}

// Checks that the window and IndexCalculator agree on the worked example: the same five texts go
// into both, the labels show two decimals, and each tooltip carries the calculator's full text.
void TestTreatmentWindow::workedExampleAsTheMainWindow()
{
    typeSample(samples::WorkedExample);
    // The main window's calculation on the same typed texts.
    MemoryFieldStore boxes;
    // MemoryFieldStore holds the five texts under the box names of samples::InputBoxes;
    // IndexCalculator::run then writes its results under samples::ResultBoxes, which are read back
    // below.
    for (int i = 0; i < 5; ++i)
        boxes.setText(samples::InputBoxes[i], samples::WorkedExample[i]);
    IndexCalculator::run(boxes);
    const char *rows[]
        = {"sample pHs", "sample pHeq", "sample Ryznar", "sample Langelier", "sample Puckorius"};
    // Two decimals shown, every digit of the main window's in the tooltip.
    for (int i = 0; i < 5; ++i) {
        // The label must equal the stored rounded form, and its tooltip both the calculator's
        // output and the stored full form, so a drift in either calculation fails here.
        QCOMPARE(shown(rows[i]), samples::WorkedExampleRounded[i]);
        const auto *value = m_window->findChild<QLabel *>(QString::fromUtf8(rows[i]));
        QCOMPARE(value->toolTip(), boxes.text(samples::ResultBoxes[i]));
        QCOMPARE(value->toolTip(), samples::WorkedExampleShown[i]);
    }
    // The Standard Methods readings of the help page's table.
    QCOMPARE(shown("sample SI (SM)"), u"0.18"_s);
    // The CCPP alone is shown to one decimal, as indicesToTwoDecimals also requires of both
    // columns.
    QCOMPARE(shown("sample CCPP"), u"6.6"_s);
    QCOMPARE(shown("sample AI"), u"11.98"_s);
    QCOMPARE(shown("sample pHeq (SM)"), u"7.35"_s);
    // Each in words: Langelier 0.02 after Carrier, AI after AWWA.
    QVERIFY(m_window->findChild<QLabel *>(u"sampleMessage"_s)->text().isEmpty());
    QVERIFY(m_window->tableText().contains(u"slightly scale-forming and corrosive"_s));
    QVERIFY(m_window->tableText().contains(u"moderately aggressive"_s));
}

// Rows give the box (0 temperature, 2 TDS, 3 calcium, 4 alkalinity), the text typed, the unit
// chosen afterwards and the value expected in the calculation's own unit: °C, mg/L, or mg/L as
// CaCO3.
void TestTreatmentWindow::unitChangeKeepsText_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<double>("read"); // in the calculation's unit

    // 48 mg/L as Ca is 48 × 100.0869/40.078 mg/L as CaCO3.
    QTest::newRow("hardness as Ca") << 3 << u"48"_s << u"mg/L as Ca"_s << 48 * 100.0869 / 40.078;
    // (77 − 32) × 5/9 = 25 °C.
    QTest::newRow("temperature in °F") << 0 << u"77"_s << u"°F"_s << 25.0;
    // 298.15 − 273.15 = 25 °C.
    QTest::newRow("temperature in K") << 0 << u"298.15"_s << u"K"_s << 25.0;
    // 0.5 g/L × 1000 = 500 mg/L.
    QTest::newRow("TDS in g/L") << 2 << u"0.5"_s << u"g/L"_s << 500.0;
    // 2.5 meq/L is 2.5 × 50.04345 mg/L as CaCO3.
    QTest::newRow("alkalinity in meq/L") << 4 << u"2.5"_s << u"meq/L"_s << 2.5 * 50.04345;
}

// The text is set before the unit is chosen, so the unit change must re-read the kept text in the
// new unit rather than convert it to other digits.
void TestTreatmentWindow::unitChangeKeepsText()
{
    // The lab value typed first, its unit chosen after: the text stays and
    // is read in the unit chosen.
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, unitName);
    QFETCH(double, read);
    typeSample(samples::WorkedExample);
    input(box)->setText(typed);
    chooseUnit(box, unitName.toUtf8().constData());
    // A unit change leaves the typed characters exactly as they were.
    QCOMPARE(input(box)->text(), typed);
    QVERIFY(m_window->outcome().sample.water);
    const calc::Measurements m = m_window->outcome().sample.water->measurements();
    // Ordered as the boxes are, so values[box] is the measurement fed by the box under test.
    const double values[] = {m.celsius, m.pH, m.tds, m.calcium, m.alkalinity};
    // A relative tolerance of 1e-4: for 2.5 meq/L, read as 125.11 mg/L as CaCO3, the value may
    // differ by about 0.0125.
    QVERIFY2(std::abs(values[box] - read) < 1e-4 * read, qPrintable(QString::number(values[box])));
}

// Rows: box index, text typed, and the sentence expected beside the box, in its tooltip and as its
// accessible description.
void TestTreatmentWindow::boxesMarkedAsTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("not a number") << 0 << u"2x5"_s << u"“2x5” is not a number."_s;
    QTest::newRow("decimal comma")
        << 1 << u"7,5"_s
        << u"Write the decimal mark as a point, 7.5, and no thousands separator."_s;
    // 95 is above the 90 °C top of the accepted temperature range.
    QTest::newRow("too hot") << 0 << u"95"_s
                             << u"The temperature is outside 0 to 90 degrees Celsius."_s;
    QTest::newRow("below the end point")
        << 1 << u"4"_s
        << u"The pH is below 4.5, the end point of the alkalinity titration, where a water has no M-alkalinity."_s;
    QTest::newRow("no hardness") << 3 << u"0"_s << u"The calcium hardness is not above 0."_s;
    QTest::newRow("too salty") << 2 << u"25000"_s
                               << u"The dissolved solids are outside 0 to 20000 mg/L."_s;
    // A comma grouping thousands draws the same sentence as a decimal comma, since the tests run
    // in the C locale, which takes a point only.
    QTest::newRow("grouped thousands")
        << 2 << u"1,200"_s
        << u"Write the decimal mark as a point, 7.5, and no thousands separator."_s;
}

// Types a bad value into one box of an otherwise valid sample and checks that the refusal is said
// three ways, the text is kept, no water or Langelier value remains, and no box moves when the
// message appears.
void TestTreatmentWindow::boxesMarkedAsTyped()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, sentence);
    typeSample(samples::WorkedExample);
    // A short wait lets the first layout settle, so the positions captured next are those on
    // screen before any message is shown.
    QTest::qWait(1);
    // Where every box is before a sentence shows: a click aimed at a box
    // must land in it.
    auto places = [&] {
        QList<QRect> rects;
        for (const QLineEdit *edit : m_window->findChildren<QLineEdit *>())
            rects << QRect(edit->mapTo(m_window.get(), QPoint()), edit->size());
        return rects;
    };
    const QList<QRect> before = places();
    input(box)->clear();
    QTest::keyClicks(input(box), typed);
    auto *message = m_window->findChild<QLabel *>(u"input%1Message"_s.arg(box + 1));
    QCOMPARE(message->text(), sentence);
    QCOMPARE(message->toolTip(), sentence);
    QCOMPARE(input(box)->accessibleDescription(), sentence);
    QCOMPARE(input(box)->text(), typed); // nothing lost
    // A refused box leaves the sample with no water, and the result label goes empty rather than
    // keeping the earlier value.
    QVERIFY(!m_window->outcome().sample.water);
    QCOMPARE(shown("sample Langelier"), QString());
    // The pending relayout is run before measuring again, so any shift caused by the message would
    // show.
    QCoreApplication::processEvents();
    QCOMPARE(places(), before);
    // Corrected, the mark goes.
    input(box)->setText(samples::WorkedExample[box]);
    QVERIFY(message->text().isEmpty());
    QCOMPARE(shown("sample Langelier"), samples::WorkedExampleRounded[3]);
}

// Rows: the index, a raw value, the decimals shown, and the text and band words expected for the
// value as shown.
void TestTreatmentWindow::bandFromShownNumber_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    using calc::bands::Index;
    const QString balanced = u"balanced, but pitting corrosion is possible"_s;
    // -0.004 rounds to 0.00 at two decimals, so it takes the balanced words of 0 and shows no
    // minus sign.
    QTest::newRow("SI just below 0")
        << int(Index::SaturationIndex) << -0.004 << 2 << u"0.00"_s << balanced;
    QTest::newRow("SI just above 0")
        << int(Index::SaturationIndex) << 0.0049 << 2 << u"0.00"_s << balanced;
    // -0.006 rounds to -0.01, which is below 0 and so reads as slightly corrosive.
    QTest::newRow("SI below 0 as shown") << int(Index::SaturationIndex) << -0.006 << 2 << u"-0.01"_s
                                         << u"slightly corrosive, no scale"_s;
    // -1e-10 also rounds to 0.00 and reads as balanced, with no minus sign.
    QTest::newRow("Langelier a hair below 0")
        << int(Index::Langelier) << -1e-10 << 2 << u"0.00"_s << balanced;
    // At one decimal, -0.04 shows 0.0 and reads as in equilibrium, while -0.06 below shows -0.1
    // and reads as dissolving.
    QTest::newRow("CCPP just below 0")
        << int(Index::Ccpp) << -0.04 << 1 << u"0.0"_s << u"in equilibrium with calcium carbonate"_s;
    QTest::newRow("CCPP below 0 as shown")
        << int(Index::Ccpp) << -0.06 << 1 << u"-0.1"_s << u"dissolves calcium carbonate"_s;
    // 11.996 shows as 12.00, so the band is that of 12.00, not that of a value just under 12;
    // Ryznar 6.1999 below shows 6.20 in the same way.
    QTest::newRow("AI shown on its edge")
        << int(Index::AggressiveIndex) << 11.996 << 2 << u"12.00"_s << u"not aggressive"_s;
    QTest::newRow("Ryznar shown on its edge")
        << int(Index::Ryznar) << 6.1999 << 2 << u"6.20"_s << u"no difficulties"_s;
}

void TestTreatmentWindow::bandFromShownNumber()
{
    // The words are those of the number as shown: a value that rounds to 0
    // reads as 0, without a sign.
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(QString, words);
    const treatment::RowValue row
        = treatment::band(static_cast<calc::bands::Index>(index), value, decimals);
    QCOMPARE(row.text, text);
    QCOMPARE(row.words, words);
    QCOMPARE(row.full.toDouble(), value);
}

// Each row doses the soft sample to a target of 0 and names the after-column label with the text
// and words expected; whatever residue the dosing leaves, the row must show and read as 0.
void TestTreatmentWindow::targetMetReadsAsMet_data()
{
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    const QString balanced = u"balanced, but pitting corrosion is possible"_s;
    const QString equilibrium = u"in equilibrium with calcium carbonate"_s;
    // targetIndex gives a reading's place in calc::TargetReadings, which the test maps back when
    // it calls setDose.
    const int si = calc::targetIndex(calc::Reading::SaturationIndex);
    const int ccpp = calc::targetIndex(calc::Reading::Ccpp);
    const int langelier = calc::targetIndex(calc::Reading::Langelier);
    QTest::newRow("NaOH to SI 0") << u"NaOH"_s << si << u"after SI (SM)"_s << u"0.00"_s << balanced;
    QTest::newRow("lime to SI 0") << u"Ca(OH)2"_s << si << u"after SI (SM)"_s << u"0.00"_s
                                  << balanced;
    QTest::newRow("NaOH to CCPP 0")
        << u"NaOH"_s << ccpp << u"after CCPP"_s << u"0.0"_s << equilibrium;
    QTest::newRow("lime to CCPP 0")
        << u"Ca(OH)2"_s << ccpp << u"after CCPP"_s << u"0.0"_s << equilibrium;
    QTest::newRow("NaOH to Langelier 0")
        << u"NaOH"_s << langelier << u"after Langelier"_s << u"0.00"_s << balanced;
}

void TestTreatmentWindow::targetMetReadsAsMet()
{
    QFETCH(QString, chemical);
    QFETCH(int, quantity);
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(QString, words);
    m_window->setSample(Soft);
    m_window->setDose(&::chemical(qPrintable(chemical)),
                      calc::TargetReadings[static_cast<std::size_t>(quantity)], 0);
    QVERIFY(m_window->outcome().dosed());
    QCOMPARE(shown(qPrintable(row)), text);
    // The words beside it: the label after the value's in the grid.
    const QString wordsName = row.mid(6) + u", after the dose, reading"_s;
    QString said;
    // The words label is found by accessible name, scanning every label; were several to match,
    // the last one would win.
    for (const QLabel *label : m_window->findChildren<QLabel *>())
        if (label->accessibleName() == wordsName)
            said = label->text();
    QCOMPARE(said, words);
}

void TestTreatmentWindow::indicesToTwoDecimals()
{
    // pHs, pHeq, Ryznar, Langelier, Puckorius, AI, SI (SM) and pHeq (SM)
    // to two decimals, the CCPP to one; every digit in the tooltip.
    m_window->setSample(Soft);
    // Dosing to pH 8.3 fills the after column too, so both columns of nine readings are checked,
    // 18 labels in all.
    m_window->setDose(&chemical("NaOH"), calc::Reading::Ph, 8.3);
    // Exactly two decimals after at least one integer digit, with an optional minus sign; the CCPP
    // uses the one-decimal pattern below.
    static const QRegularExpression two(uR"(^-?\d+\.\d\d$)"_s);
    static const QRegularExpression one(uR"(^-?\d+\.\d$)"_s);
    int longer = 0;
    for (const char *column : {"sample ", "after "})
        for (const char *name : {"pHs", "pHeq", "Ryznar", "Langelier", "Puckorius", "AI", "SI (SM)",
                                 "pHeq (SM)", "CCPP"}) {
            const auto *label = m_window->findChild<QLabel *>(QString::fromUtf8(column)
                                                              + QString::fromUtf8(name));
            const bool ccpp = QByteArray(name) == "CCPP";
            QVERIFY2((ccpp ? one : two).match(label->text()).hasMatch(),
                     qPrintable(label->objectName() + u": "_s + label->text()));
            // A tooltip where there are more digits than shown.
            const QString full = label->toolTip().isEmpty() ? label->text() : label->toolTip();
            // Rounding the full value again must reproduce the shown text, tying the label and its
            // tooltip to one number.
            QCOMPARE(treatment::fixed(full.toDouble(), ccpp ? 1 : 2), label->text());
            // Counts labels whose full value is more than three characters longer than the shown
            // text; at least 12 of the 18 must be, so the tooltips carry digits beyond those
            // shown.
            longer += full.size() > label->text().size() + 3;
        }
    QVERIFY2(longer >= 12, qPrintable(QString::number(longer)));
}

// Rows: the locale name, the text, the value expected or NaN when the text is refused, and the
// problem sentence, empty on success.
void TestTreatmentWindow::decimalMark_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: refused
    QTest::addColumn<QString>("problem");

    const QString point = u"Write the decimal mark as a point, 7.5, and no thousands separator."_s;
    QTest::newRow("point, C") << u"C"_s << u"7.5"_s << 7.5 << QString();
    // The C locale takes only a point, so 7,5 is refused.
    QTest::newRow("comma, C") << u"C"_s << u"7,5"_s << double(NAN) << point;
    QTest::newRow("comma, English") << u"en_US"_s << u"1,234"_s << double(NAN) << point;
    QTest::newRow("comma, German") << u"de_DE"_s << u"7,5"_s << 7.5 << QString();
    QTest::newRow("negative comma, German") << u"de_DE"_s << u"-0,25"_s << -0.25 << QString();
    QTest::newRow("comma, French") << u"fr_FR"_s << u"7,5"_s << 7.5 << QString();
    QTest::newRow("point, German") << u"de_DE"_s << u"7.5"_s << 7.5 << QString();
    // In German, 1,234 has a decimal comma and reads as 1.234.
    QTest::newRow("comma and three digits, German")
        << u"de_DE"_s << u"1,234"_s << 1.234 << QString();
    // A point followed by three digits could group thousands or mark decimals, so in German 1.234
    // is refused as ambiguous; 7.5, with one decimal, is accepted above.
    QTest::newRow("point grouping thousands, German")
        << u"de_DE"_s << u"1.234"_s << double(NAN)
        << u"“1.234” could be read two ways: write it without the point, or with more or fewer "
           "decimals."_s;
    // Mixing both marks draws its own sentence.
    QTest::newRow("both marks, German")
        << u"de_DE"_s << u"1.234,5"_s << double(NAN)
        << u"Write the number without a thousands separator, one decimal mark only."_s;
    QTest::newRow("not a number, German")
        << u"de_DE"_s << u"7,5x"_s << double(NAN) << u"“7,5x” is not a number."_s;
}

void TestTreatmentWindow::decimalMark()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, problem);
    // readNumber is called with the locale passed in, so neither the window nor the default locale
    // takes part.
    const treatment::NumberRead read = treatment::readNumber(text, QLocale(locale));
    QCOMPARE(read.problem, problem);
    // NaN in the row means no value is expected; otherwise the parsed value must equal it exactly.
    QCOMPARE(read.value.has_value(), !std::isnan(value));
    if (read.value)
        QCOMPARE(*read.value, value);
}

void TestTreatmentWindow::decimalCommaInWindow()
{
    // In a German locale the pH box takes 7,5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The default locale is German only while this window is built and C again right after, so the
    // window must keep the locale it had when built for 7,5 to be read as 7.5.
    m_window = std::make_unique<TreatmentWindow>();
    // Restoring C at once keeps the later tests, which build their windows in init(), off the
    // German default.
    QLocale::setDefault(QLocale::c());
    m_window->show();
    typeSample({u"25"_s, u"7,5"_s, u"500"_s, u"200"_s, u"150"_s});
    QVERIFY(m_window->outcome().sample.water);
    QCOMPARE(m_window->outcome().sample.water->pH, 7.5);
    // These are the worked example's values written with a decimal comma, so the Langelier shown
    // must match the worked example's.
    QCOMPARE(shown("sample Langelier"), samples::WorkedExampleRounded[3]);
}

void TestTreatmentWindow::verdict_data()
{
    using calc::bands::Tendency;
    // An entry may be std::nullopt, a reading that is absent; an empty Tendencies holds no
    // readings at all.
    QTest::addColumn<treatment::Tendencies>("tendencies");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("why");
    constexpr auto S = Tendency::Scaling, B = Tendency::Balanced, C = Tendency::Corrosive;
    // Ryznar, Langelier, Puckorius, AI, SI (SM), CCPP.
    QTest::newRow("all agree") << treatment::Tendencies{C, C, C, C, C, C}
                               << u"Corrosive, by the CCPP and SI (SM); the other "
                                  "indices agree."_s
                               << false;
    // One index reading otherwise names itself in the line and fills why, the longer explanation.
    QTest::newRow("Puckorius sees no scale")
        << treatment::Tendencies{C, C, B, C, C, C}
        << u"Corrosive, by the CCPP and SI (SM); Puckorius reads otherwise."_s << true;
    QTest::newRow("three disagree")
        << treatment::Tendencies{C, S, B, B, S, S}
        << u"Scale-forming, by the CCPP and SI (SM); Ryznar, Puckorius and AI read "
           "otherwise."_s
        << true;
    QTest::newRow("CCPP in equilibrium")
        << treatment::Tendencies{B, B, B, B, C, B}
        << u"Balanced, by the CCPP and SI (SM); the other indices agree."_s << false;
    // With the CCPP absent, the SI (SM) reading sets the verdict, and the absent entries are not
    // counted as reading otherwise.
    QTest::newRow("no CCPP: SI decides")
        << treatment::Tendencies{S, S, std::nullopt, std::nullopt, S, std::nullopt}
        << u"Scale-forming, by the CCPP and SI (SM); the other indices agree."_s << false;
    // No readings at all give an empty line and no why.
    QTest::newRow("no readings") << treatment::Tendencies{} << QString() << false;
}

void TestTreatmentWindow::verdict()
{
    QFETCH(treatment::Tendencies, tendencies);
    QFETCH(QString, line);
    QFETCH(bool, why);
    const treatment::Verdict verdict = treatment::verdictOf(tendencies);
    QCOMPARE(verdict.line, line);
    // Only whether why has text is checked, not its wording.
    QCOMPARE(!verdict.why.isEmpty(), why);
}

void TestTreatmentWindow::verdictInWindow()
{
    // The soft water dissolves calcium carbonate (its CCPP is below 0), and
    // Puckorius, which puts a pH from the alkalinity in place of the
    // measured one, reads it otherwise: the line says so, and why behind it.
    m_window->setSample(Soft);
    // Recomputes the sample's readings outside the window to confirm the premise: a CCPP below
    // -0.05 shows as -0.1 or lower at one decimal, which bandFromShownNumber reads as dissolving.
    const calc::Readings readings = calc::readingsOf(sampleOf(Soft));
    QVERIFY(readings.standard.ccpp < -0.05);
    auto *line = m_window->findChild<QLabel *>(u"sampleVerdict"_s);
    QVERIFY2(line->text().startsWith(u"Corrosive"_s), qPrintable(line->text()));
    QVERIFY2(line->text().contains(u"Puckorius"_s), qPrintable(line->text()));
    // The tooltip holds the explanation behind the line.
    QVERIFY(line->toolTip().contains(u"different questions"_s));
    // With no dose the after column's verdict stays empty.
    QVERIFY(shown("afterVerdict").isEmpty());
    // Dosed to a CCPP of 5, the water after it deposits.
    m_window->setDose(&chemical("Ca(OH)2"), calc::Reading::Ccpp, 5);
    QVERIFY2(shown("afterVerdict").startsWith(u"Scale-forming"_s),
             qPrintable(shown("afterVerdict")));
}

// Rows: box, unit chosen first, text typed, and the sentence expected; choosing the unit before
// typing means the refused text is read in that unit from the start.
void TestTreatmentWindow::refusedValueNotConverted_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("negative hardness as Ca")
        << 3 << u"mg/L as Ca"_s << u"-48"_s << u"The calcium hardness is not above 0."_s;
    QTest::newRow("no alkalinity in meq/L")
        << 4 << u"meq/L"_s << u"0"_s << u"The alkalinity is not above 0."_s;
    // Refused for its range, a value in another unit is said in the
    // calculation's: 200 °F is 93.3333 °C.
    QTest::newRow("too hot in °F")
        << 0 << u"°F"_s << u"200"_s
        << u"The temperature is outside 0 to 90 degrees Celsius: here 93.3333 °C."_s;
}

void TestTreatmentWindow::refusedValueNotConverted()
{
    QFETCH(int, box);
    QFETCH(QString, unitName);
    QFETCH(QString, typed);
    QFETCH(QString, sentence);
    typeSample(samples::WorkedExample);
    // The unit is chosen before the text is set, the reverse of unitChangeKeepsText, so the
    // refusal comes from reading the new text in that unit.
    chooseUnit(box, unitName.toUtf8().constData());
    input(box)->setText(typed);
    QCOMPARE(shown(qPrintable(u"input%1Message"_s.arg(box + 1))), sentence);
}

// Rows name the box by object name, the text put in it, and the sentences expected in doseText and
// beside the box; an empty expectation is not checked.
void TestTreatmentWindow::doseSaysWhyEmpty_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("doseText");
    QTest::addColumn<QString>("boxMessage");
    const QString noFlow = u"The flow must be above 0 and at most 200,000 m³/h."_s;
    // Emptying the pH box leaves the sample incomplete, which blocks the dose while the box itself
    // shows no message.
    QTest::newRow("sample incomplete")
        << u"input2"_s << QString() << u"No dose until the sample above is complete and valid."_s
        << QString();
    QTest::newRow("sample out of range")
        << u"input1"_s << u"95"_s << u"No dose until the sample above is complete and valid."_s
        << u"The temperature is outside 0 to 90 degrees Celsius."_s;
    QTest::newRow("no target") << u"targetValue"_s << QString()
                               << u"No dose: give the target value."_s << QString();
    QTest::newRow("target not a number")
        << u"targetValue"_s << u"x"_s << u"No dose: the target is not a number."_s
        << u"“x” is not a number."_s;
    // 1e30, 0 and -5 all fall outside the flow's range, above 0 and up to 200,000 m³/h, and draw
    // the same sentence.
    QTest::newRow("a huge flow") << u"flow"_s << u"1e30"_s << QString() << noFlow;
    QTest::newRow("no flow") << u"flow"_s << u"0"_s << QString() << noFlow;
    QTest::newRow("a negative flow") << u"flow"_s << u"-5"_s << QString() << noFlow;
}

void TestTreatmentWindow::doseSaysWhyEmpty()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, doseText);
    QFETCH(QString, boxMessage);
    // Starts from a complete dose with a flow and first confirms a feed is shown, so a feed that
    // disappears afterwards is due to the change under test.
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), calc::Reading::Ph, 8.5);
    m_window->findChild<QLineEdit *>(u"flow"_s)->setText(u"100"_s);
    QVERIFY(shown("feedText").contains(u"kg/day"_s));
    m_window->findChild<QLineEdit *>(box)->setText(typed);
    if (!doseText.isEmpty())
        QCOMPARE(shown("doseText"), doseText);
    if (!boxMessage.isEmpty())
        QCOMPARE(shown(qPrintable(box + u"Message"_s)), boxMessage);
    // A refused flow gives no feed.
    if (box == u"flow"_s)
        QCOMPARE(shown("feedText"), u"No feed until the flow is mended."_s);
}

void TestTreatmentWindow::conductivityNeedsItsFactor()
{
    typeSample(samples::WorkedExample);
    input(2)->setText(u"800"_s);
    // With µS/cm the box holds a conductivity and needs a TDS factor: 800 × 0.625 = 500 mg/L, the
    // worked example's TDS.
    chooseUnit(2, "µS/cm");
    QCOMPARE(input(2)->text(), u"800"_s);
    // The row is a conductivity's now, by its label and its name.
    auto *label = qobject_cast<QLabel *>(m_window->findChildren<QLabel *>().at(0));
    for (QLabel *l : m_window->findChildren<QLabel *>())
        if (l->buddy() == input(2))
            label = l;
    // remove('&') strips the mnemonic marker before the label text is compared.
    QCOMPARE(label->text().remove(u'&'), u"Conductivity"_s);
    QCOMPARE(input(2)->accessibleName(), u"Conductivity"_s);
    auto *factor = m_window->findChild<QLineEdit *>(u"tdsFactor"_s);
    QVERIFY(factor->isVisible());
    // Until a factor is given, no water is computed and the factor's own message asks for it.
    QVERIFY(!m_window->outcome().sample.water);
    QCOMPARE(m_window->findChild<QLabel *>(u"tdsFactorMessage"_s)->text(),
             u"Give the TDS factor."_s);
    factor->setText(u"0.625"_s);
    QVERIFY(m_window->outcome().sample.water);
    QCOMPARE(m_window->outcome().sample.water->contents.tds, 500.0);
    QCOMPARE(shown("sample Langelier"), samples::WorkedExampleRounded[3]);
    QVERIFY(m_window->tableText().contains(u"\nConductivity\t800\tµS/cm\n"_s));
    // Another factor reads the same conductivity as another TDS.
    factor->setText(u"0.5"_s);
    // 800 µS/cm × 0.5 = 400 mg/L.
    QCOMPARE(m_window->outcome().sample.water->contents.tds, 400.0);
    // mS/cm: the same text read as a thousand times more.
    chooseUnit(2, "mS/cm");
    QCOMPARE(input(2)->text(), u"800"_s);
    // The kept text 800 now reads as 800 mS/cm, which leaves no water; 0.8 mS/cm is 800 µS/cm and
    // with the factor 0.5 gives 400 mg/L again.
    QVERIFY(!m_window->outcome().sample.water);
    input(2)->setText(u"0.8"_s);
    QCOMPARE(m_window->outcome().sample.water->contents.tds, 400.0);
    // Back to mg/L: TDS again, and no factor asked.
    chooseUnit(2, "mg/L");
    QCOMPARE(label->text().remove(u'&'), u"TDS"_s);
    // Back in mg/L the factor row is hidden again.
    QVERIFY(!factor->isVisible());
}

void TestTreatmentWindow::caseWithoutWidgets()
{
    // The case alone, as the panels fill it: read in its units, dosed and
    // judged with no window. 77 °F is 25 °C, 0.5 g/L is 500 mg/L, 48 mg/L as
    // Ca is 48 × 100.0869/40.078 and 2.5 meq/L is 2.5 × 50.04345 mg/L as
    // CaCO3.
    treatment::Case c;
    c.sample.texts = {u"77"_s, u"7.5"_s, u"0.5"_s, u"48"_s, u"2.5"_s};
    // Finds a unit's position in the list treatment::unitsFor gives for a box, or -1 if absent;
    // the case stores units by that position, and the pH box uses index 0.
    auto unitIndex = [](int input, const char *name) {
        const std::vector<const calc::Unit *> &units = treatment::unitsFor(input);
        for (std::size_t i = 0; i < units.size(); ++i)
            if (QByteArray(units[i]->name) == name)
                return int(i);
        return -1;
    };
    c.sample.units = {unitIndex(0, "°F"), 0, unitIndex(2, "g/L"), unitIndex(3, "mg/L as Ca"),
                      unitIndex(4, "meq/L")};
    // evaluate reads the case with the locale passed in, C here, so no widget and no default
    // locale take part.
    treatment::Outcome outcome = treatment::evaluate(c, QLocale::c());
    QVERIFY(outcome.sample.water);
    const calc::Measurements m = outcome.sample.water->measurements();
    const double want[] = {25, 7.5, 500, 48 * 100.0869 / 40.078, 2.5 * 50.04345};
    const double got[] = {m.celsius, m.pH, m.tds, m.calcium, m.alkalinity};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(std::abs(got[i] - want[i]) < 1e-4 * want[i], qPrintable(QString::number(got[i])));
    // An empty blocked string means copying and the report are allowed.
    QVERIFY(outcome.blocked.isEmpty());
    // With no chemical chosen, the first step says why there is no dose.
    QCOMPARE(outcome.steps[0].noDose, u"No dose: choose a chemical to dose to a target."_s);

    // Caustic soda to pH 8.5: the water after it has that pH.
    c.steps[0].dose.chemical = 0;
    c.steps[0].dose.quantity = calc::Reading::Ph;
    c.steps[0].dose.target = u"8.5"_s;
    c.steps[0].dose.flow = u"250"_s;
    outcome = treatment::evaluate(c, QLocale::c());
    QVERIFY(outcome.dosed());
    // The after readings' pH must meet the target within 1e-6.
    QVERIFY(std::abs(outcome.afterReadings.measurements.pH - 8.5) < 1e-6);
    QCOMPARE(outcome.steps[0].flow, 250.0);
    // A flow out of bounds blocks the copy and the report, and says why.
    c.steps[0].dose.flow = u"1e30"_s;
    outcome = treatment::evaluate(c, QLocale::c());
    // The refused flow leaves the step's flow empty and sets blocked to a reason beginning as the
    // button tooltips in outputsWaitForValidBoxes do.
    QVERIFY(!outcome.steps[0].flow);
    QVERIFY2(outcome.blocked.startsWith(u"Mend the flow first"_s), qPrintable(outcome.blocked));
}

void TestTreatmentWindow::samplePanelTwice()
{
    // Two waters in one window: each panel names its controls apart and
    // says only of its own changes.
    QWidget window;
    auto *first = new SamplePanel(u"First water"_s, QString(), &window);
    // The second panel's prefix "second" goes before each object name, so its pH box is
    // secondinput2, distinct from the unprefixed first panel's input2.
    auto *second = new SamplePanel(u"Second water"_s, u"second"_s, &window);
    QSignalSpy firstChanged(first, &SamplePanel::changed);
    QSignalSpy secondChanged(second, &SamplePanel::changed);
    auto *box = window.findChild<QLineEdit *>(u"secondinput2"_s);
    QVERIFY(box && box != window.findChild<QLineEdit *>(u"input2"_s));
    QTest::keyClicks(box, u"7.2"_s);
    QCOMPARE(firstChanged.count(), 0);
    // Typing "7.2" is three keystrokes, each emitting changed once, and only from the panel typed
    // into.
    QCOMPARE(secondChanged.count(), 3);
    QCOMPARE(second->entry().texts[1], u"7.2"_s);
    QCOMPARE(first->entry().texts[1], QString());
    // Filled from a case, it says nothing: the case is what it shows.
    treatment::SampleEntry entry;
    entry.texts = {u"25"_s, u"7.5"_s, u"500"_s, u"200"_s, u"150"_s};
    // setEntry fills the boxes without emitting changed, so filling from a case is not taken for a
    // user's edit.
    first->setEntry(entry);
    QCOMPARE(firstChanged.count(), 0);
    QCOMPARE(first->entry().texts, entry.texts);
}

void TestTreatmentWindow::doseAndWaterAfter()
{
    m_window->setSample(Soft);
    auto *chem = m_window->findChild<QComboBox *>(u"chemical"_s);
    chem->setCurrentIndex(1);                                                  // NaOH
    m_window->findChild<QComboBox *>(u"targetQuantity"_s)->setCurrentIndex(3); // CCPP
    // Typed key by key, as in use; the dose computed outside the window below must equal the
    // window's exactly.
    QTest::keyClicks(m_window->findChild<QLineEdit *>(u"targetValue"_s), u"5"_s);
    QTest::keyClicks(m_window->findChild<QLineEdit *>(u"flow"_s), u"100"_s);

    const dosing::DoseResult expected
        = dosing::doseToTarget(sampleOf(Soft), chemical("NaOH"), calc::Reading::Ccpp, 5);
    QVERIFY(expected.ok());
    QVERIFY(m_window->outcome().dose() && m_window->outcome().dose()->ok());
    // Exact equality: the window and doseToTarget must run the same calculation on the same water.
    QCOMPARE(m_window->outcome().dose()->dose, expected.dose);
    QVERIFY2(shown("doseText").startsWith(treatment::fixed(expected.dose, 2) + u" mg/L of NaOH"_s),
             qPrintable(shown("doseText")));
    // Before and after side by side.
    const calc::Readings after = calc::readingsOf(expected.water);
    QCOMPARE(shown("after pH"), treatment::fixed(expected.water.pH, 2));
    QCOMPARE(shown("after M-alkalinity"), treatment::fixed(expected.water.contents.alkalinity, 1));
    // The target CCPP of 5 shows as 5.0 at one decimal.
    QCOMPARE(shown("after CCPP"), u"5.0"_s);
    QCOMPARE(shown("after SI (SM)"), treatment::fixed(after.standard.saturationIndex, 2));
    // The sample column keeps the undosed pH 7.00 beside the dosed one.
    QCOMPARE(shown("sample pH"), u"7.00"_s);
    // The feed: mg/L is g/m³, so 100 m³/h takes dose × 2.4 kg/day, 30 times
    // that a month; 50 % NaOH at 1.52 kg/L takes dose / 10 / 0.5 / 1.52 L/h,
    // a sixtieth of it times 1000 mL/min.
    const QString feed = shown("feedText");
    // Captures five numbers in order: kg/day, kg a month, L/h, mL/min and L a month; the captures
    // may hold commas as thousands separators, removed before parsing.
    static const QRegularExpression numbers(
        uR"(: ([\d.,]+) kg/day of NaOH \(([\d.,]+) kg a month\); ([\d.]+) L/h or ([\d.,]+) mL/min of 50 % NaOH at 1.52 kg/L \(([\d.,]+) L a month\)\.$)"_s);
    const QRegularExpressionMatch match = numbers.match(feed);
    QVERIFY2(match.hasMatch(), qPrintable(feed));
    const double litresPerHour = expected.dose / 10 / 0.5 / 1.52;
    // For a dose of 10 mg/L: 24 kg/day and 720 kg a month; 10 / 10 / 0.5 / 1.52 ≈ 1.316 L/h, which
    // is about 21.9 mL/min and about 947 L in a month of 30 days.
    const double want[] = {expected.dose * 2.4, expected.dose * 2.4 * 30, litresPerHour,
                           litresPerHour * 1000 / 60, litresPerHour * 24 * 30};
    for (int i = 0; i < 5; ++i) {
        const double got = match.captured(i + 1).remove(u',').toDouble();
        // The tolerance, 0.6 % of the value plus 0.005, allows for the rounding of the numbers
        // shown.
        QVERIFY2(std::abs(got - want[i]) <= 0.006 * want[i] + 0.005,
                 qPrintable(u"%1: %2 for %3"_s.arg(i).arg(got).arg(want[i])));
    }
}

void TestTreatmentWindow::productEditable()
{
    // A product of another strength and density: 25 % NaOH at 1.27 kg/L.
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), calc::Reading::Ccpp, 5);
    m_window->findChild<QLineEdit *>(u"flow"_s)->setText(u"100"_s);
    auto *strength = m_window->findChild<QLineEdit *>(u"productStrength"_s);
    auto *density = m_window->findChild<QLineEdit *>(u"productDensity"_s);
    // The placeholders show the usual NaOH product, used while the boxes are empty.
    QCOMPARE(strength->placeholderText(), u"50"_s);
    QCOMPARE(density->placeholderText(), u"1.52"_s);
    strength->setText(u"25"_s);
    density->setText(u"1.27"_s);
    const double dose = m_window->outcome().dose()->dose;
    // At 25 % and 1.27 kg/L: for 10 mg/L at 100 m³/h, 1 kg/h of NaOH over 0.25 is 4 kg/h of
    // product, about 3.15 L/h.
    const double litresPerHour = dose / 10 / 0.25 / 1.27;
    QVERIFY2(shown("feedText").contains(treatment::fixed(litresPerHour, 2) + u" L/h or "_s),
             qPrintable(shown("feedText")));
    QVERIFY(shown("feedText").contains(u"of 25 % NaOH at 1.27 kg/L"_s));
    // Soda ash has no usual product: a strength alone is not enough.
    m_window->setDose(&chemical("Na2CO3"), calc::Reading::Ccpp, 5);
    // The strength typed for NaOH stays after switching to soda ash; with the density cleared, the
    // strength stands alone and is refused.
    density->clear();
    QCOMPARE(shown("productMessage"), u"Give both the strength and the density of the product."_s);
    // With the product refused, the feed gives no litres.
    QVERIFY(!shown("feedText").contains(u"L/h"_s));
    // 150 % is over the 100 % limit.
    strength->setText(u"150"_s);
    QCOMPARE(shown("productMessage"), u"The strength must be above 0 and at most 100 %."_s);
}

void TestTreatmentWindow::refusedTarget()
{
    m_window->setSample(Soft);
    // Sulfuric acid toward pH 12 is a target doseToTarget refuses, as the expected result below
    // confirms.
    m_window->setDose(&chemical("H2SO4"), calc::Reading::Ph, 12);
    const dosing::DoseResult expected
        = dosing::doseToTarget(sampleOf(Soft), chemical("H2SO4"), calc::Reading::Ph, 12);
    QVERIFY(!expected.ok());
    // The window's refusal is the library's reason with its first letter capitalised and a period
    // added.
    QString sentence = QString::fromStdString(dosing::reasonText(expected));
    sentence[0] = sentence[0].toUpper();
    QCOMPARE(shown("doseRefusal"), sentence + u'.');
    // A refused dose leaves the after column empty.
    QCOMPARE(shown("after pH"), QString());
}

void TestTreatmentWindow::chartPointsAreTheCalculation()
{
    m_window->setSample(Soft);
    m_window->setDose(&chemical("Ca(OH)2"), calc::Reading::Langelier, 0);
    const auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    const std::vector<TemperatureChart::Point> &points = chart->points();
    // 91 points, one per whole degree from 0 to 90 °C, so the point at index t is at t °C.
    QCOMPARE(points.size(), std::size_t(91));
    const calc::Water dosed = m_window->outcome().dose()->water;
    for (const double t : {0.0, 25.0, 60.0, 90.0}) {
        const TemperatureChart::Point &p = points[static_cast<std::size_t>(t)];
        QCOMPARE(p.celsius, t);
        // Each point must equal, exactly, the readings of the dosed water brought to that
        // temperature.
        const calc::Readings r = calc::readingsOf(calc::atTemperature(dosed, t).water);
        QCOMPARE(p.langelier, r.classic.langelier);
        QCOMPARE(p.saturationIndex, r.standard.saturationIndex);
        QCOMPARE(p.ccpp, r.standard.ccpp);
    }
    // At the water's own temperature the chart agrees with the readings.
    QCOMPARE(treatment::fixed(points[25].saturationIndex, 2), shown("after SI (SM)"));
    // The sample under the dose, drawn as well.
    const std::vector<TemperatureChart::Point> &before = chart->samplePoints();
    // The sample's curve is drawn at the same temperatures, and at index 25, 25 °C, matches the
    // undosed sample's readings.
    QCOMPARE(before.size(), points.size());
    const calc::Readings sample = calc::readingsOf(sampleOf(Soft));
    QCOMPARE(before[25].saturationIndex, sample.standard.saturationIndex);
    QCOMPARE(before[25].ccpp, sample.standard.ccpp);
    // The pointer: the values under it, said once, drawn beside it and not
    // again in a tooltip.
    // (On Windows the cursor itself moves, and its move arrives later.)
    QTest::mouseMove(const_cast<TemperatureChart *>(chart), chart->rect().center());
    QTRY_VERIFY(chart->hoverText().contains(u"°C: Langelier"_s));
    // The values under the pointer are drawn on the chart, so the tooltip stays empty.
    QVERIFY(chart->toolTip().isEmpty());
}

// Rows: the temperature unit, the sample temperature typed in it, the axis tick labels expected,
// and how the pointer text begins at the sample's temperature.
void TestTreatmentWindow::chartInTemperatureUnit_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("hover"); // at the sample's own temperature

    // 0 to 90 °C in steps of 10 gives ten ticks.
    QTest::newRow("°C") << u"°C"_s << u"25"_s
                        << QStringList{u"0"_s,  u"10"_s, u"20"_s, u"30"_s, u"40"_s,
                                       u"50"_s, u"60"_s, u"70"_s, u"80"_s, u"90"_s}
                        << u"25 °C: "_s;
    // 0 to 90 °C is 32 to 194 °F, 273.15 to 363.15 K.
    QTest::newRow("°F") << u"°F"_s << u"77"_s << QStringList{u"40"_s,  u"60"_s,  u"80"_s,  u"100"_s,
                                                             u"120"_s, u"140"_s, u"160"_s, u"180"_s}
                        << u"77 °F: "_s;
    // In kelvin the 273.15 to 363.15 span takes round ticks from 280 to 360 by 10, just as in °F
    // the 32 to 194 span takes 40 to 180 by 20; neither axis puts a tick on its odd ends.
    QTest::newRow("K") << u"K"_s << u"298.15"_s
                       << QStringList{u"280"_s, u"290"_s, u"300"_s, u"310"_s, u"320"_s,
                                      u"330"_s, u"340"_s, u"350"_s, u"360"_s}
                       << u"298.15 K: "_s;
}

void TestTreatmentWindow::chartInTemperatureUnit()
{
    QFETCH(QString, unitName);
    QFETCH(QString, typed);
    QFETCH(QStringList, ticks);
    QFETCH(QString, hover);
    typeSample(samples::WorkedExample);
    chooseUnit(0, unitName.toUtf8().constData());
    input(0)->setText(typed);
    const auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    QStringList texts;
    // Each tick carries its position in °C and its label in the chosen unit.
    for (const auto &[celsius, text] : chart->temperatureTicks()) {
        texts << text;
        // Each tick where its value is: back in °C by the unit table.
        const calc::Unit *unit
            = calc::unitOf(calc::Input::Temperature, calc::comparableUnit(unitName));
        // Converting a tick label back to °C must land on the tick's own position, so 100 °F sits
        // at 37.78 °C.
        QVERIFY(std::abs(calc::toCalculationUnit(*unit, text.toDouble(), 0) - celsius) < 1e-9);
    }
    QCOMPARE(texts, ticks);
    // pointerText(25) is for the point at index 25, 25 °C, shown in the chosen unit: 77 °F or
    // 298.15 K.
    QVERIFY2(chart->pointerText(25).startsWith(hover), qPrintable(chart->pointerText(25)));
}

// Rows dose the soft sample with four chemicals toward different targets, giving curves of
// different spans.
void TestTreatmentWindow::chartTicksRound_data()
{
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<double>("target");
    QTest::newRow("caustic to pH 9") << u"NaOH"_s << calc::targetIndex(calc::Reading::Ph) << 9.0;
    QTest::newRow("lime to CCPP 20")
        << u"Ca(OH)2"_s << calc::targetIndex(calc::Reading::Ccpp) << 20.0;
    QTest::newRow("acid to pH 6") << u"H2SO4"_s << calc::targetIndex(calc::Reading::Ph) << 6.0;
    QTest::newRow("soda ash to SI 0")
        << u"Na2CO3"_s << calc::targetIndex(calc::Reading::SaturationIndex) << 0.0;
}

void TestTreatmentWindow::chartTicksRound()
{
    // At the window's size and at the smallest, the axes keep enough round
    // ticks to read a value off: at least four steps.
    QFETCH(QString, chemical);
    QFETCH(int, quantity);
    QFETCH(double, target);
    m_window->setSample(Soft);
    m_window->setDose(&::chemical(qPrintable(chemical)),
                      calc::TargetReadings[static_cast<std::size_t>(quantity)], target);
    QVERIFY(m_window->outcome().dosed());
    auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    // Checked both at a fixed 520×260 and at the chart's minimum size hint, where fewer rows fit.
    for (const QSize size : {QSize(520, 260), chart->minimumSizeHint()}) {
        chart->setFixedSize(size);
        // repaint() paints at once, so shownAxes reflects the size just set rather than the one
        // before.
        chart->repaint();
        const TemperatureChart::Axes &axes = chart->shownAxes();
        // The steps are the span over the step: an axis from -0.5 to 1.5 by 0.25 has 8.
        const long steps = std::lround((axes.left.high - axes.left.low) / axes.left.step);
        QVERIFY2(steps >= TemperatureChart::FewestSteps,
                 qPrintable(u"%1 steps of %2"_s.arg(steps).arg(axes.left.step)));
    }
}

using Points = std::vector<TemperatureChart::Point>;

void TestTreatmentWindow::chartAxesShareTheirZero_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("mostSteps");
    // Langelier, SI (SM), CCPP at a few temperatures.
    auto at = [](std::initializer_list<std::array<double, 3>> rows) {
        Points points;
        for (const auto &r : rows)
            points.push_back({double(points.size()), r[0], r[1], r[2]});
        return points;
    };
    QTest::newRow("both cross 0") << at({{-0.4, -0.5, -12}, {0.9, 1.1, 40}}) << 8;
    QTest::newRow("indices below, CCPP above") << at({{-1.3, -0.2, 3}, {-0.1, -0.9, 250}}) << 8;
    QTest::newRow("indices above, CCPP below") << at({{0.05, 0.3, -0.2}, {0.6, 0.2, -7.5}}) << 8;
    // CCPP values in hundreds against indices in tenths must still put both zeros at one height.
    QTest::newRow("hundreds against tenths") << at({{0.02, 0.07, 180}, {0.11, 0.14, 930}}) << 8;
    // NaN marks an absent reading; an axis with nothing to hold must still get round ends around 0
    // and at least two steps.
    QTest::newRow("no CCPP") << at({{-0.7, -0.6, NAN}, {-0.2, -0.3, NAN}}) << 8;
    QTest::newRow("no Langelier") << at({{NAN, 1.2, 15}, {NAN, 2.8, 60}}) << 8;
    QTest::newRow("no values") << at({{NAN, NAN, NAN}}) << 8;
    // With mostSteps at 3, each axis must fit its span in two or three steps.
    QTest::newRow("low plot") << at({{-2.1, -1.7, -80}, {0.4, 0.8, 11}}) << 3;
}

void TestTreatmentWindow::chartAxesShareTheirZero()
{
    QFETCH(Points, points);
    QFETCH(int, mostSteps);
    // axesFor is static, so the axis rule is tested with no widget.
    const TemperatureChart::Axes axes = TemperatureChart::axesFor(points, mostSteps);
    const auto stepsOf = [](const TemperatureChart::Axis &a) {
        // Counts whole steps below and above 0: an axis from -0.5 to 1.5 by 0.25 gives 2 below and
        // 6 above.
        return std::pair(std::lround(-a.low / a.step), std::lround(a.high / a.step));
    };
    for (const TemperatureChart::Axis &a : {axes.left, axes.right}) {
        // Ends on whole round steps, 0 between them.
        const double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step) + 1e-9));
        // Rounding to one decimal absorbs floating error, so 2.4999999 counts as 2.5.
        QVERIFY2(std::set<double>({1, 2, 2.5, 5}).count(std::round(mantissa * 10) / 10),
                 qPrintable(QString::number(a.step)));
        const auto [below, above] = stepsOf(a);
        // Both ends must be whole multiples of the step, which puts 0 on a tick.
        QVERIFY(std::abs(a.low + below * a.step) < a.step * 1e-9);
        QVERIFY(std::abs(a.high - above * a.step) < a.step * 1e-9);
        QVERIFY(below + above >= 2 && below + above <= mostSteps);
    }
    // As many steps below 0 on each side: the zeros at one height.
    QCOMPARE(stepsOf(axes.left), stepsOf(axes.right));
    // Every value within its axis.
    for (const TemperatureChart::Point &p : points) {
        // Absent readings are skipped; each present value lies on its own axis, the indices on the
        // left and the CCPP on the right.
        for (const double v : {p.langelier, p.saturationIndex})
            QVERIFY(std::isnan(v) || (v >= axes.left.low && v <= axes.left.high));
        QVERIFY(std::isnan(p.ccpp) || (p.ccpp >= axes.right.low && p.ccpp <= axes.right.high));
    }
}

// Rows: no chemical, for the sample alone, or a chemical and target; H2SO4 doses to a pH, the
// others to a CCPP.
void TestTreatmentWindow::chartZeroOnOneRow_data()
{
    QTest::addColumn<QString>("chemical");
    QTest::addColumn<double>("target");
    QTest::newRow("sample") << QString() << 0.0;
    QTest::newRow("lime to CCPP 20") << u"Ca(OH)2"_s << 20.0;
    QTest::newRow("acid to pH 6") << u"H2SO4"_s << 6.0;
}

void TestTreatmentWindow::chartZeroOnOneRow()
{
    QFETCH(QString, chemical);
    QFETCH(double, target);
    m_window->setSample(Soft);
    if (!chemical.isEmpty())
        m_window->setDose(&::chemical(qPrintable(chemical)),
                          chemical == u"H2SO4"_s ? calc::Reading::Ph : calc::Reading::Ccpp, target);
    // A dose is present exactly when a chemical was given.
    QVERIFY(!chemical.isEmpty() == m_window->outcome().dose().has_value());
    auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    for (const QSize size : {QSize(520, 260), chart->minimumSizeHint()}) {
        chart->setFixedSize(size);
        chart->repaint();
        const TemperatureChart::Axes &axes = chart->shownAxes();
        // rowOf gives the pixel row of a value on an axis; the zeros of the two axes must round to
        // the same row.
        const double row = chart->rowOf(axes.left, 0);
        QCOMPARE(std::lround(chart->rowOf(axes.right, 0)), std::lround(row));
        // 0 stands inside the chart, which holds every point.
        QVERIFY(row >= 0 && row < size.height());
        // Every CCPP point must lie within the right axis; a NaN fails both comparisons, so each
        // point here needs a CCPP.
        for (const TemperatureChart::Point &p : chart->points())
            QVERIFY(p.ccpp >= axes.right.low && p.ccpp <= axes.right.high);
    }
}

void TestTreatmentWindow::reportIsOnePage()
{
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), calc::Reading::SaturationIndex, 0);
    m_window->findChild<QLineEdit *>(u"flow"_s)->setText(u"250"_s);
    // The first field is the site and the fourth the analyst, as reportAsksForWorkOrder and
    // settingsRemembered read them back; all five must appear in the report's text.
    m_window->setWorkOrder({u"Westfield works, filter 3"_s, u"WF-2291"_s, u"2026-12-01"_s,
                            u"R. Okafor"_s, u"Taken after backwash."_s});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    QVERIFY(m_window->saveReportTo(path));
    // When the environment variable names a path, the report is also copied there to be looked at;
    // otherwise it goes when dir is destroyed.
    if (qEnvironmentVariableIsSet("CORVANE_KEEP_REPORT"))
        QFile::copy(path, qEnvironmentVariable("CORVANE_KEEP_REPORT"));
    // A successful save is also reported in the status text, with its path.
    QVERIFY(m_window->statusText().contains(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // One page object, and a page tree that counts one.
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    QCOMPARE(QString::fromLatin1(pdf).count(page), 1);
    // /Count 1 is the page tree's count of pages.
    QVERIFY(pdf.contains("/Count 1"));
#ifdef Q_OS_LINUX
    // Its pages and text, as a reader of PDF finds them.
    QProcess info;
    // Runs the pdfinfo and pdftotext tools; waitForFinished returns false when a tool cannot
    // start, which fails the check.
    info.start(u"pdfinfo"_s, {path});
    QVERIFY(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput()).simplified();
    QVERIFY2(infoText.contains(u"Pages: 1 "_s), qPrintable(infoText));
    QProcess text;
    // -layout keeps the columns apart, and - sends the text to standard output.
    text.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    const double mgPerLitre = m_window->outcome().dose()->dose;
    // 250 m³/h: dose × 6 kg/day; 50 % NaOH at 1.52 kg/L, dose / 4 / 0.5 / 1.52 L/h.
    const QString sentence
        = u"%1 mg/L of NaOH brings SI (SM) to 0.00; at 250 m³/h, %2 kg/day, "
          "%3 L/h of 50 % NaOH."_s.arg(treatment::fixed(mgPerLitre, 2),
                                       treatment::fixed(mgPerLitre * 6, 2),
                                       treatment::fixed(mgPerLitre / 4 / 0.5 / 1.52, 2));
    // simplified() folds line breaks and runs of spaces into single spaces, so a sentence wrapped
    // over lines still matches.
    const QString flat = content.simplified();
    for (const QString &expected :
         {u"Westfield works, filter 3"_s, u"WF-2291"_s, u"2026-12-01"_s, u"R. Okafor"_s,
          u"Taken after backwash."_s, sentence, u"Temperature 25 °C"_s, u"mg/L as CaCO3"_s,
          u"Langelier"_s, u"SI (SM) "_s, u"balanced, but pitting corrosion is possible"_s,
          u"Overall"_s, u"temperature, °C"_s, u"Langelier, SI (SM)"_s, u"over the sample (pale)"_s,
          u"Version"_s})
        QVERIFY2(flat.contains(expected), qPrintable(expected + u" missing in:\n"_s + content));
#endif
}

void TestTreatmentWindow::reportAsksForWorkOrder()
{
    // Save report… asks for the work order first, filled with the last one,
    // then where to save; the work order is kept for the next report.
    m_window->setSample(Soft);
    m_window->setWorkOrder({u"Site A"_s, u"S-1"_s, QString(), u"R. Okafor"_s, QString()});
    // Clicking Save report opens the work order dialog, filled from the last work order.
    QTest::mouseClick(m_window->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
    auto *dialog = m_window->findChild<QDialog *>(u"workOrderDialog"_s);
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"analyst"_s)->text(), u"R. Okafor"_s);
    auto *site = dialog->findChild<QLineEdit *>(u"site"_s);
    site->setText(u"Site B"_s);
    // Pressing Save stores the edited site in the case before any file is chosen.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
    QCOMPARE(m_window->currentCase().order.site, u"Site B"_s);
#ifdef Q_OS_WASM
    // A page reaches no folder: the report goes to the browser's download.
    QCOMPARE(m_window->statusText(),
             u"Report offered to the browser to save as treatment-report.pdf."_s);
#else
    QFileDialog *files = nullptr;
    // The file dialog opens after the work order dialog closes, so the check polls for it.
    QTRY_VERIFY((files = m_window->findChild<QFileDialog *>()) != nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work-order.pdf"_s);
#ifdef Q_OS_WIN
    // Windows' own dialog is not driven from here: the choice is the one it
    // would give.
    emit files->fileSelected(path);
    // Rejecting closes the native dialog after fileSelected has already passed the path on.
    files->reject();
#else
    files->selectFile(path);
    // accept is invoked by name as a slot, finishing the dialog with the selected file.
    QMetaObject::invokeMethod(files, "accept");
#endif
    // The report must exist at the chosen path.
    QVERIFY(QFile::exists(path));
#endif
}

void TestTreatmentWindow::reportFailureReported()
{
    m_window->setSample(Soft);
    // A path under a folder that does not exist makes both saves fail; each must return false and
    // begin the status text with its own failure sentence.
    QVERIFY(!m_window->saveReportTo(u"/nonexistent-folder/report.pdf"_s));
    QVERIFY2(m_window->statusText().startsWith(u"The report was not saved"_s),
             qPrintable(m_window->statusText()));
    QVERIFY(!m_window->saveTableTo(u"/nonexistent-folder/table.csv"_s));
    QVERIFY2(m_window->statusText().startsWith(u"The table was not saved"_s),
             qPrintable(m_window->statusText()));
}

// Rows: the box to spoil, 0 to 4 or -1 for the flow, what to put there, and how the reason must
// begin.
void TestTreatmentWindow::outputsWaitForValidBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a number") << 1 << u"7.x"_s << u"Mend the pH first"_s;
    QTest::newRow("out of range") << 0 << u"120"_s << u"Mend the temperature first"_s;
    // An empty alkalinity box is incomplete rather than refused, and asks for all five
    // measurements.
    QTest::newRow("empty") << 4 << QString() << u"Type the five measurements first."_s;
    QTest::newRow("flow") << -1 << u"1e30"_s << u"Mend the flow first"_s;
}

void TestTreatmentWindow::outputsWaitForValidBoxes()
{
    // Copy, Save report and Save table are not to be had while a box holds
    // what cannot be read; the buttons say why, and a report asked for in
    // code is refused, not written blank.
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, reason);
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), calc::Reading::Ph, 8.5);
    auto *copy = m_window->findChild<QPushButton *>(u"copyButton"_s);
    auto *save = m_window->findChild<QPushButton *>(u"saveButton"_s);
    QVERIFY(copy->isEnabled() && save->isEnabled());
    // box -1 selects the flow box instead of a sample box.
    QLineEdit *edit = box >= 0 ? input(box) : m_window->findChild<QLineEdit *>(u"flow"_s);
    edit->setText(typed);
    // Both buttons are disabled, and each tooltip begins with the reason.
    for (const QPushButton *button : {copy, save}) {
        QVERIFY(!button->isEnabled());
        QVERIFY2(button->toolTip().startsWith(reason), qPrintable(button->toolTip()));
    }
    QVERIFY2(shown("outputBlocked").startsWith(reason), qPrintable(shown("outputBlocked")));
    QTemporaryDir dir;
    // Asked for in code, the report is refused and no file appears; the table is refused as well.
    QVERIFY(!m_window->saveReportTo(dir.filePath(u"report.pdf"_s)));
    QVERIFY(!QFile::exists(dir.filePath(u"report.pdf"_s)));
    QVERIFY(!m_window->saveTableTo(dir.filePath(u"table.csv"_s)));
    // Mended, they come back.
    edit->setText(box >= 0
                      ? runtime::Str(std::array{25.0, 7.0, 200.0, 100.0, 100.0}[std::size_t(box)])
                      : u"100"_s);
    // Restoring Soft's own value for the box, or a flow of 100, enables both buttons again and
    // clears the tooltip.
    QVERIFY(copy->isEnabled() && save->isEnabled());
    QVERIFY(copy->toolTip().isEmpty());
    QVERIFY(m_window->saveReportTo(dir.filePath(u"report.pdf"_s)));
}

void TestTreatmentWindow::tableHasCells()
{
    typeSample(samples::WorkedExample);
    // The alkalinity row keeps the typed text and the unit as chosen, mg/L as HCO3, instead of
    // converting to CaCO3.
    chooseUnit(4, "mg/L as HCO3");
    input(4)->setText(u"183"_s);
    const QStringList lines = m_window->tableText().split(u'\n');
    // The table is tab-separated with one row per line: label, value, unit.
    QVERIFY(lines.contains(u"Temperature\t25\t°C"_s));
    QVERIFY(lines.contains(u"M-alkalinity\t183\tmg/L as HCO3"_s));
    input(4)->setText(u"150"_s);
    // Back to 150 mg/L as CaCO3, the worked example's alkalinity, so the Langelier row carries the
    // worked full value.
    chooseUnit(4, "mg/L as CaCO3");
    // Every digit in the copy, as the main window's box holds it.
    QVERIFY(m_window->tableText().split(u'\n').contains(
        u"Langelier\t%1\tslightly scale-forming and corrosive\t\t"_s.arg(
            samples::WorkedExampleShown[3])));

    // The clipboard: tab-separated text, and an HTML table whose cells a
    // spreadsheet pastes.
    m_window->copyTable();
    // copyTable puts both plain text and HTML on the clipboard; the plain text must equal
    // tableText.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasHtml());
    QVERIFY2(data->html().contains(
                 u"<td>Langelier</td><td>%1</td>"_s.arg(samples::WorkedExampleShown[3])),
             qPrintable(data->html()));
    QCOMPARE(data->text(), m_window->tableText());

    // Save table… writes CSV: a cell with a comma is quoted.
    QTemporaryDir dir;
    // The CSV rows end in CRLF, and the calcium row's first cell, which contains a comma, is
    // quoted, followed by its value and empty cells.
    QVERIFY(m_window->saveTableTo(dir.filePath(u"table.csv"_s)));
    QFile file(dir.filePath(u"table.csv"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(file.readAll());
    QVERIFY(csv.contains(u"\r\nTemperature,25,°C\r\n"_s));
    QVERIFY2(csv.contains(u"\r\n\"Calcium hardness, mg/L as CaCO3\",200,,,\r\n"_s),
             qPrintable(csv));
}

void TestTreatmentWindow::valueSelectableUnderPointer()
{
    // A value becomes selectable, to copy it, once the pointer is over it
    // (in a browser, from the start).
    typeSample(samples::WorkedExample);
    auto *value = m_window->findChild<QLabel *>(u"sample Langelier"_s);
#ifndef Q_OS_WASM
    // Outside a browser the label starts out not selectable.
    QVERIFY(!(value->textInteractionFlags() & Qt::TextSelectableByMouse));
#endif
    // The cursor moved over it (on Windows a real move, which arrives
    // later), and a pointer move through the window system, for platforms
    // that only pretend to move the cursor.
    QTest::mouseMove(value);
    QTest::mouseMove(m_window->windowHandle(),
                     value->mapTo(m_window.get(), value->rect().center()));
    QTRY_VERIFY(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A double-click three pixels from the right edge, halfway down, selects the word under it,
    // which must leave selected text.
    QTest::mouseDClick(value, Qt::LeftButton, {}, QPoint(value->width() - 3, value->height() / 2));
    QVERIFY(value->hasSelectedText());
}

void TestTreatmentWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<double>("alkalinity");

    // Rows: the arguments without the program name, the error expected, empty on success, and the
    // alkalinity parsed on success.
    QTest::newRow("sample") << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s} << QString()
                            << 150.0;
    // The --sample=value form works as well as a separate value, and the dose may be named in
    // words, here caustic soda.
    QTest::newRow("sample and dose") << QStringList{u"--sample=25,7,200,100,100"_s, u"--dose"_s,
                                                    u"caustic soda"_s, u"--target"_s, u"CCPP=5"_s}
                                     << QString() << 100.0;
    // Seven numbers add chloride and sulfate; the alkalinity is still the fifth.
    QTest::newRow("with chloride and sulfate")
        << QStringList{u"--sample"_s, u"25,7.5,500,200,150,71,96"_s} << QString() << 150.0;
    QTest::newRow("four numbers")
        << QStringList{u"--sample"_s, u"25,7.5,500,200"_s}
        << u"--sample takes five numbers separated by commas, T,pH,TDS,Ca,Alk, or seven with "
           "Cl,SO4 in mg/L after them; \"25,7.5,500,200\" has 4"_s
        << 0.0;
    QTest::newRow("not a number") << QStringList{u"--sample"_s, u"25,7.5,x,200,150"_s}
                                  << u"--sample: \"x\" is not a number"_s << 0.0;
    // A chemical the dosing table refuses carries its own refusal text, given after "--dose: ".
    QTest::newRow("lime") << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s,
                                         u"lime"_s,     u"--target"_s,           u"pH=8"_s}
                          << u"--dose: "_s
                                 + QString::fromStdString(dosing::chemicalNamed("lime").refusal)
                          << 0.0;
    QTest::newRow("dose without target")
        << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s, u"NaOH"_s}
        << u"--dose and --target go together"_s << 0.0;
    QTest::newRow("sample without a value")
        << QStringList{u"--sample"_s} << u"Missing value after '--sample'."_s << 0.0;
    QTest::newRow("sample empty") << QStringList{u"--sample"_s, QString()}
                                  << u"--sample needs a value, T,pH,TDS,Ca,Alk"_s << 0.0;
    // Giving --sample twice is an error even when both values are valid.
    QTest::newRow("sample twice") << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s,
                                                 u"--sample=20,7,300,100,90"_s}
                                  << u"--sample is given twice: give it once"_s << 0.0;
    QTest::newRow("unknown option") << QStringList{u"--sampel"_s, u"25,7.5,500,200,150"_s}
                                    << u"Unknown option 'sampel'."_s << 0.0;
    // Ryznar is not a dose target; only pH, Langelier, SI and CCPP are.
    QTest::newRow("unknown target")
        << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s,
                       u"NaOH"_s,     u"--target"_s,           u"Ryznar=6"_s}
        << u"--target takes QUANTITY=VALUE, with pH, Langelier, SI or CCPP: \"Ryznar=6\""_s << 0.0;
}

void TestTreatmentWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(double, alkalinity);
    // The list starts with a program name, as argv does, ahead of the options.
    arguments.prepend(u"corvane-treatment"_s);
    const treatment::StartOptions options = treatment::parseCommandLine(arguments);
    QCOMPARE(options.error, error);
    // The sample is checked only on success, where it is dereferenced and so must be set.
    if (error.isEmpty())
        QCOMPARE(options.sample->alkalinity, alkalinity);
}

void TestTreatmentWindow::startsWithSample()
{
    // The options as main() applies them, from the command line or, in a
    // browser, from the page's address.
    const treatment::StartOptions options
        = treatment::parseCommandLine({u"corvane-treatment"_s, u"--sample"_s, u"25,7,200,100,100"_s,
                                       u"--dose"_s, u"NaOH"_s, u"--target"_s, u"Langelier=0"_s});
    // The sample 25,7,200,100,100 is the soft water Soft, so the window's dose must equal
    // doseToTarget on Soft toward a Langelier of 0.
    m_window->setCase(*options.sample, options.chemical, options.quantity, options.target);
    QCOMPARE(input(1)->text(), u"7"_s);
    // NaOH sits at index 1 of the window's chemical list.
    QCOMPARE(m_window->findChild<QComboBox *>(u"chemical"_s)->currentIndex(), 1);
    QVERIFY(m_window->outcome().dose() && m_window->outcome().dose()->ok());
    QCOMPARE(
        m_window->outcome().dose()->dose,
        dosing::doseToTarget(sampleOf(Soft), chemical("NaOH"), calc::Reading::Langelier, 0).dose);
}

#ifdef Q_OS_LINUX
void TestTreatmentWindow::programRefusesWrongCase()
{
    // The program itself, started on a wrong case, refuses it before any
    // window.
    const QString program
        = QCoreApplication::applicationDirPath() + u"/../treatment/corvane-treatment"_s;
    // The program is looked for beside the test's folder, under ../treatment.
    QProcess bad;
    bad.start(program, {u"--sample"_s, u"25,7.5"_s});
    QVERIFY(bad.waitForFinished(20000));
    // The refusal exits with code 2 and names the five numbers on standard error; 20 s allows for
    // a slow start.
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("five numbers"));
}

// Rows: the program's path relative to the test folder's parent, and the exact standard error text
// expected.
void TestTreatmentWindow::noDisplaySaid_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("corvane") << u"app/corvane"_s
                             << QByteArray("corvane: no graphical display found (neither DISPLAY "
                                           "nor WAYLAND_DISPLAY is set). Start Corvane from a "
                                           "desktop session.\n");
    QTest::newRow("corvane-treatment")
        << u"treatment/corvane-treatment"_s
        << QByteArray("corvane-treatment: no graphical display found (neither DISPLAY nor "
                      "WAYLAND_DISPLAY is set). Start Corvane Treatment from a desktop session.\n");
}

void TestTreatmentWindow::noDisplaySaid()
{
    // Both window programs, started where no display is, say so in one
    // sentence and stop before Qt's platform would abort.
    QFETCH(QString, program);
    QFETCH(QByteArray, said);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed as well, so no platform chosen for the test run lets the program
    // start without a display.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationDirPath() + u"/../"_s + program, QStringList());
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 2);
    // The whole of standard error must be that one line, and standard output empty.
    QCOMPARE(run.readAllStandardError(), said);
    QCOMPARE(run.readAllStandardOutput(), QByteArray());
}
#endif

void TestTreatmentWindow::helpOpensAtDosing()
{
    // F1 on the window opens the help.
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    Form2 *help = project::HelpWindow.existing();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // The help opens with the dosing section's opening text selected, read through the browser's
    // text cursor.
    const QTextCursor cursor = help->findChild<QTextBrowser *>()->textCursor();
    QVERIFY2(cursor.selectedText().startsWith(u"A dose, and the same water"_s),
             qPrintable(cursor.selectedText()));
}

void TestTreatmentWindow::keyboardAndNames()
{
    // Every control shown: a conductivity (its factor row) and a chemical
    // (the target and the flow), and a valid case (the buttons).
    typeSample(samples::WorkedExample);
    input(2)->setText(u"800"_s);
    chooseUnit(2, "µS/cm");
    // The factor 0.625 makes 800 µS/cm a valid 500 mg/L, so the sample is valid and both output
    // buttons are enabled.
    m_window->findChild<QLineEdit *>(u"tdsFactor"_s)->setText(u"0.625"_s);
    // A NaOH dose brings up the target, flow and product boxes.
    m_window->setDose(&chemical("NaOH"), calc::Reading::Langelier, 0.5);
    // Tab from the first box walks every control once, in reading order
    // (down the left column, left to right along a row), back to the first;
    // each has a name for a screen reader.
    input(0)->setFocus();
    QList<QWidget *> order;
    QWidget *w = input(0);
    // Follows Tab from control to control until focus is back on the first box; the cap of 40 ends
    // the loop if it never comes back.
    do {
        order << w;
        QVERIFY2(!w->accessibleName().isEmpty(),
                 qPrintable(w->objectName() + u" "_s
                            + QString::fromLatin1(w->metaObject()->className())));
        // A list is also labelled: on Linux its name is its value.
        if (qobject_cast<QComboBox *>(w)) {
            QStringList labels;
            // Each relation pairs an accessible interface with its kind; only those backed by a
            // QLabel count as the list's visible label.
            for (const auto &[face, relation] :
                 QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
                if (qobject_cast<QLabel *>(face->object()))
                    labels << face->text(QAccessible::Name);
            // The first label found must have a non-empty name.
            QVERIFY2(!labels.isEmpty() && !labels.front().isEmpty(), qPrintable(w->objectName()));
        }
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        QVERIFY(w);
    } while (w != input(0) && order.size() < 40);
    QStringList names;
    for (const QWidget *control : order)
        names << control->objectName();
    const QStringList expected
        = {u"input1"_s,         u"unit1"_s,        u"input2"_s,     u"input3"_s,
           u"unit3"_s,          u"tdsFactor"_s,    u"input4"_s,     u"unit4"_s,
           u"input5"_s,         u"unit5"_s,        u"ion1"_s,       u"ionUnit1"_s,
           u"ion2"_s,           u"ionUnit2"_s,     u"model"_s,      u"chemical"_s,
           u"targetQuantity"_s, u"targetValue"_s,  u"flow"_s,       u"productStrength"_s,
           u"productDensity"_s, u"addFirstStep"_s, u"copyButton"_s, u"saveButton"_s};
    // Joined with spaces so a failure prints the whole order at once.
    QCOMPARE(names.join(u' '), expected.join(u' '));
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(m_window.get(), QPoint()), order[i - 1]->size());
        const QRect b(order[i]->mapTo(m_window.get(), QPoint()), order[i]->size());
        // Two controls share a row when their centres are less than half the first's height apart;
        // then the next must start further right, otherwise it must start at or below the first's
        // bottom edge.
        const bool sameRow = std::abs(a.center().y() - b.center().y()) < a.height() / 2;
        QVERIFY2(sameRow ? b.left() > a.left() : b.top() >= a.bottom(),
                 qPrintable(names[i - 1] + u" before "_s + names[i]));
    }

    // The readings and sentences are text a screen reader reads: each
    // under its name, its text through the text interface.
    unit(2)->setCurrentIndex(0);
    // With the third box's unit set back to its first entry and the worked example typed again,
    // the sample column shows known values.
    typeSample(samples::WorkedExample);
    auto readOut = [](const QLabel *label) {
        QAccessibleInterface *face
            = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
        QAccessibleTextInterface *text = face->textInterface();
        // Reads a label as a screen reader would, through its accessible text interface, whole; a
        // label without one reads as <no text interface>.
        return text ? text->text(0, text->characterCount()) : u"<no text interface>"_s;
    };
    auto *langelier = m_window->findChild<QLabel *>(u"sample Langelier"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(langelier);
    // The name is the reading first, then the column.
    QCOMPARE(face->text(QAccessible::Name), u"Langelier, sample"_s);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(readOut(langelier), samples::WorkedExampleRounded[3]);
    QCOMPARE(face->text(QAccessible::Value), samples::WorkedExampleRounded[3]);
    int read = 0;
    // Every label with both a name and text must read through the text interface exactly as it
    // shows; at least 28 must, 13 per column plus the dose and the feed.
    for (const QLabel *label : m_window->findChildren<QLabel *>()) {
        if (label->accessibleName().isEmpty() || label->text().isEmpty())
            continue;
        QCOMPARE(readOut(label), label->text());
        ++read;
    }
    // The values and words of both columns, the dose and the feed.
    QVERIFY2(read >= 13 * 2 + 2, qPrintable(QString::number(read)));
}

void TestTreatmentWindow::settingsRemembered()
{
    typeSample(samples::WorkedExample);
    chooseUnit(0, "°F");
    input(0)->setText(u"77"_s);
    m_window->setWorkOrder({u"Site A"_s, u"S-1"_s, u"2026-12-01"_s, u"R. Okafor"_s, u"note"_s});
    // A short wait after setGeometry lets the window system apply it before the geometry is read
    // back.
    m_window->setGeometry(QRect(40, 50, 1100, 640));
    QTest::qWait(20);
    const QRect place = m_window->geometry();
    // writeSettings is called directly, with no close event, before the window is rebuilt.
    m_window->writeSettings();
    // The new window must restore the settings itself, through readSettings.
    m_window = std::make_unique<TreatmentWindow>();
#ifdef Q_OS_WASM
    // In a page the window takes the page's place and size, not its own.
    QVERIFY(!m_window->readSettings());
    Q_UNUSED(place);
#else
    // The window's place and size come back.
    QVERIFY(m_window->readSettings());
    // Only the size is compared, not the position.
    QCOMPARE(m_window->geometry().size(), place.size());
#endif
    QCOMPARE(input(0)->text(), u"77"_s);
    QCOMPARE(unit(0)->currentText(), u"°F"_s);
    QVERIFY(m_window->outcome().sample.water);
    // 77 read back in °F gives 25 °C.
    QVERIFY(std::abs(m_window->outcome().sample.water->celsius - 25) < 1e-9);
    QCOMPARE(m_window->currentCase().order.analyst, u"R. Okafor"_s);
    QCOMPARE(m_window->currentCase().order.site, u"Site A"_s);
}

void TestTreatmentWindow::changeRememberedWithoutClosing()
{
    // A browser tab closes without a close event: a change is remembered a
    // moment after it is made, while the window stays open.
    QSettings().remove(u"sample"_s);
    typeSample({u"30"_s, u"7.8"_s, u"450"_s, u"180"_s, u"140"_s});
    // Polls for up to 5 s, since the change is saved a moment after it is made.
    QTRY_COMPARE_WITH_TIMEOUT(QSettings().value(u"sample/values"_s).toStringList(),
                              (QStringList{u"30"_s, u"7.8"_s, u"450"_s, u"180"_s, u"140"_s}), 5000);
}

void TestTreatmentWindow::fitsSmallScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("whole"); // shows whole, without scrolling
    // Screens less a panel and a title bar: 1366×768, 1024×600, and
    // 1366×768 at scale 2, where the window has 683×384 to lay out in.
    QTest::newRow("1366×768") << QSize(1366 - 16, 768 - 80) << true;
    // 1008×530, too small to show whole.
    QTest::newRow("1024×600") << QSize(1024 - 16, 600 - 70) << false;
    // 675×344, too small to show whole.
    QTest::newRow("1366×768 at scale 2") << QSize(683 - 8, 384 - 40) << false;
}

void TestTreatmentWindow::fitsSmallScreen()
{
    // Dosed, on a small screen: the boxes keep their room (0.65 shows as
    // 0.65), and the window scrolls rather than crushing them; on
    // 1366×768 it shows whole.
    QFETCH(QSize, size);
    QFETCH(bool, whole);
#ifdef Q_OS_WASM
    // In a page the window takes the page's size: a small screen is a small
    // page, which the window cannot be resized below here.
    if (size.width() < 800)
        QSKIP("in a browser the window is as wide as its page");
#endif
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), calc::Reading::Ccpp, 5);
    m_window->findChild<QLineEdit *>(u"flow"_s)->setText(u"120"_s);
    m_window->resize(size);
    // 50 ms for the layout to follow the resize.
    QTest::qWait(50);
    const QWidget *content = m_window->findChild<QWidget *>(u"content"_s);
    QVERIFY(content);
    // The content's minimum size hint is what it needs to show unscrolled.
    const QSize needed = content->minimumSizeHint();
    // The menu bar takes its height from the window's, leaving the rest for the content.
    const int room = size.height() - m_window->menuWidget()->height();
    if (whole)
        QVERIFY2(needed.width() <= size.width() && needed.height() <= room,
                 qPrintable(u"%1×%2"_s.arg(needed.width()).arg(needed.height())));
    // Nothing needs sideways scrolling; where the readings and the chart do
    // not fit one above the other they are tabs, each whole in its own.
    QVERIFY2(needed.width() <= size.width(), qPrintable(QString::number(needed.width())));
    auto *tabs = m_window->findChild<QTabWidget *>(u"tabs"_s);
    // The tabs exist exactly when the window cannot show whole.
    QCOMPARE(tabs != nullptr, !whole);
    if (tabs) {
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i)
            names << tabs->tabText(i).remove(u'&');
        QVERIFY2(names.contains(u"Readings"_s) && names.contains(u"Over temperature"_s),
                 qPrintable(names.join(u", "_s)));
        // The Readings tab is brought forward, and its after Langelier label must be visible and
        // not clipped to nothing.
        tabs->setCurrentIndex(names.indexOf(u"Readings"_s));
        QTest::qWait(20);
        auto *after = m_window->findChild<QLabel *>(u"after Langelier"_s);
        QVERIFY(after->isVisible());
        QVERIFY(!after->visibleRegion().isEmpty());
    }
    for (QLineEdit *box : m_window->findChildren<QLineEdit *>()) {
        if (!box->isVisible())
            continue;
        // Each visible box must be wider than four zeros in its own font and at least its
        // preferred height.
        const int digits = box->fontMetrics().horizontalAdvance(u"0000"_s);
        // (Once the layout has settled after the resize.)
        QTRY_VERIFY2(box->width() > digits && box->height() >= box->sizeHint().height(),
                     qPrintable(box->objectName()));
    }
    // Each reading's words show whole.
    for (QLabel *words : m_window->findChildren<QLabel *>())
        if (words->accessibleName().endsWith(u", reading"_s) && !words->text().isEmpty()
            && words->isVisible())
            QVERIFY2(words->height() >= words->heightForWidth(words->width()),
                     qPrintable(words->text()));
    // Kept as pictures of the window for the docs.
    const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    // QT_SCALE_FACTOR 2 marks pictures taken at double scale with @2x.
    const bool twice = qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2;
    // Pictures are kept only when a folder is given.
    if (folder.isEmpty())
        return;
    if (!whole) {
        // The small screen as it shows, scrolled to the top.
        const QString name = QString::fromUtf8(QTest::currentDataTag())
                                 .replace(u"×"_s, u"x"_s)
                                 .replace(u' ', u'-');
        // The data tag becomes the file name: "1366×768 at scale 2" gives
        // treatment-window-1366x768-at-scale-2.png.
        m_window->grab().save(folder + u"/treatment-window-"_s + name
                              + (twice ? u"@2x.png"_s : u".png"_s));
        return;
    }
    // The picture of the whole window is taken at 1300×760 rather than at the test's size.
    m_window->resize(1300, 760);
    QTest::qWait(50);
    m_window->grab().save(folder
                          + (twice ? u"/treatment-window@2x.png"_s : u"/treatment-window.png"_s));
}

int main(int argc, char *argv[])
{
    // The settings of a test run go to a folder of their own.
    QTemporaryDir config;
    // Set before QApplication is built, so QSettings, keyed by the organization and application
    // names below, writes under a temporary folder on platforms that follow XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    // A fixed style keeps the sizes and layout that the size checks measure the same on each
    // platform.
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setOrganizationName(u"Corvane tests"_s);
    QApplication::setApplicationName(u"tst_treatment_window"_s);
    // With C as the default locale, numbers are read with a point only, as the tests type them;
    // decimalCommaInWindow switches to German only while it builds its window.
    QLocale::setDefault(QLocale::c());
    TestTreatmentWindow test;
    // qExec runs every private slot in the order declared, each once per data row.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_treatment_window.moc"
