#include <array>
#include <cmath>
#include <set>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#ifdef Q_OS_LINUX
#include <QProcess>
#endif
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "calc/Dosing.h"
#include "calc/IndexCalculator.h"
#include "calc/Solutions.h"
#include "calc/Units.h"
#include "calc/Water.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"
#include "treatment/CommandLine.h"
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
    void init();
    void cleanup();
    void workedExampleAsTheMainWindow();
    void unitChangeConverts_data();
    void unitChangeConverts();
    void boxesMarkedAsTyped_data();
    void boxesMarkedAsTyped();
    void conductivityNeedsItsFactor();
    void doseAndWaterAfter();
    void refusedTarget();
    void chartPointsAreTheCalculation();
    void chartAxesShareTheirZero_data();
    void chartAxesShareTheirZero();
    void chartZeroOnOneRow_data();
    void chartZeroOnOneRow();
    void reportIsOnePage();
    void reportFailureReported();
    void tableHasCells();
    void valueSelectableUnderPointer();
    void commandLine_data();
    void commandLine();
    void startsWithSample();
#ifdef Q_OS_LINUX
    void programRefusesWrongCase();
    void noDisplaySaid_data();
    void noDisplaySaid();
#endif
    void helpOpensAtDosing();
    void keyboardAndNames();
    void settingsRemembered();
    void changeRememberedWithoutClosing();
    void fitsSmallScreen();

private:
    QLineEdit *input(int i)
    {
        return m_window->findChild<QLineEdit *>(u"input%1"_s.arg(i + 1));
    }
    QComboBox *unit(int i)
    {
        return m_window->findChild<QComboBox *>(u"unit%1"_s.arg(i + 1));
    }
    QString shown(const char *name)
    {
        auto *label = m_window->findChild<QLabel *>(QString::fromUtf8(name));
        return label ? label->text() : u"<no label>"_s;
    }
    void typeSample(const QStringList &texts)
    {
        for (int i = 0; i < 5; ++i) {
            input(i)->clear();
            QTest::keyClicks(input(i), texts[i]);
        }
    }
    void chooseUnit(int box, const char *name)
    {
        const int index = unit(box)->findText(QString::fromUtf8(name));
        QVERIFY2(index >= 0, name);
        unit(box)->setCurrentIndex(index);
    }

    std::unique_ptr<TreatmentWindow> m_window;
};

namespace {

const dosing::Chemical &chemical(const char *name)
{
    return *dosing::chemicalNamed(name).chemical;
}

calc::Water sampleOf(const calc::Measurements &m)
{
    const calc::WaterResult result = calc::sampleWater(m);
    Q_ASSERT(result.ok());
    return result.water;
}

// The soft, aggressive water of the help page's dosing section.
constexpr calc::Measurements Soft{25, 7.0, 200, 100, 100};

} // namespace

void TestTreatmentWindow::init()
{
    m_window = std::make_unique<TreatmentWindow>();
    m_window->resize(1280, 720);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestTreatmentWindow::cleanup()
{
    project::HelpWindow.clear();
    m_window.reset();
}

void TestTreatmentWindow::workedExampleAsTheMainWindow()
{
    typeSample(samples::WorkedExample);
    // The main window's calculation on the same typed texts.
    MemoryFieldStore boxes;
    for (int i = 0; i < 5; ++i)
        boxes.setText(samples::InputBoxes[i], samples::WorkedExample[i]);
    IndexCalculator::run(boxes);
    const char *rows[]
        = {"sample pHs", "sample pHeq", "sample Ryznar", "sample Langelier", "sample Puckorius"};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(shown(rows[i]), boxes.text(samples::ResultBoxes[i]));
        QCOMPARE(shown(rows[i]), samples::WorkedExampleShown[i]);
    }
    // The Standard Methods readings of the help page's table.
    QCOMPARE(shown("sample SI (SM)"), u"0.18"_s);
    QCOMPARE(shown("sample CCPP"), u"6.6"_s);
    QCOMPARE(shown("sample AI"), u"11.98"_s);
    QCOMPARE(shown("sample pHeq (SM)"), u"7.35"_s);
    // Each in words: Langelier 0.02 after Carrier, AI after AWWA.
    QVERIFY(m_window->findChild<QLabel *>(u"sampleMessage"_s)->text().isEmpty());
    QVERIFY(m_window->tableText().contains(u"slightly scale-forming and corrosive"_s));
    QVERIFY(m_window->tableText().contains(u"moderately aggressive"_s));
}

void TestTreatmentWindow::unitChangeConverts_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("unitName");

    QTest::newRow("temperature to °F") << 0 << u"25"_s << u"°F"_s;
    QTest::newRow("temperature to K") << 0 << u"25"_s << u"K"_s;
    QTest::newRow("TDS to g/L") << 2 << u"500"_s << u"g/L"_s;
    QTest::newRow("hardness as Ca") << 3 << u"200"_s << u"mg/L as Ca"_s;
    QTest::newRow("hardness in °dH") << 3 << u"200"_s << u"°dH"_s;
    QTest::newRow("alkalinity as HCO3") << 4 << u"150"_s << u"mg/L as HCO3"_s;
    QTest::newRow("alkalinity in meq/L") << 4 << u"150"_s << u"meq/L"_s;
}

void TestTreatmentWindow::unitChangeConverts()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, unitName);
    typeSample(samples::WorkedExample);
    const QString before = m_window->tableText();
    chooseUnit(box, unitName.toUtf8().constData());
    // The box now holds the same value in the new unit, as the batch's
    // unit table converts it back.
    const calc::Quantity quantities[]
        = {calc::Quantity::Temperature, calc::Quantity::pH, calc::Quantity::Tds,
           calc::Quantity::Hardness, calc::Quantity::Alkalinity};
    const calc::Unit *unitRead = calc::unitOf(quantities[box], calc::comparableUnit(unitName));
    QVERIFY(unitRead);
    const double back = calc::toCalculationUnit(*unitRead, input(box)->text().toDouble(), 0);
    QVERIFY2(std::abs(back - typed.toDouble()) < 1e-4 * typed.toDouble(),
             qPrintable(input(box)->text()));
    // The readings do not move: the value behind the box is kept whole.
    QCOMPARE(m_window->tableText().section(u"\nReading"_s, 1), before.section(u"\nReading"_s, 1));
    // Typed afresh in the new unit, the number is read in it.
    input(box)->setText(QString::number(1.0));
    const double expected = calc::toCalculationUnit(*unitRead, 1.0, 0);
    // 1 °F and 1 K are below 0 °C: refused at the box.
    if (box == 0) {
        QVERIFY(!m_window->state().sample);
        QVERIFY(!m_window->findChild<QLabel *>(u"input1Message"_s)->text().isEmpty());
        return;
    }
    QVERIFY(m_window->state().sample);
    const calc::Measurements m = m_window->state().sample->measurements();
    const double read[] = {m.celsius, m.pH, m.tds, m.calcium, m.alkalinity};
    QCOMPARE(read[box], expected);
}

void TestTreatmentWindow::boxesMarkedAsTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("not a number") << 0 << u"2x5"_s << u"“2x5” is not a number."_s;
    QTest::newRow("decimal comma")
        << 1 << u"7,5"_s
        << u"Write the decimal mark as a point, 7.5, and no thousands separator."_s;
    QTest::newRow("too hot") << 0 << u"95"_s
                             << u"The temperature is outside 0 to 90 degrees Celsius."_s;
    QTest::newRow("below the end point")
        << 1 << u"4"_s
        << u"The pH is below 4.5, the end point of the alkalinity titration, where a water has no M-alkalinity."_s;
    QTest::newRow("no hardness") << 3 << u"0"_s << u"The calcium hardness is not above 0."_s;
    QTest::newRow("too salty") << 2 << u"25000"_s
                               << u"The dissolved solids are outside 0 to 20000 mg/L."_s;
}

void TestTreatmentWindow::boxesMarkedAsTyped()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, sentence);
    typeSample(samples::WorkedExample);
    input(box)->clear();
    QTest::keyClicks(input(box), typed);
    auto *message = m_window->findChild<QLabel *>(u"input%1Message"_s.arg(box + 1));
    QCOMPARE(message->text(), sentence);
    QVERIFY(message->isVisible());
    QCOMPARE(input(box)->text(), typed); // nothing lost
    QVERIFY(!m_window->state().sample);
    QCOMPARE(shown("sample Langelier"), QString());
    // Corrected, the mark goes.
    input(box)->setText(samples::WorkedExample[box]);
    QVERIFY(!message->isVisible());
    QCOMPARE(shown("sample Langelier"), samples::WorkedExampleShown[3]);
}

void TestTreatmentWindow::conductivityNeedsItsFactor()
{
    typeSample(samples::WorkedExample);
    input(2)->setText(u"800"_s);
    chooseUnit(2, "µS/cm");
    auto *factor = m_window->findChild<QLineEdit *>(u"tdsFactor"_s);
    QVERIFY(factor->isVisible());
    QVERIFY(!m_window->state().sample);
    QCOMPARE(m_window->findChild<QLabel *>(u"tdsFactorMessage"_s)->text(),
             u"Give the TDS factor."_s);
    factor->setText(u"0.625"_s);
    QVERIFY(m_window->state().sample);
    QCOMPARE(m_window->state().sample->contents.tds, 500.0);
    QCOMPARE(shown("sample Langelier"), samples::WorkedExampleShown[3]);
    // Back to mg/L and on to mS/cm: converted through the factor.
    chooseUnit(2, "mg/L");
    QCOMPARE(input(2)->text(), u"500"_s);
    chooseUnit(2, "mS/cm");
    QCOMPARE(input(2)->text(), u"0.8"_s);
    // Another factor reads the same conductivity as another TDS.
    factor->setText(u"0.5"_s);
    QCOMPARE(m_window->state().sample->contents.tds, 400.0);
}

void TestTreatmentWindow::doseAndWaterAfter()
{
    m_window->setSample(Soft);
    auto *chem = m_window->findChild<QComboBox *>(u"chemical"_s);
    chem->setCurrentIndex(1);                                                  // NaOH
    m_window->findChild<QComboBox *>(u"targetQuantity"_s)->setCurrentIndex(3); // CCPP
    QTest::keyClicks(m_window->findChild<QLineEdit *>(u"targetValue"_s), u"5"_s);
    QTest::keyClicks(m_window->findChild<QLineEdit *>(u"flow"_s), u"100"_s);

    const dosing::DoseResult expected
        = dosing::doseToTarget(sampleOf(Soft), chemical("NaOH"), dosing::Quantity::Ccpp, 5);
    QVERIFY(expected.ok());
    QVERIFY(m_window->state().dose && m_window->state().dose->ok());
    QCOMPARE(m_window->state().dose->dose, expected.dose);
    QVERIFY2(shown("doseText").startsWith(treatment::fixed(expected.dose, 2) + u" mg/L of NaOH"_s),
             qPrintable(shown("doseText")));
    // Before and after side by side.
    const calc::Readings after = calc::readingsOf(expected.water);
    QCOMPARE(shown("after pH"), treatment::fixed(expected.water.pH, 2));
    QCOMPARE(shown("after M-alkalinity"), treatment::fixed(expected.water.contents.alkalinity, 1));
    QCOMPARE(shown("after CCPP"), u"5.0"_s);
    QCOMPARE(shown("after SI (SM)"), treatment::fixed(after.standard.saturationIndex, 2));
    QCOMPARE(shown("sample pH"), u"7.00"_s);
    // The feed: mg/L is g/m³, so 100 m³/h takes dose × 2.4 kg/day; 50 %
    // NaOH at 1.52 kg/L takes dose / 10 / 0.5 / 1.52 L/h.
    const QString feed = shown("feedText");
    QVERIFY2(feed.contains(treatment::fixed(expected.dose * 2.4, 2) + u" kg/day of NaOH"_s),
             qPrintable(feed));
    QVERIFY2(feed.contains(treatment::fixed(expected.dose / 10 / 0.5 / 1.52, 3)
                           + u" L/h of 50 % NaOH"_s),
             qPrintable(feed));
}

void TestTreatmentWindow::refusedTarget()
{
    m_window->setSample(Soft);
    m_window->setDose(&chemical("H2SO4"), dosing::Quantity::Ph, 12);
    const dosing::DoseResult expected
        = dosing::doseToTarget(sampleOf(Soft), chemical("H2SO4"), dosing::Quantity::Ph, 12);
    QVERIFY(!expected.ok());
    QString sentence = QString::fromStdString(dosing::reasonText(expected));
    sentence[0] = sentence[0].toUpper();
    QCOMPARE(shown("doseRefusal"), sentence + u'.');
    QCOMPARE(shown("after pH"), QString());
}

void TestTreatmentWindow::chartPointsAreTheCalculation()
{
    m_window->setSample(Soft);
    m_window->setDose(&chemical("Ca(OH)2"), dosing::Quantity::Langelier, 0);
    const auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    const std::vector<TemperatureChart::Point> &points = chart->points();
    QCOMPARE(points.size(), std::size_t(91));
    const calc::Water dosed = m_window->state().dose->water;
    for (const double t : {0.0, 25.0, 60.0, 90.0}) {
        const TemperatureChart::Point &p = points[static_cast<std::size_t>(t)];
        QCOMPARE(p.celsius, t);
        const calc::Readings r = calc::readingsOf(calc::atTemperature(dosed, t).water);
        QCOMPARE(p.langelier, r.classic.langelier);
        QCOMPARE(p.saturationIndex, r.standard.saturationIndex);
        QCOMPARE(p.ccpp, r.standard.ccpp);
    }
    // At the water's own temperature the chart agrees with the readings.
    QCOMPARE(treatment::fixed(points[25].saturationIndex, 2), shown("after SI (SM)"));
    // The pointer: the values under it.
    // (On Windows the cursor itself moves, and its move arrives later.)
    QTest::mouseMove(const_cast<TemperatureChart *>(chart), chart->rect().center());
    QTRY_VERIFY(chart->toolTip().contains(u"°C: Langelier"_s));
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
    QTest::newRow("hundreds against tenths") << at({{0.02, 0.07, 180}, {0.11, 0.14, 930}}) << 8;
    QTest::newRow("no CCPP") << at({{-0.7, -0.6, NAN}, {-0.2, -0.3, NAN}}) << 8;
    QTest::newRow("no Langelier") << at({{NAN, 1.2, 15}, {NAN, 2.8, 60}}) << 8;
    QTest::newRow("no values") << at({{NAN, NAN, NAN}}) << 8;
    QTest::newRow("low plot") << at({{-2.1, -1.7, -80}, {0.4, 0.8, 11}}) << 3;
}

void TestTreatmentWindow::chartAxesShareTheirZero()
{
    QFETCH(Points, points);
    QFETCH(int, mostSteps);
    const TemperatureChart::Axes axes = TemperatureChart::axesFor(points, mostSteps);
    const auto stepsOf = [](const TemperatureChart::Axis &a) {
        return std::pair(std::lround(-a.low / a.step), std::lround(a.high / a.step));
    };
    for (const TemperatureChart::Axis &a : {axes.left, axes.right}) {
        // Ends on whole round steps, 0 between them.
        const double mantissa = a.step / std::pow(10.0, std::floor(std::log10(a.step) + 1e-9));
        QVERIFY2(std::set<double>({1, 2, 2.5, 5}).count(std::round(mantissa * 10) / 10),
                 qPrintable(QString::number(a.step)));
        const auto [below, above] = stepsOf(a);
        QVERIFY(std::abs(a.low + below * a.step) < a.step * 1e-9);
        QVERIFY(std::abs(a.high - above * a.step) < a.step * 1e-9);
        QVERIFY(below + above >= 2 && below + above <= mostSteps);
    }
    // As many steps below 0 on each side: the zeros at one height.
    QCOMPARE(stepsOf(axes.left), stepsOf(axes.right));
    // Every value within its axis.
    for (const TemperatureChart::Point &p : points) {
        for (const double v : {p.langelier, p.saturationIndex})
            QVERIFY(std::isnan(v) || (v >= axes.left.low && v <= axes.left.high));
        QVERIFY(std::isnan(p.ccpp) || (p.ccpp >= axes.right.low && p.ccpp <= axes.right.high));
    }
}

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
                          chemical == u"H2SO4"_s ? dosing::Quantity::Ph : dosing::Quantity::Ccpp,
                          target);
    QVERIFY(!chemical.isEmpty() == m_window->state().dose.has_value());
    auto *chart = m_window->findChild<TemperatureChart *>(u"temperatureChart"_s);
    for (const QSize size : {QSize(520, 260), chart->minimumSizeHint()}) {
        chart->setFixedSize(size);
        chart->repaint();
        const TemperatureChart::Axes &axes = chart->shownAxes();
        const double row = chart->rowOf(axes.left, 0);
        QCOMPARE(std::lround(chart->rowOf(axes.right, 0)), std::lround(row));
        // 0 stands inside the chart, which holds every point.
        QVERIFY(row >= 0 && row < size.height());
        for (const TemperatureChart::Point &p : chart->points())
            QVERIFY(p.ccpp >= axes.right.low && p.ccpp <= axes.right.high);
    }
}

void TestTreatmentWindow::reportIsOnePage()
{
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), dosing::Quantity::Langelier, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    QVERIFY(m_window->saveReportTo(path));
    if (qEnvironmentVariableIsSet("CORVANE_KEEP_REPORT"))
        QFile::copy(path, qEnvironmentVariable("CORVANE_KEEP_REPORT"));
    QVERIFY(m_window->statusText().contains(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    // One page object, and a page tree that counts one.
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    QCOMPARE(QString::fromLatin1(pdf).count(page), 1);
    QVERIFY(pdf.contains("/Count 1"));
#ifdef Q_OS_LINUX
    // Its pages and text, as a reader of PDF finds them.
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    QVERIFY(info.waitForFinished());
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput()).simplified();
    QVERIFY2(infoText.contains(u"Pages: 1 "_s), qPrintable(infoText));
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    const QString dose = treatment::fixed(m_window->state().dose->dose, 2);
    for (const QString &expected :
         {u"Temperature"_s, u"25"_s, u"mg/L as CaCO3"_s, u"Langelier"_s, u"SI (SM)"_s, u"Dose"_s,
          dose, u"NaOH"_s, u"temperature, °C"_s, u"Version"_s})
        QVERIFY2(content.contains(expected), qPrintable(expected + u" missing in:\n"_s + content));
#endif
}

void TestTreatmentWindow::reportFailureReported()
{
    m_window->setSample(Soft);
    QVERIFY(!m_window->saveReportTo(u"/nonexistent-folder/report.pdf"_s));
    QVERIFY2(m_window->statusText().startsWith(u"The report was not saved"_s),
             qPrintable(m_window->statusText()));
}

void TestTreatmentWindow::tableHasCells()
{
    typeSample(samples::WorkedExample);
    chooseUnit(3, "mg/L as Ca");
    const QStringList lines = m_window->tableText().split(u'\n');
    QVERIFY(lines.contains(u"Temperature\t25\t°C"_s));
    QVERIFY(lines.contains(u"Calcium hardness\t%1\tmg/L as Ca"_s.arg(input(3)->text())));
    QVERIFY(lines.contains(u"Langelier\t%1\tslightly scale-forming and corrosive\t\t"_s.arg(
        samples::WorkedExampleShown[3])));
}

void TestTreatmentWindow::valueSelectableUnderPointer()
{
    // A value becomes selectable, to copy it, once the pointer is over it
    // (in a browser, from the start).
    typeSample(samples::WorkedExample);
    auto *value = m_window->findChild<QLabel *>(u"sample Langelier"_s);
#ifndef Q_OS_WASM
    QVERIFY(!(value->textInteractionFlags() & Qt::TextSelectableByMouse));
#endif
    // The cursor moved over it (on Windows a real move, which arrives
    // later), and a pointer move through the window system, for platforms
    // that only pretend to move the cursor.
    QTest::mouseMove(value);
    QTest::mouseMove(m_window->windowHandle(),
                     value->mapTo(m_window.get(), value->rect().center()));
    QTRY_VERIFY(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    QTest::mouseDClick(value, Qt::LeftButton, {}, QPoint(value->width() - 3, value->height() / 2));
    QVERIFY(value->hasSelectedText());
}

void TestTreatmentWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::addColumn<double>("alkalinity");

    QTest::newRow("sample") << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s} << QString()
                            << 150.0;
    QTest::newRow("sample and dose") << QStringList{u"--sample=25,7,200,100,100"_s, u"--dose"_s,
                                                    u"caustic soda"_s, u"--target"_s, u"CCPP=5"_s}
                                     << QString() << 100.0;
    QTest::newRow("four numbers")
        << QStringList{u"--sample"_s, u"25,7.5,500,200"_s}
        << u"--sample takes five numbers separated by commas, T,pH,TDS,Ca,Alk; \"25,7.5,500,200\" has 4"_s
        << 0.0;
    QTest::newRow("not a number") << QStringList{u"--sample"_s, u"25,7.5,x,200,150"_s}
                                  << u"--sample: \"x\" is not a number"_s << 0.0;
    QTest::newRow("lime") << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s,
                                         u"lime"_s,     u"--target"_s,           u"pH=8"_s}
                          << u"--dose: "_s
                                 + QString::fromStdString(dosing::chemicalNamed("lime").refusal)
                          << 0.0;
    QTest::newRow("dose without target")
        << QStringList{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s, u"NaOH"_s}
        << u"--dose and --target go together"_s << 0.0;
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
    arguments.prepend(u"corvane-treatment"_s);
    const treatment::StartOptions options = treatment::parseCommandLine(arguments);
    QCOMPARE(options.error, error);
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
    m_window->setCase(*options.sample, options.chemical, options.quantity, options.target);
    QCOMPARE(input(1)->text(), u"7"_s);
    QCOMPARE(m_window->findChild<QComboBox *>(u"chemical"_s)->currentIndex(), 1);
    QVERIFY(m_window->state().dose && m_window->state().dose->ok());
    QCOMPARE(m_window->state().dose->dose,
             dosing::doseToTarget(sampleOf(Soft), chemical("NaOH"), dosing::Quantity::Langelier, 0)
                 .dose);
}

#ifdef Q_OS_LINUX
void TestTreatmentWindow::programRefusesWrongCase()
{
    // The program itself, started on a wrong case, refuses it before any
    // window.
    const QString program
        = QCoreApplication::applicationDirPath() + u"/../treatment/corvane-treatment"_s;
    QProcess bad;
    bad.start(program, {u"--sample"_s, u"25,7.5"_s});
    QVERIFY(bad.waitForFinished(20000));
    QCOMPARE(bad.exitCode(), 2);
    QVERIFY(bad.readAllStandardError().contains("five numbers"));
}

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
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationDirPath() + u"/../"_s + program, QStringList());
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitCode(), 2);
    QCOMPARE(run.readAllStandardError(), said);
    QCOMPARE(run.readAllStandardOutput(), QByteArray());
}
#endif

void TestTreatmentWindow::helpOpensAtDosing()
{
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    Form2 *help = project::HelpWindow.existing();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    const QTextCursor cursor = help->findChild<QTextBrowser *>()->textCursor();
    QVERIFY2(cursor.selectedText().startsWith(u"A dose, and the same water"_s),
             qPrintable(cursor.selectedText()));
}

void TestTreatmentWindow::keyboardAndNames()
{
    // Every control shown: a conductivity (its factor row) and a chemical
    // (the target and the flow).
    chooseUnit(2, "µS/cm");
    m_window->setDose(&chemical("NaOH"), dosing::Quantity::Langelier, 0.5);
    // Tab from the first box walks every control once, in reading order
    // (down the left column, left to right along a row), back to the first;
    // each has a name for a screen reader.
    input(0)->setFocus();
    QList<QWidget *> order;
    QWidget *w = input(0);
    do {
        order << w;
        QVERIFY2(!w->accessibleName().isEmpty(),
                 qPrintable(w->objectName() + u" "_s
                            + QString::fromLatin1(w->metaObject()->className())));
        // A list is also labelled: on Linux its name is its value.
        if (qobject_cast<QComboBox *>(w)) {
            QStringList labels;
            for (const auto &[face, relation] :
                 QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
                if (qobject_cast<QLabel *>(face->object()))
                    labels << face->text(QAccessible::Name);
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
        = {u"input1"_s,      u"unit1"_s,     u"input2"_s,     u"input3"_s,
           u"unit3"_s,       u"tdsFactor"_s, u"input4"_s,     u"unit4"_s,
           u"input5"_s,      u"unit5"_s,     u"chemical"_s,   u"targetQuantity"_s,
           u"targetValue"_s, u"flow"_s,      u"copyButton"_s, u"saveButton"_s};
    QCOMPARE(names, expected);
    for (qsizetype i = 1; i < order.size(); ++i) {
        const QRect a(order[i - 1]->mapTo(m_window.get(), QPoint()), order[i - 1]->size());
        const QRect b(order[i]->mapTo(m_window.get(), QPoint()), order[i]->size());
        const bool sameRow = std::abs(a.center().y() - b.center().y()) < a.height() / 2;
        QVERIFY2(sameRow ? b.left() > a.left() : b.top() >= a.bottom(),
                 qPrintable(names[i - 1] + u" before "_s + names[i]));
    }

    // The readings and sentences are text a screen reader reads: each
    // under its name, its text through the text interface.
    unit(2)->setCurrentIndex(0);
    typeSample(samples::WorkedExample);
    auto readOut = [](const QLabel *label) {
        QAccessibleInterface *face
            = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
        QAccessibleTextInterface *text = face->textInterface();
        return text ? text->text(0, text->characterCount()) : u"<no text interface>"_s;
    };
    auto *langelier = m_window->findChild<QLabel *>(u"sample Langelier"_s);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(langelier);
    QCOMPARE(face->text(QAccessible::Name), u"Langelier, sample"_s);
    QCOMPARE(face->role(), QAccessible::StaticText);
    QCOMPARE(readOut(langelier), samples::WorkedExampleShown[3]);
    QCOMPARE(face->text(QAccessible::Value), samples::WorkedExampleShown[3]);
    int read = 0;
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
    const QString fahrenheit = input(0)->text();
    m_window->writeSettings();
    m_window = std::make_unique<TreatmentWindow>();
    m_window->readSettings();
    QCOMPARE(input(0)->text(), fahrenheit);
    QCOMPARE(unit(0)->currentText(), u"°F"_s);
    QVERIFY(m_window->state().sample);
    QVERIFY(std::abs(m_window->state().sample->celsius - 25) < 1e-3);
}

void TestTreatmentWindow::changeRememberedWithoutClosing()
{
    // A browser tab closes without a close event: a change is remembered a
    // moment after it is made, while the window stays open.
    QSettings().remove(u"sample"_s);
    typeSample({u"30"_s, u"7.8"_s, u"450"_s, u"180"_s, u"140"_s});
    QTRY_COMPARE_WITH_TIMEOUT(QSettings().value(u"sample/values"_s).toStringList(),
                              (QStringList{u"30"_s, u"7.8"_s, u"450"_s, u"180"_s, u"140"_s}), 5000);
}

void TestTreatmentWindow::fitsSmallScreen()
{
    // On a 1366×768 screen, with a panel and the title bar, the window shows
    // whole, dosed, without scrolling: its rows are not crushed.
    m_window->setSample(Soft);
    m_window->setDose(&chemical("NaOH"), dosing::Quantity::Ccpp, 5);
    m_window->findChild<QLineEdit *>(u"flow"_s)->setText(u"120"_s);
    m_window->resize(1366 - 16, 768 - 80);
    QTest::qWait(50);
    const QWidget *content = m_window->findChild<QWidget *>(u"content"_s);
    QVERIFY(content);
    const QSize needed = content->minimumSizeHint();
    QVERIFY2(needed.width() <= 1366 - 16
                 && needed.height() <= 768 - 80 - m_window->menuWidget()->height(),
             qPrintable(u"%1×%2"_s.arg(needed.width()).arg(needed.height())));
    // Each reading's words show whole.
    for (QLabel *words : m_window->findChildren<QLabel *>())
        if (words->accessibleName().endsWith(u", reading"_s) && !words->text().isEmpty())
            QVERIFY2(words->height() >= words->heightForWidth(words->width()),
                     qPrintable(words->text()));
    // Kept as pictures of the window for the docs.
    const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    if (!folder.isEmpty()) {
        m_window->resize(1300, 760);
        QTest::qWait(50);
        const bool twice = qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2;
        m_window->grab().save(
            folder + (twice ? u"/treatment-window@2x.png"_s : u"/treatment-window.png"_s));
    }
}

int main(int argc, char *argv[])
{
    // The settings of a test run go to a folder of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setOrganizationName(u"Corvane tests"_s);
    QApplication::setApplicationName(u"tst_treatment_window"_s);
    QLocale::setDefault(QLocale::c());
    TestTreatmentWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_treatment_window.moc"
