#include "ui/Project.h"

#include <QApplication>
#include <QScopeGuard>

#include "app/Application.h"
#include "ui/Form1.h"
#include "ui/Looks.h"

namespace project {

void start()
{
    // The windows' font for everything the application shows, message boxes
    // included. It also spares start-up a second font: a line edit lays out
    // its text in the application font while it is being built, before it
    // inherits its window's.
    QApplication::setFont(looks::defaultFont());
    MainWindow.instance().show();
}

void unload()
{
    HelpWindow.clear();
    MainWindow.clear();
}

int run()
{
    shell::setUpApplication();
    // The windows go before the application object does.
    const auto unloadWindows = qScopeGuard(&unload);
    start();
    return QApplication::exec();
}

} // namespace project
