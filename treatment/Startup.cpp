#include "treatment/Startup.h"

#include <memory>

#include <QApplication>

#include "runtime/Version.h"
#include "shell/Application.h"
#include "treatment/TreatmentWindow.h"
#include "ui/Project.h"

namespace treatment {

int run(const StartOptions &options)
{
    // Its settings under the organization's name, apart from the main
    // window's.
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    shell::setUpApplication(QStringLiteral(CORVANE_VERSION_TEXT),
                            QStringLiteral("Corvane Treatment"),
                            QStringLiteral("org.corvane.Treatment"));

    // On the heap: in a browser exec() does not return, and the stack it
    // was called from is taken back for other calls while the window lives.
    auto window = std::make_unique<TreatmentWindow>();
    // The last case and the window's place; a case on the command line
    // takes the sample's and the dose's.
    const bool placed = window->readSettings();
    if (options.sample && options.error.isEmpty() && !options.steps.empty())
        window->setTrain(*options.sample, options.steps);
    else if (options.sample && options.error.isEmpty())
        window->setCase(*options.sample, options.chemical, options.quantity, options.target);
    // A case that a page's address asked for and that was refused: the last
    // sample opens, and the status line says why the case did not.
    if (!options.error.isEmpty())
        window->setStatus(
            QApplication::translate("TreatmentWindow", "The sample asked for was not opened: %1.")
                .arg(options.error));
    // Where it was last, or whole on the screen at the size its content
    // asks for (Qt would open a window at two thirds of the screen at most).
    if (!placed)
        window->resize(window->sizeHint());
    window->show();
    const int status = QApplication::exec();
    // The help window goes before the main one, and both before the
    // application object.
    project::HelpWindow.clear();
    window.reset();
    return status;
}

} // namespace treatment
