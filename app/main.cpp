#include <cstdio>

#include <QApplication>
#include <QScopeGuard>

#include "app/Application.h"
#include "app/DisplayCheck.h"
#include "ui/Project.h"

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("corvane: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set). Start Corvane from a desktop session.\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    shell::setUpApplication();
    // The windows go before the application object does.
    const auto unload = qScopeGuard(&project::unload);
    project::start();
    return QApplication::exec();
}
