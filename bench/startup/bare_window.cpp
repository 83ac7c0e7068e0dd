// The floor that Qt sets: an application with one empty window of the main
// window's size.
#include <QApplication>
#include <QWidget>

#include "FirstPaintProbe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    QWidget window;
    window.setFixedSize(515, 622);
    window.show();
    return QApplication::exec();
}
