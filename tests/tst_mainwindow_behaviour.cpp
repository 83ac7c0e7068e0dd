#include <optional>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/Startup.h"
#include "calc/IndexCalculator.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "shell/ErrorReporter.h"
#include "tests/EventLoop.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"
#include "tests/ScopedErrorReporter.h"
#include "ui/Form1.h"
#include "ui/Project.h"

// The main window used as a user uses it: typing, clicking, pressing keys,
// and reading what the boxes show.

namespace {

struct Report
{
    QPointer<QWidget> window;
    shell::ErrorReport report;
    QString focusDuringReport;
};

using samples::InputBoxes;
using samples::ResultBoxes;
using samples::strings;
using samples::WorkedExample;

QLineEdit *box(QWidget *window, const QString &name)
{
    auto edit = window->findChild<QLineEdit *>(name);
    if (!edit)
        qFatal("no box %s", qPrintable(name));
    return edit;
}

QPushButton *calculationButton(QWidget *window)
{
    return window->findChild<QPushButton *>(QStringLiteral("Command1"));
}

// Clicks into the box, selects what it holds and types over it.
void typeInto(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void typeInputs(QWidget *window, const QStringList &texts)
{
    for (qsizetype i = 0; i < InputBoxes.size(); ++i)
        typeInto(box(window, InputBoxes[i]), texts[i]);
}

QStringList texts(QWidget *window, const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << box(window, name)->text();
    return result;
}

// What the calculation writes for these inputs, run apart from any window.
QStringList expectedResults(const QStringList &inputs)
{
    MemoryFieldStore store;
    for (qsizetype i = 0; i < InputBoxes.size(); ++i)
        store.setText(InputBoxes[i], inputs[i]);
    try {
        IndexCalculator::run(store);
    } catch (const runtime::RunTimeError &) {
    }
    QStringList result;
    for (const QString &name : ResultBoxes)
        result << store.text(name);
    return result;
}

} // namespace

class MainWindowBehaviourTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void calculation_data();
    void calculation();
    void workedExampleToTwoDecimals_data();
    void workedExampleToTwoDecimals();
    void enterComputesNothing_data();
    void enterComputesNothing();
    void spaceOnButtonComputes();
    void resultsShowTheirBeginning();
    void typedOverResultsAreReplaced();
    void startUp();
    void errorLeavesApplicationRunning();
    void closingMainWindowEndsApplication();

private:
    QWidget *shownWindow();

    std::unique_ptr<Form1> m_window;
    std::vector<Report> m_reports;
    ScopedErrorReporter m_reporter{[this](QWidget *window, const shell::ErrorReport &report) {
        QWidget *focus = QApplication::focusWidget();
        m_reports.push_back({window, report, focus ? focus->objectName() : QString()});
    }};
};

void MainWindowBehaviourTest::initTestCase()
{
    startup::setUp();
    QLocale::setDefault(QLocale::c());
}

void MainWindowBehaviourTest::init()
{
    m_reports.clear();
}

void MainWindowBehaviourTest::cleanup()
{
    m_window.reset();
    startup::unload();
    QLocale::setDefault(QLocale::c());
}

QWidget *MainWindowBehaviourTest::shownWindow()
{
    m_window = std::make_unique<Form1>();
    m_window->show();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qFatal("the main window did not become active");
    return m_window.get();
}

void MainWindowBehaviourTest::calculation_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("errorNumber"); // 0: no error
    QTest::addColumn<QString>("errorBox");
    QTest::addColumn<QString>("errorInput");

    const QString none;
    // clang-format off
    QTest::newRow("worked example") << WorkedExample << 0 << none << none;
    QTest::newRow("TDS 10") << strings({"25", "7.5", "10", "200", "150"}) << 0 << none << none;
    QTest::newRow("blanks around numbers") << strings({" 25 ", "7.5 ", " 500", "200", "150"}) << 0 << none << none;
    QTest::newRow("start-up contents") << strings({"25", "", "", "", ""}) << 13 << QStringLiteral("Text3") << QStringLiteral("Total dissolved solids, mg/L");
    QTest::newRow("TDS zero") << strings({"25", "7.5", "0", "200", "150"}) << 5 << QStringLiteral("Text3") << QStringLiteral("Total dissolved solids, mg/L");
    QTest::newRow("TDS with a comma") << strings({"25", "7.5", "5,00", "200", "150"}) << 13 << QStringLiteral("Text3") << QStringLiteral("Total dissolved solids, mg/L");
    QTest::newRow("temperature -273") << strings({"-273", "7.5", "500", "200", "150"}) << 5 << QStringLiteral("Text1") << QStringLiteral("Temperature, \u00b0C");
    QTest::newRow("temperature words") << strings({"warm", "7.5", "500", "200", "150"}) << 13 << QStringLiteral("Text1") << QStringLiteral("Temperature, \u00b0C");
    QTest::newRow("hardness empty") << strings({"25", "7.5", "500", "", "150"}) << 13 << QStringLiteral("Text4") << QStringLiteral("Calcium hardness as CaCO3, mg/L");
    QTest::newRow("alkalinity negative") << strings({"25", "7.5", "500", "200", "-150"}) << 5 << QStringLiteral("Text5") << QStringLiteral("M-alkalinity as CaCO3, mg/L");
    QTest::newRow("pH not a number") << strings({"25", "seven", "500", "200", "150"}) << 13 << QStringLiteral("Text2") << QStringLiteral("pH");
    QTest::newRow("pH as markup") << strings({"25", "<b>7</b>", "500", "200", "150"}) << 13 << QStringLiteral("Text2") << QStringLiteral("pH");
    // clang-format on
}

// Type the five inputs and something into the conductivity box, click
// "Calculation", and read the window. An error is reported once, for the
// box that caused it; nothing the user typed is lost and the focus is in
// that box with its text selected.
void MainWindowBehaviourTest::calculation()
{
    QFETCH(QStringList, inputs);
    QFETCH(int, errorNumber);
    QFETCH(QString, errorBox);
    QFETCH(QString, errorInput);

    QWidget *window = shownWindow();
    // Results of an earlier, good run, to see which ones a failure replaces.
    typeInputs(window, WorkedExample);
    QTest::mouseClick(calculationButton(window), Qt::LeftButton);
    QVERIFY(m_reports.empty());

    typeInputs(window, inputs);
    typeInto(box(window, QStringLiteral("Text6")), QStringLiteral("not read"));
    QTest::mouseClick(calculationButton(window), Qt::LeftButton);

    QCOMPARE(texts(window, InputBoxes), inputs);
    QCOMPARE(box(window, QStringLiteral("Text6"))->text(), QStringLiteral("not read"));
    QCOMPARE(texts(window, ResultBoxes), expectedResults(inputs));
    QVERIFY(window->isVisible());

    if (errorNumber == 0) {
        QVERIFY(m_reports.empty());
        for (const QString &text : texts(window, ResultBoxes))
            QVERIFY(!text.isEmpty());
        return;
    }
    QCOMPARE(m_reports.size(), std::size_t(1));
    const Report &report = m_reports.front();
    QCOMPARE(report.window.data(), window);
    QCOMPARE(report.report.number, errorNumber);
    QCOMPARE(report.report.description, runtime::RunTimeError::descriptionOf(errorNumber));
    QCOMPARE(report.report.input, errorInput);
    QLineEdit *failed = box(window, errorBox);
    QCOMPARE(report.report.text, failed->text());
    QCOMPARE(QApplication::focusWidget(), failed);
    QCOMPARE(failed->selectedText(), failed->text());
    QCOMPARE(failed->cursorPosition(), 0);
    if (errorBox == QLatin1String("Text2")) {
        // pHs and pHeq were written before the pH was read: they stay, and
        // the indices of the earlier run are gone.
        const QStringList fresh = expectedResults(WorkedExample);
        QCOMPARE(box(window, QStringLiteral("Text7"))->text(), fresh[0]);
        QCOMPARE(box(window, QStringLiteral("Text8"))->text(), fresh[1]);
        for (const char *index : {"Text9", "Text10", "Text11"})
            QVERIFY(box(window, QString::fromLatin1(index))->text().isEmpty());
    }
}

void MainWindowBehaviourTest::workedExampleToTwoDecimals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C");
    // The number text ignores the locale: a German desktop reads and
    // writes the same texts.
    QTest::newRow("German") << QStringLiteral("de_DE");
}

// The worked example, read off the window to two decimals.
void MainWindowBehaviourTest::workedExampleToTwoDecimals()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QWidget *window = shownWindow();
    typeInputs(window, WorkedExample);
    QTest::mouseClick(calculationButton(window), Qt::LeftButton);
    QVERIFY(m_reports.empty());
    QStringList rounded;
    for (const QString &text : texts(window, ResultBoxes))
        rounded << QString::number(runtime::Num(text), 'f', 2);
    QCOMPARE(rounded, samples::WorkedExampleRounded);
}

void MainWindowBehaviourTest::enterComputesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("Text%1").arg(i);
        QTest::newRow(qPrintable(name + QStringLiteral(" Return"))) << name << int(Qt::Key_Return);
        QTest::newRow(qPrintable(name + QStringLiteral(" Enter"))) << name << int(Qt::Key_Enter);
    }
}

// The button is neither default nor auto-default: Enter in a box runs
// nothing.
void MainWindowBehaviourTest::enterComputesNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QWidget *window = shownWindow();
    typeInputs(window, WorkedExample);
    QLineEdit *edit = box(window, name);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key(key));
    QTest::qWait(20);
    QCOMPARE(texts(window, ResultBoxes), QStringList(ResultBoxes.size(), QString()));
    QVERIFY(m_reports.empty());
    QCOMPARE(QApplication::focusWidget(), edit);
}

// Tab from the conductivity box to the button, then Space clicks it.
void MainWindowBehaviourTest::spaceOnButtonComputes()
{
    QWidget *window = shownWindow();
    typeInputs(window, WorkedExample);
    QLineEdit *conductivity = box(window, QStringLiteral("Text6"));
    QTest::mouseClick(conductivity, Qt::LeftButton);
    QTest::keyClick(conductivity, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), calculationButton(window));
    QTest::keyClick(calculationButton(window), Qt::Key_Space);
    QCOMPARE(texts(window, ResultBoxes), expectedResults(WorkedExample));
    QVERIFY(m_reports.empty());
}

// pHs and pHeq come with fifteen digits, wider than their boxes: the boxes
// show the first digits.
void MainWindowBehaviourTest::resultsShowTheirBeginning()
{
    QWidget *window = shownWindow();
    typeInputs(window, WorkedExample);
    QTest::mouseClick(calculationButton(window), Qt::LeftButton);
    int tooWide = 0;
    for (const QString &name : ResultBoxes) {
        QLineEdit *edit = box(window, name);
        if (edit->fontMetrics().horizontalAdvance(edit->text()) <= edit->width())
            continue;
        ++tooWide;
        QCOMPARE(edit->cursorPosition(), 0);
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(cursor.left() < edit->width() / 4, qPrintable(name));
    }
    QVERIFY(tooWide >= 2);
}

void MainWindowBehaviourTest::typedOverResultsAreReplaced()
{
    QWidget *window = shownWindow();
    typeInputs(window, WorkedExample);
    for (const QString &name : ResultBoxes)
        typeInto(box(window, name), QStringLiteral("99"));
    QTest::mouseClick(calculationButton(window), Qt::LeftButton);
    QCOMPARE(texts(window, ResultBoxes), expectedResults(WorkedExample));
}

// Start-up creates the one main window and shows it with the focus in the
// Puckorius box; the help window's slot stays empty.
void MainWindowBehaviourTest::startUp()
{
    QVERIFY(!project::MainWindow.existing());
    startup::start();
    Form1 *window = project::MainWindow.existing();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), box(window, QStringLiteral("Text11")));
    QVERIFY(!project::HelpWindow.existing());

    startup::start();
    QCOMPARE(project::MainWindow.existing(), window);
    int mainWindows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        mainWindows += qobject_cast<Form1 *>(widget) != nullptr;
    QCOMPARE(mainWindows, 1);

    QPointer<Form1> guard(window);
    startup::unload();
    QVERIFY(!project::MainWindow.existing());
    QVERIFY(guard.isNull());
}

// Start, click "Calculation" at once: the empty TDS box is reported, and the
// application runs on with the focus in that box until the window is closed.
void MainWindowBehaviourTest::errorLeavesApplicationRunning()
{
    SKIP_WITHOUT_APPLICATION_EVENT_LOOP();
    startup::start();
    Form1 *window = project::MainWindow.existing();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QString focusAfterError;
    bool visibleAfterError = false;
    QTimer::singleShot(0, this,
                       [&] { QTest::mouseClick(calculationButton(window), Qt::LeftButton); });
    QTimer::singleShot(50, this, [&] {
        focusAfterError
            = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        visibleAfterError = window->isVisible();
        window->close();
    });
    QVERIFY(runEventLoop(10));
    QCOMPARE(m_reports.size(), std::size_t(1));
    QCOMPARE(m_reports.front().report.number, 13);
    QCOMPARE(m_reports.front().report.input, QStringLiteral("Total dissolved solids, mg/L"));
    QVERIFY(visibleAfterError);
    QCOMPARE(focusAfterError, QStringLiteral("Text3"));
    QCOMPARE(texts(window, InputBoxes), strings({"25", "", "", "", ""}));
}

// Start, then close the main window: the application ends.
void MainWindowBehaviourTest::closingMainWindowEndsApplication()
{
    SKIP_WITHOUT_APPLICATION_EVENT_LOOP();
    QVERIFY(QApplication::quitOnLastWindowClosed());
    startup::start();
    QVERIFY(QTest::qWaitForWindowExposed(project::MainWindow.existing()));
    QTimer::singleShot(0, this, [] { project::MainWindow.existing()->close(); });
    QVERIFY(runEventLoop(10));
    QVERIFY(!project::MainWindow.existing()->isVisible());
}

QTEST_MAIN(MainWindowBehaviourTest)
#include "tst_mainwindow_behaviour.moc"
