#include "app/Application.h"

#include <QApplication>

#include "app/Version.h"

namespace shell {

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION_TEXT));
    // Ties the windows to org.corvane.Corvane.desktop, for the dock icon on
    // Wayland.
    QApplication::setDesktopFileName(QStringLiteral("org.corvane.Corvane"));
    // The layouts are fixed in pixels: Fusion draws the same frames and
    // margins on every desktop, the ones the layout tests measure.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace shell
