#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <QWidget>

namespace {

// Adds the font that the program carries in a browser, under the name the
// windows ask for: Liberation Sans, drawn to Arial's metrics, for "Arial".
// The help page's Persian face on the desktop, Nazli (fonts-farsiweb), is
// licensed under the GPL; in a browser the page is set in DejaVu Sans, which
// Qt for WebAssembly carries already and which has every letter of it.
void addCarriedFonts()
{
    for (const char *file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning("The font %s could not be added", file);
    }
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Nazli"), QStringLiteral("DejaVu Sans"));
}

// Qt for WebAssembly shows every top-level window full screen, stretched to
// the page. A window of a fixed size, as both of Corvane's are, is shown at
// its own size instead, as on the desktop: the moment it is put full screen,
// it is put back.
class FixedSizeWindows : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window->minimumSize() == window->maximumSize()
            && window->windowState().testFlag(Qt::WindowFullScreen))
            window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        return false;
    }
};

void setUpForThePage()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication *>(application) == nullptr)
        return;
    addCarriedFonts();
    application->installEventFilter(new FixedSizeWindows(application));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpForThePage)
