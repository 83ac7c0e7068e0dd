// A second reference: a window of the main window's size holding a dozen
// plain line edits, the least a form with text needs (the font database,
// one font engine, the style's frames).
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "FirstPaintProbe.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    QWidget window;
    window.setFixedSize(515, 622);
    for (int i = 0; i < 12; ++i)
        (new QLineEdit(QString::number(i), &window))->setGeometry(56, 32 + 40 * i, 57, 19);
    window.show();
    return QApplication::exec();
}
