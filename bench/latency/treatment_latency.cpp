// How long a user of Corvane Treatment waits: from one change of the
// target until the readings after the dose and the chart over temperature
// have been repainted; and in a train of three steps, from one change of
// a step until the readings after the train and the chart have been.
// Prints the median and the spread of many changes.
#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Latency.h"
#include "calc/Dosing.h"
#include "calc/Train.h"
#include "treatment/TrainPanel.h"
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

    // The batch guide's river, blended, limed to a CCPP and aerated; the
    // air's CO2 changed, which moves every step's water after it.
    std::vector<calc::train::Step> steps;
    for (const char *step : {"blend 30% with 15,7.2,600,250,280", "dose Ca(OH)2 to CCPP=4", "air"})
        steps.push_back(*calc::train::stepNamed(step).step);
    window.setTrain({12, 7.6, 250, 120, 100}, steps);
    window.findChild<TrainPanel *>()->selectStep(2);
    QCoreApplication::processEvents();
    auto *air = window.findChild<QLineEdit *>(QStringLiteral("stepValue"));
    const QList<QWidget *> trainRepainted
        = {window.findChild<QLabel *>(QStringLiteral("after pH")),
           window.findChild<TemperatureChart *>(QStringLiteral("temperatureChart"))};
    std::vector<double> stepChange;
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        recorder.reset();
        // From 300 µatm up by 3 % at a time, and back: the pH after the air
        // moves by more than its last shown decimal each time, so the
        // reading is always repainted.
        const int up = i < 100 ? i : 200 - i;
        stepChange.push_back(
            timeUntil([&] { air->setText(QString::number(300 * std::pow(1.03, up), 'f', 1)); },
                      [&] {
                          return std::all_of(trainRepainted.begin(), trainRepainted.end(),
                                             [&](QWidget *w) { return recorder.painted(w); });
                      }));
    }
    report("change of a step of a three-step train to readings and chart", stepChange);
    return 0;
}
