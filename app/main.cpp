#include <cstdio>

#include <QApplication>
#include <QWidget>

#include "app/DisplayCheck.h"

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("corvane: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set). Start Corvane from a desktop session.\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvane Calculation"));
    window.show();
    return QApplication::exec();
}
