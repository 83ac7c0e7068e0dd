#include "shell/Application.h"

#include <QApplication>

namespace shell {

void setUpApplication(const QString &version)
{
    setUpApplication(version, QStringLiteral("Corvane"), QStringLiteral("org.corvane.Corvane"));
}

void setUpApplication(const QString &version, const QString &name, const QString &desktopEntry)
{
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(version);
    // Ties the windows to their desktop entry, for the dock icon on
    // Wayland.
    QApplication::setDesktopFileName(desktopEntry);
    // The layouts are fixed in pixels: Fusion draws the same frames and
    // margins on every desktop, the ones the layout tests measure.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace shell
