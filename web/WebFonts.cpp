#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

namespace {

// Adds the fonts that the program carries in a browser, under the names the
// windows ask for: Liberation Sans, drawn to Arial's metrics, for "Arial";
// and Amiri for "Nazli", the help page's Persian face on the desktop. Nazli
// (fonts-farsiweb) is licensed under the GPL; Amiri, like Liberation Sans,
// under the SIL Open Font Licence, which lets it travel with a program.
void addCarriedFonts()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    for (const char *file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
          ":/fonts/Amiri-Regular.ttf", ":/fonts/Amiri-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("The font %s could not be added", file);
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Nazli"), QStringLiteral("Amiri"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addCarriedFonts)
