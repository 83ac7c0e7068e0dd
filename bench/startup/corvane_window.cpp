// Corvane's own start-up, exactly as the application runs it, with the
// first-paint probe added.
#include <QApplication>
#include <QScopeGuard>

#include "FirstPaintProbe.h"
#include "app/Application.h"
#include "ui/Project.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    shell::setUpApplication();
    const auto unload = qScopeGuard(&project::unload);
    project::start();
    return QApplication::exec();
}
