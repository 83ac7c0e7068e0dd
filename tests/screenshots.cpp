// Photographs both windows as a user sees them, for the README: the main
// window as it starts and with the worked example typed in and computed,
// then the help window opened with Help, in the edition of the desktop's
// language, and in the other edition after the link at the foot of the page
// is followed from the keyboard. Every control is found by its object name
// and worked as a user works it, so nothing here knows where a control
// stands on the window.
// Usage: corvane_screenshots OUTPUT_DIR
// Writes start.png, worked-example.png, help.png and help-other-edition.png.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "app/Startup.h"
#include "tests/Samples.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/PictureButton.h"
#include "ui/Project.h"

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "corvane_screenshots: %s\n", qPrintable(message));
    std::exit(1);
}

template <typename Control>
Control *control(QWidget *window, const QString &name)
{
    auto *found = window->findChild<Control *>(name);
    if (!found)
        fail(QStringLiteral("no control %1 on %2").arg(name, window->objectName()));
    return found;
}

// Brings the window to the front with the keyboard's focus, as a window
// manager does when it opens (a bare X server has none to do it).
void activate(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window))
        fail(QStringLiteral("%1 never came on screen").arg(window->objectName()));
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        fail(QStringLiteral("%1 never got the focus").arg(window->objectName()));
}

// The window's inside as it is drawn, at the screen's scale, once the events
// the last action queued have run: the help page lays out its lower part
// in steps, and its scroll bar is final only after them.
void photograph(QWidget *window, const QDir &folder, const QString &file)
{
    QTest::qWait(1000);
    if (!window->grab().save(folder.filePath(file)))
        fail(QStringLiteral("cannot write %1").arg(folder.filePath(file)));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: corvane_screenshots OUTPUT_DIR"));
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot make %1").arg(folder.path()));

    startup::setUp();
    startup::start();
    Form1 *main = project::MainWindow.existing();
    activate(main);
    photograph(main, folder, QStringLiteral("start.png"));

    for (qsizetype i = 0; i < samples::InputBoxes.size(); ++i) {
        auto *box = control<QLineEdit>(main, samples::InputBoxes[i]);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, samples::WorkedExample[i]);
    }
    QTest::mouseClick(control<QPushButton>(main, QStringLiteral("Command1")), Qt::LeftButton);
    photograph(main, folder, QStringLiteral("worked-example.png"));

    QTest::mouseClick(control<PictureButton>(main, QStringLiteral("Picture3")), Qt::LeftButton);
    Form2 *help = project::HelpWindow.existing();
    if (!help)
        fail(QStringLiteral("Help opened no help window"));
    activate(help);
    photograph(help, folder, QStringLiteral("help.png"));

    // To the end of the page, back to its last link, and follow it.
    auto *page = control<QTextBrowser>(help, QStringLiteral("helpText"));
    const helpPage::Edition first = help->edition();
    QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(page, Qt::Key_Return);
    if (help->edition() == first)
        fail(QStringLiteral("the link at the foot of the page showed no other edition"));
    photograph(help, folder, QStringLiteral("help-other-edition.png"));

    startup::unload();
    return 0;
}
