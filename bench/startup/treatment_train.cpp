// Corvane Treatment's start-up on a train of three steps, exactly as the
// program runs it after its command line, with the first-paint probe
// added: the batch guide's river blended with 30 % of well water, limed to
// a CCPP of 4 mg/L and aerated. Its steps hold blanks, which the start-up
// script's command lines cannot, so they are here.
#include <QApplication>

#include "FirstPaintProbe.h"
#include "treatment/Startup.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaintProbe probe;
    return treatment::run(treatment::parseCommandLine(
        {QApplication::arguments().front(), QStringLiteral("--sample"),
         QStringLiteral("12,7.6,250,120,100"), QStringLiteral("--step"),
         QStringLiteral("blend 30% with 15,7.2,600,250,280"), QStringLiteral("--step"),
         QStringLiteral("dose Ca(OH)2 to CCPP=4"), QStringLiteral("--step"),
         QStringLiteral("air")}));
}
