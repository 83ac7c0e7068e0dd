/*
 * Exercises the application shell under Qt Test: how a run-time error is worded and built into a
 * box, the swappable error reporter, the event-procedure dispatcher's recovery of the focus,
 * instance slots that create, clear and unload windows, and the start-up settings. The
 * ScopedErrorReporter member sends every report, with its window, into m_reports instead of
 * showing a box, so no test waits on a dialog. init empties that list before each test so every
 * count starts from zero. The helper windows give the dispatcher named boxes to blame and count
 * the windows a slot creates and destroys.
 */
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "app/Startup.h"
#include "runtime/RunTimeError.h"
#include "runtime/Version.h"
#include "shell/ErrorReporter.h"
#include "shell/EventProcedure.h"
#include "shell/InstanceSlot.h"
#include "tests/ScopedErrorReporter.h"

// The application shell: the one dispatcher of event procedures, the
// replaceable error reporter with the box it shows, the instance slots and
// the application object.

using runtime::RunTimeError;
using shell::ErrorReport;

namespace {

// A window with two named text boxes, like one of our forms.
class TestWindow : public QWidget
{
public:
    TestWindow()
    {
        // The layout and both edits are parented to the window, so they are deleted with it.
        auto layout = new QVBoxLayout(this);
        for (const char *name : {"Text1", "Text3"}) {
            auto edit = new QLineEdit(this);
            // The object name is what a RunTimeError names and what box() looks up.
            edit->setObjectName(QString::fromLatin1(name));
            layout->addWidget(edit);
        }
        // Only Text3 gets an accessible name; the dispatcher reports it as the input's words,
        // while Text1 is left without one.
        box(QStringLiteral("Text3"))
            ->setAccessibleName(QStringLiteral("Total dissolved solids, mg/L"));
    }

    // findChild gives nullptr when no child has that name.
    QLineEdit *box(const QString &name) { return findChild<QLineEdit *>(name); }
};

// Counts the windows created and destroyed through a slot.
class SlotWindow : public QWidget
{
public:
    SlotWindow() { ++created; }
    ~SlotWindow() override { ++destroyed; }
    // Shared by every SlotWindow and ClosingWindow, so each slot test resets both counters before
    // it starts.
    static inline int created = 0;
    static inline int destroyed = 0;
};

// Unloads itself from its slot when it is closed, and goes on using its own
// members after that, as any event handler may.
class ClosingWindow : public SlotWindow
{
public:
    // Must point at the owning slot before any ClosingWindow is closed, since closeEvent goes
    // through it.
    static inline shell::InstanceSlot<ClosingWindow> *slot = nullptr;
    bool unloadedInHandler = false;

protected:
    void closeEvent(QCloseEvent *) override
    {
        slot->unload();
        // Writing a member after unload shows the window is still alive inside its own handler.
        unloadedInHandler = slot->existing() == nullptr;
    }
};

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void errorText_data();
    void errorText();
    void errorBox();
    void reporterCanBeReplaced();
    void procedureWithoutError();
    void errorIsReportedAndRecovered();
    void errorWithoutInput();
    void longTextShowsItsBeginning();
    void otherExceptionsPassThrough();
    void instanceSlot();
    void instanceSlotUnload();
    void applicationObject();
    void versionText();

private:
    // QPointer lets a test tell whether the window a report named still exists; it reads null once
    // that window is destroyed.
    std::vector<std::pair<QPointer<QWidget>, ErrorReport>> m_reports;
    // The lambda only records; it never shows a box.
    ScopedErrorReporter m_reporter{[this](QWidget *window, const ErrorReport &report) {
        m_reports.emplace_back(window, report);
    }};
};

void ShellTest::init()
{
    // QTest calls init before each test, so reports from one test never reach the next.
    m_reports.clear();
}

void ShellTest::errorText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedError");
    QTest::addColumn<QString>("expectedLine");

    // The accessible name of Text3, used as the input's words in most rows.
    const QString tds = QStringLiteral("Total dissolved solids, mg/L");
    // clang-format off
    QTest::newRow("empty box") << 13 << tds << QString()
                               << QStringLiteral("Run-time error '13':\n\nType mismatch")
                               << QStringLiteral("Total dissolved solids, mg/L: the box is empty.");
    // The rejected text is quoted and wrapped in isolate marks so it cannot reorder the words
    // around it.
    QTest::newRow("not a number") << 13 << tds << QStringLiteral("abc")
                                  << QStringLiteral("Run-time error '13':\n\nType mismatch")
                                  << QStringLiteral("Total dissolved solids, mg/L: \u201c\u2068abc\u2069\u201d was not accepted.");
    QTest::newRow("logarithm of zero") << 5 << QStringLiteral("Temperature, \u00b0C") << QStringLiteral("-273")
                                       << QStringLiteral("Run-time error '5':\n\nInvalid procedure call or argument")
                                       << QStringLiteral("Temperature, \u00b0C: \u201c\u2068-273\u2069\u201d was not accepted.");
    // With no input named, inputLine gives an empty string and only the error text remains.
    QTest::newRow("no input to blame") << 5 << QString() << QString()
                                       << QStringLiteral("Run-time error '5':\n\nInvalid procedure call or argument")
                                       << QString();
    // Long text is cut: 100 characters show as the first 59 and an ellipsis, 60 in all.
    QTest::newRow("long text") << 13 << QStringLiteral("pH") << QString(100, QLatin1Char('x'))
                               << QStringLiteral("Run-time error '13':\n\nType mismatch")
                               << QStringLiteral("pH: \u201c\u2068") + QString(59, QLatin1Char('x'))
                                      // clang-format on
                                      + QStringLiteral("\u2026\u2069\u201d was not accepted.");
    // A right-to-left override in the text stays inside the isolate, before its closing mark.
    QTest::newRow("right-to-left override kept inside the quotes")
        << 13 << QStringLiteral("pH") << QStringLiteral("\u202e7.5")
        << QStringLiteral("Run-time error '13':\n\nType mismatch")
        << QStringLiteral("pH: \u201c\u2068\u202e7.5\u2069\u201d was not accepted.");
}

void ShellTest::errorText()
{
    QFETCH(int, number);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, expectedError);
    QFETCH(QString, expectedLine);
    // The description comes from RunTimeError::descriptionOf, so each row also checks the wording
    // for its number.
    const ErrorReport report{number, RunTimeError::descriptionOf(number), input, text};
    QCOMPARE(shell::errorText(report), expectedError);
    QCOMPARE(shell::inputLine(report), expectedLine);
}

// The standard box, built but never shown, so that the test cannot block.
void ShellTest::errorBox()
{
    TestWindow window;
    const ErrorReport report{13, QStringLiteral("Type mismatch"),
                             QStringLiteral("Total dissolved solids, mg/L"),
                             QStringLiteral("<b>x</b>")};
    // The box is only built and returned, never executed, so nothing blocks.
    const auto box = shell::makeErrorBox(&window, report);
    QCOMPARE(box->windowTitle(), QStringLiteral("Corvane"));
    QCOMPARE(
        box->text(),
        QStringLiteral(
            "Run-time error '13':\n\nType mismatch\n\n"
            "Total dissolved solids, mg/L: \u201c\u2068<b>x</b>\u2069\u201d was not accepted."));
    // Plain text makes "<b>x</b>" show as typed instead of as bold.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->parentWidget(), &window);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QVERIFY(!box->isVisible());
}

void ShellTest::reporterCanBeReplaced()
{
    int calls = 0;
    auto mine = [&calls](QWidget *, const ErrorReport &) { ++calls; };
    // setErrorReporter hands back the reporter it replaced, here the recording one, which is put
    // back further down.
    shell::ErrorReporter recording = shell::setErrorReporter(mine);
    // An empty report and null window are enough; only the call count matters.
    shell::reportError(nullptr, {});
    QCOMPARE(calls, 1);
    QVERIFY(m_reports.empty());
    shell::setErrorReporter(recording);
    shell::reportError(nullptr, {});
    // After the swap back only the recording reporter sees the second report.
    QCOMPARE(calls, 1);
    QCOMPARE(m_reports.size(), std::size_t(1));
}

void ShellTest::procedureWithoutError()
{
    TestWindow window;
    bool ran = false;
    // Without a throw the procedure just runs and nothing is reported.
    shell::runEventProcedure(&window, [&ran] { ran = true; });
    QVERIFY(ran);
    QVERIFY(m_reports.empty());
}

// A RunTimeError naming a box is reported once, over the window, with the
// box's words and text; then the box has the focus with its text selected.
void ShellTest::errorIsReportedAndRecovered()
{
    TestWindow window;
    window.show();
    // Focus checks need an active window; setFocus does not move focus in an inactive one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on Text1 so that the move to Text3 can be seen.
    window.box(QStringLiteral("Text1"))->setFocus();
    window.box(QStringLiteral("Text3"))->setText(QStringLiteral("12x"));
    // The procedure runs once: the dispatcher neither retries it nor lets the
    // error out.
    int runs = 0;
    shell::runEventProcedure(&window, [&runs] {
        ++runs;
        // The error names the box by object name; the dispatcher turns that into its accessible
        // name and current text.
        throw RunTimeError(RunTimeError::TypeMismatch, QStringLiteral("Text3"));
    });
    QCOMPARE(runs, 1);
    QCOMPARE(m_reports.size(), std::size_t(1));
    QCOMPARE(m_reports.front().first.data(), &window);
    const ErrorReport &report = m_reports.front().second;
    QCOMPARE(report.number, 13);
    QCOMPARE(report.description, QStringLiteral("Type mismatch"));
    QCOMPARE(report.input, QStringLiteral("Total dissolved solids, mg/L"));
    QCOMPARE(report.text, QStringLiteral("12x"));
    QLineEdit *failed = window.box(QStringLiteral("Text3"));
    // After the report the failed box takes the focus with all its text selected for correction.
    QCOMPARE(QApplication::focusWidget(), failed);
    QCOMPARE(failed->selectedText(), QStringLiteral("12x"));
    QCOMPARE(failed->text(), QStringLiteral("12x"));
}

void ShellTest::errorWithoutInput()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *focused = window.box(QStringLiteral("Text1"));
    focused->setFocus();
    shell::runEventProcedure(&window, [] { throw RunTimeError(RunTimeError::InvalidArgument); });
    QCOMPARE(m_reports.size(), std::size_t(1));
    QCOMPARE(m_reports.front().second.number, 5);
    QVERIFY(m_reports.front().second.input.isEmpty());
    // An error naming no box leaves the focus where it was.
    QCOMPARE(QApplication::focusWidget(), focused);
}

void ShellTest::longTextShowsItsBeginning()
{
    TestWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit *failed = window.box(QStringLiteral("Text3"));
    // 201 characters, far wider than the box.
    failed->setText(QString(200, QLatin1Char('7')) + QStringLiteral("x"));
    shell::runEventProcedure(
        &window, [] { throw RunTimeError(RunTimeError::TypeMismatch, QStringLiteral("Text3")); });
    QCOMPARE(failed->selectedText(), failed->text());
    // With the cursor at 0 the box shows the beginning of its selected text, not its end.
    QCOMPARE(failed->cursorPosition(), 0);
}

void ShellTest::otherExceptionsPassThrough()
{
    TestWindow window;
    // Only RunTimeError is caught; any other exception leaves the dispatcher unreported.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, shell::runEventProcedure(&window, [] {
                                 throw std::logic_error("not a run-time error");
                             }));
    QVERIFY(m_reports.empty());
}

void ShellTest::instanceSlot()
{
    SlotWindow::created = SlotWindow::destroyed = 0;
    shell::InstanceSlot<SlotWindow> slot;
    // The slot starts empty and creates nothing until instance() is called.
    QVERIFY(!slot.existing());
    QCOMPARE(SlotWindow::created, 0);
    SlotWindow &first = slot.instance();
    SlotWindow &second = slot.instance();
    // A second instance() call returns the same window, creating no new one.
    QCOMPARE(&first, &second);
    QCOMPARE(slot.existing(), &first);
    QCOMPARE(SlotWindow::created, 1);
    // clear destroys the window at once, as the count just after shows.
    slot.clear();
    QVERIFY(!slot.existing());
    QCOMPARE(SlotWindow::destroyed, 1);
    slot.instance();
    QCOMPARE(SlotWindow::created, 2);
    slot.clear();
    QCOMPARE(SlotWindow::destroyed, 2);
}

// A window that unloads itself from its slot in its own close event, as the
// help window does on its close box: the slot lets go at once, the window
// lives until its handler has returned and is then deleted, once.
void ShellTest::instanceSlotUnload()
{
    SlotWindow::created = SlotWindow::destroyed = 0;
    shell::InstanceSlot<ClosingWindow> slot;
    ClosingWindow::slot = &slot;
    QPointer<ClosingWindow> first = &slot.instance();
    first->show();
    // close returns true because closeEvent does not ignore the event.
    QVERIFY(first->close());
    QVERIFY(first->unloadedInHandler);
    QVERIFY(!slot.existing());
    // The slot has let go but the window survives its handler; its deletion is deferred.
    QVERIFY(first);
    QCOMPARE(SlotWindow::destroyed, 0);
    // QTRY_VERIFY spins the event loop, which runs the deferred delete.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(SlotWindow::destroyed, 1);

    // After an unload the slot builds a fresh window on demand.
    ClosingWindow &second = slot.instance();
    QCOMPARE(SlotWindow::created, 2);
    QCOMPARE(slot.existing(), &second);
    slot.unload();
    // Repeated unload and a clear after unload must not delete the window again.
    slot.unload();
    slot.clear();
    // Runs the pending deferred delete without an event loop, so exactly one more destruction is
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(SlotWindow::destroyed, 2);
}

void ShellTest::applicationObject()
{
    // setUp works on the QApplication that QTEST_MAIN created.
    startup::setUp();
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Corvane"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral(CORVANE_VERSION_TEXT));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.corvane.Corvane"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
}

// The version's text is made from its parts, "1.00" for 1.0: the major, a
// point and the minor in two digits. Each part must fit the 16 bits that the
// Windows version resource gives it.
void ShellTest::versionText()
{
    const int parts[] = {CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR, CORVANE_VERSION_PATCH,
                         CORVANE_VERSION_TWEAK};
    // Each part must fit in 16 bits, 0 to 65535.
    for (int part : parts)
        QVERIFY2(part >= 0 && part <= 0xFFFF, qPrintable(QString::number(part)));
    // The minor is printed in two digits, so it must stay below 100.
    QVERIFY(CORVANE_VERSION_MINOR < 100);
    // Worked example: major 1 and minor 0 give "1.00"; minor 5 gives "1.05".
    QCOMPARE(QStringLiteral(CORVANE_VERSION_TEXT),
             QStringLiteral("%1.%2")
                 .arg(CORVANE_VERSION_MAJOR)
                 .arg(CORVANE_VERSION_MINOR, 2, 10, QLatin1Char('0')));
}

// QTEST_MAIN creates the QApplication and runs each private slot as a test, with init before each.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
