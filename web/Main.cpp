#include <QApplication>
#include <QStringList>

#include "app/Startup.h"
#include "treatment/CommandLine.h"
#include "treatment/Startup.h"

// In a browser both window programs are one download. The page says which
// to start, and Corvane Treatment's case, through the environment that Qt's
// loader gives the program: corvane-treatment.html sets CORVANE_PROGRAM to
// "treatment" and passes its address's sample, dose and target as
// CORVANE_SAMPLE, CORVANE_DOSE and CORVANE_TARGET, and its steps, in order,
// as the lines of CORVANE_STEPS.
namespace {

// The case as corvane-treatment's command line would give it, read by the
// same parser, so that a page address and a command line mean the same.
treatment::StartOptions treatmentCase()
{
    QStringList arguments{QStringLiteral("corvane-treatment")};
    const std::pair<const char *, const char *> options[] = {
        {"CORVANE_SAMPLE", "--sample"}, {"CORVANE_DOSE", "--dose"}, {"CORVANE_TARGET", "--target"}};
    for (const auto &[variable, option] : options) {
        if (qEnvironmentVariableIsSet(variable))
            arguments << QString::fromLatin1(option) << qEnvironmentVariable(variable);
    }
    if (qEnvironmentVariableIsSet("CORVANE_STEPS"))
        for (const QString &step : qEnvironmentVariable("CORVANE_STEPS").split(u'\n'))
            arguments << QStringLiteral("--step") << step;
    return treatment::parseCommandLine(arguments);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariable("CORVANE_PROGRAM") == QLatin1String("treatment"))
        return treatment::run(treatmentCase());
    return startup::run();
}
