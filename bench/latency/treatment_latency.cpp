// How long a user of Corvane Treatment waits: from one change of the
// target until the readings after the dose and the chart over temperature
// have been repainted. Prints the median and the spread of many changes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Latency.h"
#include "calc/Dosing.h"
#include "treatment/TemperatureChart.h"
#include "treatment/TreatmentWindow.h"

using namespace latency;
namespace dosing = calc::dosing;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    TreatmentWindow window;
    // The soft water of the help page's dosing section, lime to a
    // Langelier index: every change of the target is a new dose.
    window.setSample({25, 7.0, 200, 100, 100});
    window.setDose(dosing::chemicalNamed("Ca(OH)2").chemical, calc::Reading::Langelier, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    PaintRecorder recorder;

    auto *target = window.findChild<QLineEdit *>(QStringLiteral("targetValue"));
    // The reading that the target sets always changes; the others may keep
    // their shown digits, and a label that keeps its text is not repainted.
    const QList<QWidget *> repainted
        = {window.findChild<QLabel *>(QStringLiteral("after Langelier")),
           window.findChild<TemperatureChart *>(QStringLiteral("temperatureChart"))};
    std::vector<double> change;
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        recorder.reset();
        // From 0.01 to 1.01 and back, a hundredth at a time, as typed.
        const int hundredths = i < 100 ? i : 200 - i;
        change.push_back(
            timeUntil([&] { target->setText(QString::number(hundredths / 100.0 + 0.01, 'f', 2)); },
                      [&] {
                          return std::all_of(repainted.begin(), repainted.end(),
                                             [&](QWidget *w) { return recorder.painted(w); });
                      }));
    }
    report("change of the target to readings and chart", change);
    return 0;
}
