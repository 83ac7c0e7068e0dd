#include "app/Startup.h"

#include <QApplication>
#include <QScopeGuard>

#include "runtime/Version.h"
#include "shell/Application.h"
#include "ui/Form1.h"
#include "ui/Looks.h"
#include "ui/Project.h"

namespace startup {

void setUp()
{
    shell::setUpApplication(QStringLiteral(CORVANE_VERSION_TEXT));
}

void start()
{
    // The windows' font for everything the application shows, message boxes
    // included. It also spares start-up a second font: a line edit lays out
    // its text in the application font while it is being built, before it
    // inherits its window's.
    QApplication::setFont(looks::defaultFont());
    project::MainWindow.instance().show();
}

void unload()
{
    project::HelpWindow.clear();
    project::MainWindow.clear();
}

int run()
{
    setUp();
    // The windows go before the application object does.
    const auto unloadWindows = qScopeGuard(&unload);
    start();
    return QApplication::exec();
}

} // namespace startup
