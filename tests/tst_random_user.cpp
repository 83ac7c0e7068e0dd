#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/Startup.h"
#include "calc/IndexCalculator.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"
#include "shell/ErrorReporter.h"
#include "tests/MemoryFieldStore.h"
#include "tests/OffscreenNotices.h"
#include "tests/Samples.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/Project.h"

using namespace Qt::StringLiterals;

// A user who does everything at once: thousands of random actions on both
// windows, in an order that the seed fixes, with the program checked after
// every one of them. The error boxes are the real ones, dismissed as a user
// dismisses them.

namespace {

// Actions in one run.
constexpr int ActionCount = 3000;
// The seed of every run that CORVANE_RANDOM_SEED does not set, so that each
// run in CI takes the same actions.
constexpr quint32 DefaultSeed = 20240611;
constexpr char SeedVariable[] = "CORVANE_RANDOM_SEED";
// Texts longer than this are pasted rather than typed key by key.
constexpr qsizetype LongestTyped = 40;

// Every box the user types into: the calculation's inputs and conductivity.
const QStringList InputBoxes = samples::InputBoxes + QStringList{u"Text6"_s};
using samples::ResultBoxes;
const QStringList AllBoxes = InputBoxes + ResultBoxes;
using samples::FocusChain;

// Picks from a list, each item as likely as the others.
template <typename List>
const auto &pick(QRandomGenerator &random, const List &items)
{
    return items[random.bounded(int(std::size(items)))];
}

// A measurement of the kind the worked example holds (25, 7.5, 500, 200,
// 150): a plain positive number, whole or with one or two decimals.
QString measurement(QRandomGenerator &random)
{
    static const QStringList Worked = {u"25"_s, u"7.5"_s, u"500"_s, u"200"_s, u"150"_s};
    switch (random.bounded(3)) {
    case 0:
        return pick(random, Worked);
    case 1:
        return QString::number(random.bounded(1, 2000));
    default:
        return u"%1.%2"_s.arg(random.bounded(100)).arg(random.bounded(1, 100));
    }
}

// Numbers at the edges of what the calculation accepts, on both sides.
// clang-format off
const QStringList EdgeNumbers
    = {u"0"_s,        u"-0"_s,     u"-273"_s,      u"-272.9"_s,   u"1e308"_s,
       u"-1e308"_s,   u"1e-400"_s, u"1e309"_s,     u"10"_s,       u"+7.5"_s,
       u" 25 "_s,     u"1E3"_s,    u"4.9e-324"_s,  u"00025"_s,    u".5"_s,
       u"5."_s,       u"-150"_s,   u"1.7976931348623157e308"_s,   u"2.2250738585072014e-308"_s};
// clang-format on

// What else lands in a box: words, a decimal comma, blanks, other scripts
// and symbols, markup, and the texts other number readers take.
// clang-format off
const QStringList Junk
    = {u""_s,           u" "_s,          u"   "_s,         u"abc"_s,
       u"seven"_s,      u"warm"_s,       u"1,5"_s,         u"5,00"_s,
       u"1 000"_s,      u"7.5.1"_s,      u"--5"_s,         u"+"_s,
       u"-"_s,          u"."_s,          u"e5"_s,          u"1e"_s,
       u"inf"_s,        u"nan"_s,        u"0x1A"_s,        u"<b>7</b>"_s,
       u"\u0662\u0665"_s /* Arabic-Indic 25 */,            u"\uff12\uff15"_s /* fullwidth 25 */,
       u"7,5 \u00b0C"_s, u"\u00b5S/cm"_s, u"pH\u22487"_s,   u"25\u00a0"_s,
       u"\u00a025"_s,   u"\U0001F4A7"_s /* droplet */,     u"Ca\u00b2\u207a"_s,
       u"e\u0301"_s /* e and a combining accent */,
       u"\u202e52"_s /* right-to-left override */,
       u"Ca. H"_s,      u"7 5"_s};
// clang-format on

// A text as a user might type or paste it into any box.
QString randomText(QRandomGenerator &random)
{
    const int kind = random.bounded(100);
    QString text;
    if (kind < 45) {
        text = measurement(random);
    } else if (kind < 60) {
        text = pick(random, EdgeNumbers);
    } else if (kind < 85) {
        text = pick(random, Junk);
    } else if (kind < 93) {
        // Keys hit at random among those a number is made of.
        static const QString Keys = u"0123456789.-+eE ,"_s;
        for (int i = random.bounded(1, 9); i > 0; --i)
            text += Keys[random.bounded(int(Keys.size()))];
    } else {
        // Very long texts: a huge or tiny number, or a pasted page.
        const int length = random.bounded(61, 600);
        switch (random.bounded(4)) {
        case 0:
            text = QString(length, u'7');
            break;
        case 1:
            text = u"0."_s + QString(length, u'3');
            break;
        case 2:
            text = QString(length, u'x');
            break;
        default:
            text = u"7.5 "_s.repeated(length / 4);
            break;
        }
    }
    // Now and then two of them run together.
    if (random.bounded(10) == 0)
        text += randomText(random);
    return text;
}

// A text short enough to read in a message, with the rest elided.
QString quoted(const QString &text)
{
    constexpr qsizetype Longest = 40;
    if (text.size() <= Longest)
        return u"\u201c"_s + text + u"\u201d"_s;
    return u"\u201c%1\u2026\u201d (%2 characters)"_s.arg(text.left(Longest)).arg(text.size());
}

QString nameOf(const QWidget *widget)
{
    if (!widget)
        return u"nothing"_s;
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Every help window that exists, visible or not, found afresh each time.
QList<Form2 *> helpWindows()
{
    QList<Form2 *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<Form2 *>(widget))
            found << help;
    }
    return found;
}

Form2 *visibleHelpWindow()
{
    for (Form2 *help : helpWindows()) {
        if (help->isVisible())
            return help;
    }
    return nullptr;
}

// Lets the application handle what the last action queued, deferred
// deletions included, as its event loop would before the next input.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool settleUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        settle();
    }
    return true;
}

} // namespace

class RandomUserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everythingAtOnce();

private:
    enum class Help { Unchanged, Shown, Hidden, Closed };

    // What one action should do beyond what the model of the boxes says.
    struct Expectation
    {
        bool calculation = false;
        Help help = Help::Unchanged;
        // Tab or Backtab was pressed with the focus on this control of the
        // main window.
        QString tabbedFrom = {};
        bool backwards = false;
    };

    // An error box as the user saw it.
    struct ShownBox
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QPointer<QWidget> parent;
    };

    Expectation act(QString &description);
    Expectation type(QString &description);
    Expectation typeSample(QString &description);
    Expectation clickCalculation(QString &description);
    Expectation clickHelp(QString &description);
    Expectation clickBack(QString &description);
    Expectation closeHelp(QString &description);
    Expectation switchWindow(QString &description);
    Expectation pressKey(QString &description);

    void typeInto(const QString &name, const QString &text, bool paste);
    void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &text = QString());
    void bringToFront(QWidget *window);
    void dismissErrorBox();
    QLineEdit *box(const QString &name) const;

    // Everything that does not hold after the action, or empty.
    QStringList check(const Expectation &expected, Form2 *helpBefore);
    void checkCalculation(QStringList &problems);
    void checkHelpWindow(const Expectation &expected, Form2 *helpBefore, QStringList &problems);

    QRandomGenerator m_random;
    QPointer<Form1> m_main;
    // What every box of the main window should show.
    QHash<QString, QString> m_texts;
    // Problems seen while the action ran, and the error boxes it showed.
    QStringList m_problems;
    std::vector<ShownBox> m_shownBoxes;
    QTimer m_errorBoxWatch;
    bool m_dismissing = false;
    // A Help action has shown a help window in this run: from then on every
    // Help action must show one.
    bool m_helpWorks = false;
    // The help window that is shown or hidden after Back; the next Help
    // must show this same one. Empty after its close box.
    QPointer<Form2> m_loadedHelp;

    int m_calculations = 0;
    int m_calculationsWithResults = 0;
    int m_errorBoxes = 0;
    int m_helpShown = 0;
    int m_helpPutAway = 0;
};

void RandomUserTest::initTestCase()
{
    startup::setUp();
    offscreenNotices::quiet();
    // The standard reporter with its real box, whatever another test left.
    shell::setErrorReporter({});
    m_errorBoxWatch.setInterval(0);
    connect(&m_errorBoxWatch, &QTimer::timeout, this, &RandomUserTest::dismissErrorBox);
}

void RandomUserTest::cleanupTestCase()
{
    m_errorBoxWatch.stop();
    startup::unload();
    offscreenNotices::restore();
}

QLineEdit *RandomUserTest::box(const QString &name) const
{
    auto *edit = m_main->findChild<QLineEdit *>(name);
    if (!edit)
        qFatal("the main window has no box %s", qPrintable(name));
    return edit;
}

// Runs inside the modal loop of every box that comes up: reads it and
// dismisses it as a user does, by its button, Enter or Escape.
void RandomUserTest::dismissErrorBox()
{
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || m_dismissing)
        return;
    m_dismissing = true;
    auto *box = qobject_cast<QMessageBox *>(modal.data());
    if (!box) {
        m_problems << u"a modal window %1 came up"_s.arg(nameOf(modal));
        modal->close();
        m_dismissing = false;
        return;
    }
    m_shownBoxes.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
    QString how;
    switch (m_random.bounded(3)) {
    case 0:
        how = u"a click on OK"_s;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case 1:
        how = u"Enter"_s;
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        break;
    default:
        how = u"Escape"_s;
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        break;
    }
    if (modal && modal->isVisible()) {
        m_problems << u"the error box did not go away on %1"_s.arg(how);
        box->reject();
    }
    m_dismissing = false;
}

void RandomUserTest::bringToFront(QWidget *window)
{
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    if (!settleUntil([window] { return QApplication::activeWindow() == window; }))
        m_problems << u"%1 could not be brought to the front"_s.arg(nameOf(window));
}

// A key pressed on the keyboard: it goes to whatever has the focus in the
// window in front.
void RandomUserTest::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        m_problems << u"no window has the keyboard"_s;
        return;
    }
    if (text.isEmpty())
        QTest::keyClick(window, key, modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
}

// Clicks into the box, selects what it holds and types or pastes over it.
void RandomUserTest::typeInto(const QString &name, const QString &text, bool paste)
{
    bringToFront(m_main);
    QLineEdit *edit = box(name);
    QTest::mouseClick(edit, Qt::LeftButton);
    if (QApplication::focusWidget() != edit) {
        m_problems << u"a click into %1 left the focus on %2"_s.arg(
            name, nameOf(QApplication::focusWidget()));
        return;
    }
    keyClick(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        keyClick(Qt::Key_Backspace);
    } else if (paste) {
        QGuiApplication::clipboard()->setText(text);
        keyClick(Qt::Key_V, Qt::ControlModifier);
    } else {
        // One key per character, the way a keyboard or an input method
        // delivers it; characters beyond ASCII come as text on no key.
        for (const char32_t c : text.toUcs4()) {
            const auto key = c < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key_unknown;
            keyClick(key, Qt::NoModifier, QString::fromUcs4(&c, 1));
        }
    }
    m_texts[name] = text;
}

RandomUserTest::Expectation RandomUserTest::type(QString &description)
{
    const QString name = pick(m_random, AllBoxes);
    const QString text = randomText(m_random);
    const bool paste = text.size() > LongestTyped || m_random.bounded(10) == 0;
    description = u"%1 %2 into %3"_s.arg(paste ? u"paste"_s : u"type"_s, quoted(text), name);
    typeInto(name, text, paste);
    return {};
}

// A whole sample typed in, so that calculations with results come often.
RandomUserTest::Expectation RandomUserTest::typeSample(QString &description)
{
    QStringList sample;
    for (int i = 0; i < 5; ++i) {
        const QString text = measurement(m_random);
        typeInto(InputBoxes[i], text, false);
        sample << text;
    }
    description = u"type the sample %1 into Text1 to Text5"_s.arg(sample.join(u", "_s));
    return {};
}

RandomUserTest::Expectation RandomUserTest::clickCalculation(QString &description)
{
    description = u"click Calculation"_s;
    bringToFront(m_main);
    QTest::mouseClick(m_main->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
    return {.calculation = true};
}

RandomUserTest::Expectation RandomUserTest::clickHelp(QString &description)
{
    description = u"click Help"_s;
    bringToFront(m_main);
    QTest::mouseClick(m_main->findChild<QWidget *>(u"Picture3"_s), Qt::LeftButton);
    return {.help = Help::Shown};
}

RandomUserTest::Expectation RandomUserTest::clickBack(QString &description)
{
    Form2 *help = visibleHelpWindow();
    if (!help) {
        description = u"click Back (no help window is shown)"_s;
        return {};
    }
    description = u"click Back"_s;
    bringToFront(help);
    QTest::mouseClick(help->findChild<QWidget *>(u"Image4"_s), Qt::LeftButton);
    return {.help = Help::Hidden};
}

RandomUserTest::Expectation RandomUserTest::closeHelp(QString &description)
{
    Form2 *help = visibleHelpWindow();
    if (!help) {
        description = u"close the help window (none is shown)"_s;
        return {};
    }
    description = u"close the help window with its close box"_s;
    help->close();
    return {.help = Help::Closed};
}

// A click on the title bar of one of the windows on the screen.
RandomUserTest::Expectation RandomUserTest::switchWindow(QString &description)
{
    Form2 *help = visibleHelpWindow();
    QWidget *window = m_main;
    if (help && m_random.bounded(2) == 0)
        window = help;
    description = u"bring %1 to the front"_s.arg(nameOf(window));
    bringToFront(window);
    return {};
}

RandomUserTest::Expectation RandomUserTest::pressKey(QString &description)
{
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString name;
    };
    static const std::vector<Key> Keys = {
        {Qt::Key_Return, Qt::NoModifier, u"Enter"_s},
        {Qt::Key_Enter, Qt::KeypadModifier, u"Enter on the keypad"_s},
        {Qt::Key_Space, Qt::NoModifier, u"Space"_s},
        {Qt::Key_Space, Qt::NoModifier, u"Space"_s},
        {Qt::Key_Tab, Qt::NoModifier, u"Tab"_s},
        {Qt::Key_Tab, Qt::NoModifier, u"Tab"_s},
        {Qt::Key_Backtab, Qt::ShiftModifier, u"Shift+Tab"_s},
        {Qt::Key_F1, Qt::NoModifier, u"F1"_s},
        {Qt::Key_Escape, Qt::NoModifier, u"Escape"_s},
        {Qt::Key_Escape, Qt::NoModifier, u"Escape"_s},
    };
    const Key &key = pick(m_random, Keys);

    QWidget *window = QApplication::activeWindow();
    QWidget *focus = QApplication::focusWidget();
    description = u"press %1 on %2 in %3"_s.arg(key.name, nameOf(focus), nameOf(window));

    Expectation expected;
    if (window == m_main) {
        const QString focusName = focus ? focus->objectName() : QString();
        switch (key.key) {
        case Qt::Key_Space:
            if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
                // A blank typed over the selection, or at the cursor.
                QString &text = m_texts[focusName];
                if (edit->hasSelectedText())
                    text.replace(edit->selectionStart(), edit->selectionLength(), u" "_s);
                else
                    text.insert(edit->cursorPosition(), u' ');
            } else if (focusName == u"Command1"_s) {
                expected.calculation = true;
            } else if (focusName == u"Picture3"_s) {
                expected.help = Help::Shown;
            }
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (FocusChain.contains(focusName)) {
                expected.tabbedFrom = focusName;
                expected.backwards = key.key == Qt::Key_Backtab;
            }
            break;
        case Qt::Key_F1:
            expected.help = Help::Shown;
            break;
        default:
            // Enter runs nothing: the button is not the window's default.
            // Escape puts nothing away in the main window.
            break;
        }
    } else if (qobject_cast<Form2 *>(window)) {
        if (key.key == Qt::Key_Escape)
            expected.help = Help::Hidden;
    } else {
        m_problems << u"the keyboard went to an unknown window %1"_s.arg(nameOf(window));
        return expected;
    }
    keyClick(key.key, key.modifiers, key.key == Qt::Key_Space ? u" "_s : QString());
    return expected;
}

RandomUserTest::Expectation RandomUserTest::act(QString &description)
{
    const int choice = m_random.bounded(100);
    if (choice < 33)
        return type(description);
    if (choice < 37)
        return typeSample(description);
    if (choice < 50)
        return clickCalculation(description);
    if (choice < 57)
        return clickHelp(description);
    if (choice < 62)
        return clickBack(description);
    if (choice < 66)
        return closeHelp(description);
    if (choice < 70)
        return switchWindow(description);
    return pressKey(description);
}

// The calculation ran on the texts the boxes held: the window must show what
// the calculation gives on the same texts apart from any window, and report
// its error, if any, in one box, with the refused input selected after it.
void RandomUserTest::checkCalculation(QStringList &problems)
{
    ++m_calculations;
    MemoryFieldStore store;
    for (const QString &name : AllBoxes)
        store.setText(name, m_texts.value(name));
    std::optional<runtime::RunTimeError> error;
    try {
        IndexCalculator::run(store);
    } catch (const runtime::RunTimeError &e) {
        error = e;
    }
    for (const QString &name : ResultBoxes) {
        m_texts[name] = store.text(name);
        const QString shown = box(name)->text();
        if (shown.isEmpty())
            continue;
        try {
            runtime::Num(shown); // refuses infinities and NaN too
        } catch (const runtime::RunTimeError &) {
            problems << u"result box %1 holds %2, which is not a number"_s.arg(name, quoted(shown));
        }
    }

    if (!error) {
        ++m_calculationsWithResults;
        return;
    }
    if (m_shownBoxes.size() != 1) {
        problems << u"%1 error boxes came up where one was expected for %2"_s
                        .arg(m_shownBoxes.size())
                        .arg(error->box());
        return;
    }
    ++m_errorBoxes;
    QLineEdit *refused = box(error->box());
    const shell::ErrorReport report{error->number(), error->description(),
                                    refused->accessibleName(), m_texts.value(error->box())};
    const ShownBox &shown = m_shownBoxes.front();
    const QString expectedText = shell::makeErrorBox(nullptr, report)->text();
    if (shown.title != u"Corvane"_s || shown.text != expectedText
        || shown.icon != QMessageBox::Critical || shown.parent != m_main) {
        problems << u"the error box said %1 (titled %2, over %3) where %4 was expected"_s.arg(
            quoted(shown.text), quoted(shown.title), nameOf(shown.parent), quoted(expectedText));
    }
    if (QApplication::focusWidget() != refused) {
        problems << u"after the error box the focus is on %1, not on %2"_s.arg(
            nameOf(QApplication::focusWidget()), error->box());
    } else if (refused->selectedText() != refused->text() || refused->cursorPosition() != 0) {
        problems << u"after the error box %1 has %2 selected with the cursor at %3"_s
                        .arg(error->box(), quoted(refused->selectedText()))
                        .arg(refused->cursorPosition());
    }
}

void RandomUserTest::checkHelpWindow(const Expectation &expected, Form2 *helpBefore,
                                     QStringList &problems)
{
    const QList<Form2 *> helps = helpWindows();
    if (helps.size() > 1)
        problems << u"%1 help windows exist"_s.arg(helps.size());
    Form2 *const slot = project::HelpWindow.existing();
    if (slot && !helps.contains(slot))
        problems << u"the help window's slot names a window that is gone"_s;
    Form2 *const visible = visibleHelpWindow();

    switch (expected.help) {
    case Help::Unchanged:
        if (visible != helpBefore)
            problems << (visible ? u"a help window came up"_s : u"the help window went away"_s);
        break;
    case Help::Shown:
        if (visible) {
            if (m_loadedHelp && visible != m_loadedHelp)
                problems << u"Help showed another help window than the loaded one"_s;
            m_helpWorks = true;
            m_loadedHelp = visible;
            ++m_helpShown;
        } else if (m_helpWorks || !helps.isEmpty()) {
            problems << u"Help did not show the help window"_s;
        }
        break;
    case Help::Hidden:
        if (visible)
            problems << u"the help window is still shown after Back"_s;
        ++m_helpPutAway;
        break;
    case Help::Closed:
        if (visible)
            problems << u"the help window is still shown after its close box"_s;
        m_loadedHelp = nullptr;
        ++m_helpPutAway;
        break;
    }
}

QStringList RandomUserTest::check(const Expectation &expected, Form2 *helpBefore)
{
    settle();
    // When the window in front goes away (an error box dismissed, the help
    // window put away), a desktop's window manager activates the main
    // window; the offscreen platform leaves no window active.
    if (!QGuiApplication::focusWindow() || !QGuiApplication::focusWindow()->isVisible())
        bringToFront(m_main);
    QStringList problems = m_problems;
    if (!m_main || project::MainWindow.existing() != m_main)
        return problems << u"the main window is gone"_s;
    if (!m_main->isVisible())
        problems << u"the main window is not shown"_s;

    if (expected.calculation)
        checkCalculation(problems);
    else if (!m_shownBoxes.empty())
        problems << u"an error box came up: %1"_s.arg(quoted(m_shownBoxes.front().text));

    // No box changes but by typing and by the calculation.
    for (const QString &name : AllBoxes) {
        const QString shown = box(name)->text();
        if (shown != m_texts.value(name))
            problems << u"%1 holds %2 where %3 was expected"_s.arg(name, quoted(shown),
                                                                   quoted(m_texts.value(name)));
    }

    if (!expected.tabbedFrom.isEmpty()) {
        const qsizetype from = FocusChain.indexOf(expected.tabbedFrom);
        const qsizetype step = expected.backwards ? FocusChain.size() - 1 : 1;
        const QString next = FocusChain[(from + step) % FocusChain.size()];
        if (nameOf(QApplication::focusWidget()) != next)
            problems << u"the focus went from %1 to %2, not to %3"_s.arg(
                expected.tabbedFrom, nameOf(QApplication::focusWidget()), next);
    }

    checkHelpWindow(expected, helpBefore, problems);
    return problems;
}

void RandomUserTest::everythingAtOnce()
{
    quint32 seed = DefaultSeed;
    if (qEnvironmentVariableIsSet(SeedVariable)) {
        bool ok = false;
        seed = qEnvironmentVariable(SeedVariable).trimmed().toUInt(&ok);
        if (!ok)
            QFAIL(qPrintable(u"%1 must be a whole number from 0 to 4294967295"_s.arg(
                QLatin1StringView(SeedVariable))));
    }
    qInfo("Seed %u (%s=%u replays this run), %d actions", seed, SeedVariable, seed, ActionCount);
    m_random.seed(seed);

    startup::start();
    m_main = project::MainWindow.existing();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    for (const QString &name : AllBoxes)
        m_texts[name] = box(name)->text();
    m_errorBoxWatch.start();

    std::deque<QString> recent;
    for (int number = 1; number <= ActionCount; ++number) {
        m_problems.clear();
        m_shownBoxes.clear();
        QPointer<Form2> helpBefore = visibleHelpWindow();
        QString description;
        const Expectation expected = act(description);
        const QStringList problems = check(expected, helpBefore);
        if (!problems.isEmpty()) {
            QStringList before(recent.begin(), recent.end());
            QFAIL(qPrintable(u"seed %1, action %2 of %3 (%4): %5.\nThe actions before it: %6.\n"
                             "Replay with %7=%1."_s.arg(seed)
                                 .arg(number)
                                 .arg(ActionCount)
                                 .arg(description, problems.join(u"; "_s), before.join(u"; "_s),
                                      QLatin1StringView(SeedVariable))));
        }
        recent.push_back(u"%1 %2"_s.arg(number).arg(description));
        if (recent.size() > 5)
            recent.pop_front();
    }
    m_errorBoxWatch.stop();

    qInfo("%d calculations, %d with results, %d error boxes; the help window shown %d times, "
          "put away %d times",
          m_calculations, m_calculationsWithResults, m_errorBoxes, m_helpShown, m_helpPutAway);
    // The run went down both roads of the calculation.
    QVERIFY(m_calculationsWithResults > 0);
    QVERIFY(m_errorBoxes > 0);
}

QTEST_MAIN(RandomUserTest)
#include "tst_random_user.moc"
