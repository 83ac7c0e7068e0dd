#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

namespace {

// Adds the font that the program carries in a browser, under the name the
// windows ask for: Liberation Sans, drawn to Arial's metrics, for "Arial".
// The help page's Persian face on the desktop, Nazli (fonts-farsiweb), is
// licensed under the GPL; in a browser the page is set in DejaVu Sans, which
// Qt for WebAssembly carries already and which has every letter of it.
void addCarriedFonts()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    for (const char *file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("The font %s could not be added", file);
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addCarriedFonts)
