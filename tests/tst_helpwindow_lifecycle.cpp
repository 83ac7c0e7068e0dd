#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "app/Startup.h"
#include "shell/ErrorReporter.h"
#include "tests/EventLoop.h"
#include "tests/OffscreenNotices.h"
#include "tests/Samples.h"
#include "tests/ScopedErrorReporter.h"
#include "tests/ShownPicture.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/PictureButton.h"
#include "ui/Project.h"

using namespace Qt::StringLiterals;

// The help window as the user opens, puts away and closes it from the main
// window, and how long the application lives with the two windows.

namespace {

// What the user does, in one window or the other.
enum class Step {
    Help,      // clicks Help in the main window
    F1,        // presses F1 in the temperature box of the main window
    Space,     // tabs back from the Puckorius box to Help and presses Space
    Back,      // clicks Back in the help window
    Escape,    // presses Escape in the help window
    CloseBox,  // closes the help window with its close box
    Minimise,  // minimises the help window
    CloseMain, // closes the main window with its close box
    ReadHelp,  // a screen reader finds the button named Help and presses it
    ReadBack,  // a screen reader finds the button named Back and presses it
};
using Steps = QList<Step>;

Form1 *mainWindow()
{
    return project::MainWindow.existing();
}

Form2 *helpWindow()
{
    return project::HelpWindow.existing();
}

// Brings a window to the front, as a click on its title bar does.
[[nodiscard]] bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Walks a window's accessibility tree, as a screen reader does, for a push
// button of that name that offers the press action.
QAccessibleActionInterface *pressableButton(QAccessibleInterface *node, const QString &name)
{
    if (!node)
        return nullptr;
    QAccessibleActionInterface *actions = node->actionInterface();
    if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == name && actions
        && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return actions;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleActionInterface *found = pressableButton(node->child(i), name))
            return found;
    }
    return nullptr;
}

// Presses the button of that name in the window's accessibility tree.
[[nodiscard]] bool pressByName(QWidget *window, const QString &name)
{
    QAccessibleActionInterface *button
        = pressableButton(QAccessible::queryAccessibleInterface(window), name);
    if (!button)
        return false;
    button->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Closes a window the way its close box does: the window system asks it to.
void closeBox(QWidget *window)
{
    window->windowHandle()->close();
}

void perform(Step step)
{
    Form1 *main = mainWindow();
    Form2 *help = helpWindow();
    switch (step) {
    case Step::Help:
        QVERIFY(activate(main));
        QTest::mouseClick(main->findChild<PictureButton *>(u"Picture3"_s), Qt::LeftButton);
        break;
    case Step::F1: {
        QVERIFY(activate(main));
        auto *temperature = main->findChild<QLineEdit *>(u"Text1"_s);
        QTest::mouseClick(temperature, Qt::LeftButton);
        QTest::keyClick(temperature, Qt::Key_F1);
        QCOMPARE(temperature->text(), u"25"_s);
        break;
    }
    case Step::Space: {
        QVERIFY(activate(main));
        auto *puckorius = main->findChild<QLineEdit *>(u"Text11"_s);
        QTest::mouseClick(puckorius, Qt::LeftButton);
        QTest::keyClick(puckorius, Qt::Key_Tab, Qt::ShiftModifier);
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, main->findChild<PictureButton *>(u"Picture3"_s));
        QTest::keyClick(focus, Qt::Key_Space);
        break;
    }
    case Step::Back:
        QVERIFY(help);
        QTest::mouseClick(help->findChild<PictureButton *>(u"Image4"_s), Qt::LeftButton);
        break;
    case Step::Escape:
        QVERIFY(help && activate(help));
        QTest::keyClick(help, Qt::Key_Escape);
        break;
    case Step::CloseBox:
        QVERIFY(help);
        closeBox(help);
        break;
    case Step::Minimise:
        QVERIFY(help);
        help->showMinimized();
        QTRY_VERIFY(help->isMinimized());
        break;
    case Step::CloseMain:
        closeBox(main);
        break;
    // The press action clicks as the mouse does, after the button has shown
    // itself pressed for a moment.
    case Step::ReadHelp:
        QVERIFY(activate(main));
        QVERIFY(pressByName(main, u"Help"_s));
        QTRY_VERIFY(helpWindow() && helpWindow()->isVisible());
        break;
    case Step::ReadBack:
        QVERIFY(help && pressByName(help, u"Back"_s));
        QTRY_VERIFY(!help->isVisible());
        break;
    }
}

int visibleWindows()
{
    int count = 0;
    for (const QWidget *widget : QApplication::topLevelWidgets())
        count += widget->isVisible();
    return count;
}

int helpWindowObjects()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<Form2 *>(widget) != nullptr;
    return count;
}

// What a help window shows: its caption and size, the place and picture of
// every control, and the page.
QVariantList layoutOf(const QWidget &window)
{
    QVariantList layout{window.windowTitle(), window.size()};
    for (const QString &name : {u"Image1"_s, u"Image2"_s, u"Image3"_s, u"Image4"_s}) {
        const auto *image = window.findChild<QWidget *>(name);
        layout << name << image->geometry() << shownPicture(image).toImage();
    }
    layout << window.findChild<QTextBrowser *>(u"helpText"_s)->toHtml();
    return layout;
}

} // namespace

class HelpWindowLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void lifecycle_data();
    void lifecycle();
    void backAndEscape_data();
    void backAndEscape();
    void mainWindowUsableWhileHelpOpen();
    void lifetime_data();
    void lifetime();

private:
    int m_reports = 0;
    ScopedErrorReporter m_reporter{[this](QWidget *, const shell::ErrorReport &) { ++m_reports; }};
};

void HelpWindowLifecycleTest::initTestCase()
{
    offscreenNotices::quiet();
    startup::setUp();
    QVERIFY(QApplication::quitOnLastWindowClosed());
}

void HelpWindowLifecycleTest::init()
{
    m_reports = 0;
    QVERIFY(!helpWindow());
    startup::start();
    QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
}

void HelpWindowLifecycleTest::cleanup()
{
    startup::unload();
    // Help windows unloaded by their close box, and not yet deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(helpWindowObjects(), 0);
}

void HelpWindowLifecycleTest::cleanupTestCase()
{
    offscreenNotices::restore();
}

void HelpWindowLifecycleTest::lifecycle_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("visible");
    // Which help window the slot holds: 1 for the first one built, 2 for the
    // one built after that; 0 for none.
    QTest::addColumn<int>("instance");

    using enum Step;
    // clang-format off
    QTest::newRow("first Help creates and shows") << Steps{Help} << true << true << 1;
    QTest::newRow("second Help: one window, in front") << Steps{Help, Help} << true << true << 1;
    QTest::newRow("Back hides, loaded") << Steps{Help, Back} << true << false << 1;
    QTest::newRow("Help after Back: the same window") << Steps{Help, Back, Help} << true << true << 1;
    QTest::newRow("close box unloads") << Steps{Help, CloseBox} << false << false << 0;
    QTest::newRow("Help after the close box: a new window")
        << Steps{Help, CloseBox, Help} << true << true << 2;
    QTest::newRow("Back, Help and close box on the new window")
        << Steps{Help, CloseBox, Help, Back, Help, CloseBox, Help} << true << true << 3;
    QTest::newRow("F1 in a text box") << Steps{F1} << true << true << 1;
    QTest::newRow("F1 when help is open") << Steps{Help, F1} << true << true << 1;
    QTest::newRow("Space on the focused Help") << Steps{Space} << true << true << 1;
    QTest::newRow("Escape") << Steps{Help, Escape} << true << false << 1;
    QTest::newRow("Escape, then F1") << Steps{Help, Escape, F1} << true << true << 1;
    QTest::newRow("Help restores a minimised window") << Steps{Help, Minimise, Help} << true << true << 1;
    QTest::newRow("screen reader presses Help") << Steps{ReadHelp} << true << true << 1;
    QTest::newRow("screen reader presses Back") << Steps{ReadHelp, ReadBack} << true << false << 1;
    QTest::newRow("screen reader presses Help again") << Steps{Help, ReadBack, ReadHelp} << true << true << 1;
    // clang-format on
}

// After each sequence the slot holds the expected help window, in the
// expected state; there is never more than one, a closed one is deleted, and
// an open one is a top-level window of its own, in front, built from the
// same layout as any other.
void HelpWindowLifecycleTest::lifecycle()
{
    QFETCH(Steps, steps);
    QFETCH(bool, loaded);
    QFETCH(bool, visible);
    QFETCH(int, instance);

    // Every help window the slot has held, in order; a deleted one turns
    // null, so a new window at a recycled address still counts as new.
    QList<QPointer<Form2>> built;
    for (const Step step : std::as_const(steps)) {
        perform(step);
        if (QTest::currentTestFailed())
            return;
        Form2 *help = helpWindow();
        if (help && !built.contains(help))
            built << help;
    }

    Form2 *help = helpWindow();
    QCOMPARE(help != nullptr, loaded);
    QTRY_COMPARE(helpWindowObjects(), loaded ? 1 : 0);
    QCOMPARE(help ? built.indexOf(help) + 1 : 0, instance);
    QVERIFY(mainWindow()->isVisible());
    QCOMPARE(m_reports, 0);
    if (!loaded)
        return;

    QCOMPARE(help->isVisible(), visible);
    if (!visible)
        return;
    QVERIFY(!help->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), help);
    QVERIFY(help->isWindow());
    QVERIFY(!help->parentWidget());
    QVERIFY(!help->windowHandle()->transientParent());
    QCOMPARE(help->windowModality(), Qt::NonModal);
    const Form2 reference;
    QCOMPARE(layoutOf(*help), layoutOf(reference));
}

enum class Press { Click, DragOff, RightClick, Escape, EscapeOnPage };

void HelpWindowLifecycleTest::backAndEscape_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("click on Back") << Press::Click << true;
    QTest::newRow("press on Back, release off it") << Press::DragOff << false;
    QTest::newRow("right click on Back") << Press::RightClick << false;
    QTest::newRow("Escape with nothing focused") << Press::Escape << true;
    QTest::newRow("Escape while the page has focus") << Press::EscapeOnPage << true;
}

// Back and Escape hide the help window; a press that leaves Back before the
// release, and the other mouse buttons, do nothing.
void HelpWindowLifecycleTest::backAndEscape()
{
    QFETCH(Press, press);
    QFETCH(bool, hidden);

    perform(Step::Help);
    Form2 *help = helpWindow();
    QVERIFY(help && QTest::qWaitForWindowActive(help));
    auto *back = help->findChild<PictureButton *>(u"Image4"_s);
    auto *page = help->findChild<QTextBrowser *>(u"helpText"_s);
    const QPoint inside(25, 13);
    switch (press) {
    case Press::Click:
        QTest::mouseClick(back, Qt::LeftButton, {}, inside);
        break;
    case Press::DragOff:
        QTest::mousePress(back, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(back, Qt::LeftButton, {}, QPoint(70, 13));
        break;
    case Press::RightClick:
        QTest::mouseClick(back, Qt::RightButton, {}, inside);
        break;
    case Press::Escape:
        page->clearFocus();
        QTest::keyClick(help, Qt::Key_Escape);
        break;
    case Press::EscapeOnPage:
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Escape);
        break;
    }
    QCOMPARE(helpWindow(), help);
    QCOMPARE(help->isHidden(), hidden);
}

// With the help window open and in front, the user goes back to the main
// window, types the worked example and clicks "Calculation": the results
// appear and the help window stays open.
void HelpWindowLifecycleTest::mainWindowUsableWhileHelpOpen()
{
    perform(Step::Help);
    Form2 *help = helpWindow();
    QVERIFY(help && QTest::qWaitForWindowActive(help));
    QVERIFY(!QApplication::activeModalWidget());

    Form1 *main = mainWindow();
    QVERIFY(activate(main));
    const QStringList &inputs = samples::InputBoxes;
    const QStringList &typed = samples::WorkedExample;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        auto *edit = main->findChild<QLineEdit *>(inputs[i]);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed[i]);
        QCOMPARE(edit->text(), typed[i]);
    }
    QTest::mouseClick(main->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);

    QStringList rounded;
    for (const QString &name : samples::ResultBoxes)
        rounded << QString::number(main->findChild<QLineEdit *>(name)->text().toDouble(), 'f', 2);
    QCOMPARE(rounded, samples::WorkedExampleRounded);
    QCOMPARE(m_reports, 0);
    QVERIFY(help->isVisible());
    QCOMPARE(QApplication::activeWindow(), main);
}

void HelpWindowLifecycleTest::lifetime_data()
{
    QTest::addColumn<Steps>("steps");
    // How many windows are on screen after each step but the last, after
    // which the application must have ended.
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<bool>("helpLoadedAtEnd");

    using enum Step;
    QTest::newRow("help open when the main window closes: its close box ends")
        << Steps{Help, CloseMain, CloseBox} << QList{2, 1} << false;
    QTest::newRow("help put away with Back when the main window closes")
        << Steps{Help, Back, CloseMain} << QList{2, 1} << true;
    QTest::newRow("help closed, then the main window")
        << Steps{Help, CloseBox, CloseMain} << QList{2, 1} << false;
    QTest::newRow("Back with the main window closed")
        << Steps{Help, CloseMain, Back} << QList{2, 1} << false;
    QTest::newRow("Escape with the main window closed")
        << Steps{Help, CloseMain, Escape} << QList{2, 1} << false;
}

// The application runs as long as a window is on screen, and ends with the
// last one: each sequence runs in the application's own event loop, which
// must end right after the last step, not before.
void HelpWindowLifecycleTest::lifetime()
{
    SKIP_WITHOUT_APPLICATION_EVENT_LOOP();
    QFETCH(Steps, steps);
    QFETCH(QList<int>, visible);
    QFETCH(bool, helpLoadedAtEnd);

    qsizetype done = 0;
    QList<int> seen;
    QPointer<Form2> lastHelp;
    std::function<void()> next = [&] {
        perform(steps[done++]);
        if (helpWindow())
            lastHelp = helpWindow();
        if (QTest::currentTestFailed()) {
            QCoreApplication::exit(1);
            return;
        }
        if (done < steps.size()) {
            seen << visibleWindows();
            QTimer::singleShot(50, this, next);
        }
    };
    QTimer::singleShot(0, this, next);
    const bool ended = runEventLoop(10);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ended, "the application did not end");
    QCOMPARE(done, steps.size());
    QCOMPARE(seen, visible);
    QCOMPARE(visibleWindows(), 0);
    QCOMPARE(helpWindow() != nullptr, helpLoadedAtEnd);
    // An unloaded help window is deleted by the time the event loop returns.
    QCOMPARE(lastHelp.isNull(), !helpLoadedAtEnd);
}

QTEST_MAIN(HelpWindowLifecycleTest)
#include "tst_helpwindow_lifecycle.moc"
