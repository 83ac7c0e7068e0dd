#include <cstdio>

#include <QApplication>

#include "runtime/Version.h"
#include "treatment/CommandLine.h"
#include "treatment/TreatmentWindow.h"
#include "ui/Project.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("Corvane Treatment"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("org.corvane.Treatment"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    const treatment::StartOptions options = treatment::parseCommandLine(QApplication::arguments());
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
