#include <cstdio>

#include <QApplication>

#include "app/DisplayCheck.h"
#include "runtime/Version.h"
#include "treatment/CommandLine.h"
#include "treatment/TreatmentWindow.h"
#include "ui/Project.h"

int main(int argc, char *argv[])
{
    // The command line first: --help, --version and a wrong case need no
    // display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const treatment::StartOptions options = treatment::parseCommandLine(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "corvane-treatment: %s\n%s", qPrintable(options.error),
                     qPrintable(treatment::usage()));
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? qPrintable(treatment::usage())
                                : "corvane-treatment " CORVANE_VERSION_TEXT "\n",
                   stdout);
        return 0;
    }
    if (!hasDisplay()) {
        std::fputs("corvane-treatment: no graphical display found (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set). Start Corvane Treatment from a desktop session.\n",
                   stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Corvane Treatment"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("org.corvane.Treatment"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    int status = 0;
    {
        TreatmentWindow window;
        if (options.sample) {
            window.setSample(*options.sample);
            window.setDose(options.chemical, options.quantity, options.target);
        } else {
            window.readSettings();
        }
        window.show();
        status = QApplication::exec();
        // The help window goes before the application object.
        project::HelpWindow.clear();
    }
    return status;
}
