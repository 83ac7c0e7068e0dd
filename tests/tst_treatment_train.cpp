#include <cmath>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QGroupBox>

#include "calc/Train.h"
#include "runtime/NumberText.h"
#include "tests/RunBatch.h"
#include "treatment/CommandLine.h"
#include "treatment/OverTemperature.h"
#include "treatment/TemperatureChart.h"
#include "treatment/TreatmentWindow.h"
#include "treatment/Words.h"

// Corvane Treatment's treatment train, worked as a user works it: steps
// added, filled, moved and removed in the train panel, against
// corvane-batch's --step for the same sample and steps; chloride and
// sulfate in their units against the batch's columns; the chemistry chosen;
// the report read back.

using namespace Qt::StringLiterals;
using treatment::StepKind;

namespace {

const QByteArray Header = "T (°C),pH,TDS (mg/L),Ca.H (mg/L CaCO3),Alk (mg/L CaCO3)";

// corvane-batch on one sample (its columns as Header, or as given) and a
// train: the output's heading and its one row, cell by cell.
QHash<QString, QString> batchRow(const QString &sample, const QStringList &steps,
                                 const QByteArray &header = Header,
                                 calc::Model model = calc::Model::StandardMethods)
{
    QStringList arguments{u"-q"_s};
    // An option in place of the steps, for the sample alone.
    if (steps.value(0).startsWith(u"--"_s))
        arguments << steps;
    else
        for (const QString &step : steps)
            arguments << u"--step"_s << step;
    if (model == calc::Model::IonPairs)
        arguments << u"--model"_s << u"pairs"_s;
    const Ran ran = runProgram(arguments, header + '\n' + sample.toUtf8() + '\n');
    const QList<QByteArray> lines = ran.out.split('\n');
    QHash<QString, QString> row;
    const QStringList headings = QString::fromUtf8(lines.value(0)).split(u',');
    const QString line = QString::fromUtf8(lines.value(1));
    // The error, last, is the one field that is quoted.
    const qsizetype quote = line.indexOf(u'"');
    const QStringList cells = (quote < 0 ? line : line.left(quote)).split(u',');
    for (qsizetype i = 0; i < headings.size() && i < cells.size(); ++i)
        row[headings[i]] = cells[i];
    if (quote >= 0)
        row[u"error"_s] = line.mid(quote + 1).chopped(1);
    return row;
}

// The batch writes 15 significant digits.
bool sameAsWritten(double value, const QString &written)
{
    bool ok = false;
    const double batch = written.toDouble(&ok);
    return ok && std::abs(value - batch) <= 1e-12 * std::max(1.0, std::abs(batch));
}

} // namespace

class TreatmentTrainTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sameAsTheBatch_data();
    void sameAsTheBatch();
    void stepThatCannotBeTaken_data();
    void stepThatCannotBeTaken();
    void reorderedAsTheBatch();
    void keyboardChangesTheTrain();
    void shownAfterAChosenStep();
    void chlorideAndSulfate_data();
    void chlorideAndSulfate();
    void chemistryChosen();
    void reportHoldsEveryStep();
    void commandLineOpensOnTrain();
    void trainRemembered();
    void trainPicture();

private:
    template <typename T>
    T *find(const char *name)
    {
        auto *widget = m_window->findChild<T *>(QString::fromUtf8(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }
    QListWidget *list() { return find<QListWidget>("trainSteps"); }
    void type(const char *box, const QString &text)
    {
        QLineEdit *edit = find<QLineEdit>(box);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void typeSample(const QString &sample)
    {
        const QStringList values = sample.split(u',');
        for (int i = 0; i < 5; ++i)
            type(qPrintable(u"input%1"_s.arg(i + 1)), values[i]);
    }
    // A step added after the chosen one, from the menu of the button the
    // window shows.
    void addStep(StepKind kind)
    {
        auto *button = find<QPushButton>("addFirstStep");
        if (!button->isVisible())
            button = find<QPushButton>("addStep");
        QVERIFY(button->isVisible());
        const QString name = u"add"_s + QString::fromUtf8(treatment::kindInfo(kind).name);
        QAction *action = button->menu()->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
    }
    void fillStep(const calc::train::Step &step);
    // The steps typed into the train panel, in order, as a user would.
    void enterTrain(const QStringList &steps);

    std::unique_ptr<TreatmentWindow> m_window;
};

void TreatmentTrainTest::init()
{
    QSettings().clear();
    m_window = std::make_unique<TreatmentWindow>();
    m_window->resize(1300, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TreatmentTrainTest::cleanup()
{
    m_window.reset();
}

void TreatmentTrainTest::fillStep(const calc::train::Step &step)
{
    switch (step.kind) {
    case StepKind::Dose: {
        auto *chemical = find<QComboBox>("chemical");
        const int index
            = chemical->findText(QString::fromUtf8(step.chemical->formula.data(),
                                                   qsizetype(step.chemical->formula.size()))
                                     + u","_s,
                                 Qt::MatchStartsWith);
        QVERIFY(index > 0);
        chemical->setCurrentIndex(index);
        auto *quantity = find<QComboBox>("targetQuantity");
        quantity->setCurrentIndex(step.quantity
                                      ? calc::targetIndex(*step.quantity)
                                      : quantity->findText(u"Fixed dose"_s, Qt::MatchStartsWith));
        type("targetValue", runtime::Str(step.quantity ? step.target : *step.mgPerLitre));
        break;
    }
    case StepKind::Blend: {
        type("stepValue", runtime::Str(step.share * 100));
        const calc::Measurements &m = step.second;
        const double values[] = {m.celsius, m.pH, m.tds, m.calcium, m.alkalinity};
        for (int i = 0; i < 5; ++i)
            type(qPrintable(u"secondinput%1"_s.arg(i + 1)), runtime::Str(values[i]));
        break;
    }
    case StepKind::Air:
        // Empty is today's air.
        if (step.value != calc::AirCo2)
            type("stepValue", runtime::Str(step.value));
        break;
    case StepKind::Temperature:
        type("stepValue", runtime::Str(step.value));
        break;
    case StepKind::Cycles:
        find<QComboBox>("cyclesAim")
            ->setCurrentIndex(step.quantity ? calc::targetIndex(*step.quantity) + 1 : 0);
        type("stepValue", runtime::Str(step.quantity ? step.target : step.value));
        break;
    }
}

void TreatmentTrainTest::enterTrain(const QStringList &steps)
{
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const calc::train::StepLookup lookup = calc::train::stepNamed(steps[i].toStdString());
        QVERIFY2(lookup.step, qPrintable(steps[i]));
        // The window's own dose is the first step where the train starts
        // with one.
        if (i > 0 || lookup.step->kind != StepKind::Dose)
            addStep(lookup.step->kind);
        fillStep(*lookup.step);
    }
    // A train that starts otherwise: the window's dose goes, by the
    // keyboard.
    if (calc::train::stepNamed(steps.front().toStdString()).step->kind != StepKind::Dose) {
        list()->setFocus();
        list()->setCurrentRow(0);
        QTest::keyClick(list(), Qt::Key_Delete);
    }
    QCOMPARE(m_window->currentCase().steps.size(), std::size_t(steps.size()));
}

void TreatmentTrainTest::sameAsTheBatch_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<calc::Model>("model");
    const calc::Model sm = calc::Model::StandardMethods;
    const calc::Model pairs = calc::Model::IonPairs;

    // The batch guide's river: blended with well water, limed to a CCPP,
    // then aerated in the basin.
    QTest::newRow("blend, lime to a CCPP, air")
        << u"12,7.6,250,120,100"_s
        << QStringList{u"blend 30% with 15,7.2,600,250,280"_s, u"dose Ca(OH)2 to CCPP=4"_s,
                       u"air"_s}
        << sm;
    // Its cooling tower: the basin at 30 °C, run to SI (SM) 1.5.
    QTest::newRow("a tower to SI 1.5")
        << u"20,7.8,300,80,90"_s << QStringList{u"temperature 30"_s, u"cycles to SI=1.5"_s} << sm;
    QTest::newRow("fixed dose, then hot")
        << u"25,7.5,500,200,150"_s << QStringList{u"dose NaOH=12.5"_s, u"temperature 60"_s} << sm;
    QTest::newRow("chlorine, three cycles")
        << u"25,7.5,500,200,150"_s << QStringList{u"dose NaOCl=2"_s, u"cycles 3"_s} << sm;
    QTest::newRow("stripped, then acid to a pH")
        << u"18,8.1,400,180,220"_s << QStringList{u"air 1000"_s, u"dose H2SO4 to pH=7.2"_s} << sm;
    QTest::newRow("a coagulant, then soda ash to Langelier 0")
        << u"15,7.4,180,60,50"_s
        << QStringList{u"dose Al2(SO4)3.14H2O=30"_s, u"dose Na2CO3 to Langelier=0"_s} << sm;
    // The same in the ion-pair model: each step on a water of the pairs.
    QTest::newRow("pairs: blend, lime to a CCPP (SM), air")
        << u"12,7.6,250,120,100"_s
        << QStringList{u"blend 30% with 15,7.2,600,250,280"_s, u"dose Ca(OH)2 to CCPP (SM)=4"_s,
                       u"air"_s}
        << pairs;
    QTest::newRow("pairs: a tower to SI (SM) 1.5")
        << u"20,7.8,300,80,90"_s << QStringList{u"temperature 30"_s, u"cycles to SI (SM)=1.5"_s}
        << pairs;
    QTest::newRow("pairs: caustic to a pH, hot")
        << u"25,7.5,500,200,150"_s << QStringList{u"dose NaOH to pH=8.5"_s, u"temperature 60"_s}
        << pairs;
}

// The train panel drives calc's train: what each step solves and the water
// after the train are what corvane-batch --step writes for the same train.
void TreatmentTrainTest::sameAsTheBatch()
{
    QFETCH(QString, sample);
    QFETCH(QStringList, steps);
    QFETCH(calc::Model, model);
    auto *chooser = find<QComboBox>("model");
    chooser->setCurrentIndex(chooser->findText(treatment::modelName(model)));
    typeSample(sample);
    enterTrain(steps);
    const QHash<QString, QString> batch = batchRow(sample, steps, Header, model);
    QVERIFY2(batch.value(u"error"_s).isEmpty(), qPrintable(batch.value(u"error"_s)));
    // As the batch heads a value of the ion pairs: " (pairs)" before its
    // unit.
    const bool pairs = model == calc::Model::IonPairs;
    auto tagged = [&](QString heading) {
        if (!pairs)
            return heading;
        const qsizetype unit = heading.indexOf(u" ("_s);
        heading.insert(unit < 0 ? heading.size() : unit, u" (pairs)"_s);
        return heading;
    };
    const treatment::Outcome &outcome = m_window->outcome();
    QVERIFY(outcome.dosed());
    int solved = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const calc::train::Step step = *calc::train::stepNamed(steps[i].toStdString()).step;
        if (!step.solves())
            continue;
        ++solved;
        const QString heading = u"Step %1: %2"_s.arg(i + 1).arg(
            tagged(QString::fromStdString(calc::train::solvedName(step))));
        QVERIFY2(batch.contains(heading), qPrintable(heading));
        QVERIFY2(sameAsWritten(outcome.steps[std::size_t(i)].solved, batch[heading]),
                 qPrintable(heading + u": "_s + runtime::Str(outcome.steps[std::size_t(i)].solved)
                            + u" against "_s + batch[heading]));
        // And the list says it, as shown.
        QVERIFY2(list()->item(int(i))->text().contains(
                     treatment::fixed(outcome.steps[std::size_t(i)].solved, 2)),
                 qPrintable(list()->item(int(i))->text()));
    }
    QCOMPARE(solved > 0, steps.join(u' ').contains(u" to "_s));
    const calc::Readings &after = outcome.afterReadings;
    std::vector<std::pair<QString, double>> columns = {
        {u"T after (°C)"_s, after.measurements.celsius},
        {tagged(u"pH after"_s), after.measurements.pH},
        {u"TDS after (mg/L)"_s, after.measurements.tds},
        {u"Ca.H after (mg/L CaCO3)"_s, after.measurements.calcium},
        {u"M.Alk. after (mg/L CaCO3)"_s, after.measurements.alkalinity},
        {pairs ? u"SI (SM) after (pairs)"_s : u"SI (SM) after"_s, after.standard.saturationIndex},
    };
    if (pairs) {
        columns.emplace_back(u"SI after (pairs)"_s, after.pairs.saturationIndex);
        columns.emplace_back(u"CCPP after (pairs) (mg/L CaCO3)"_s, after.pairs.ccpp);
    } else {
        columns.emplace_back(u"CCPP after (mg/L CaCO3)"_s, after.standard.ccpp);
    }
    for (const auto &[heading, value] : columns)
        QVERIFY2(sameAsWritten(value, batch.value(heading)),
                 qPrintable(heading + u": "_s + runtime::Str(value) + u" against "_s
                            + batch.value(heading)));
    // The readings' column beside the sample is the water after the train,
    // of the model chosen.
    QCOMPARE(find<QLabel>("afterHeading")->text(),
             pairs ? u"After the train (pairs)"_s : u"After the train"_s);
    QCOMPARE(find<QLabel>("after pH")->text(), treatment::fixed(after.measurements.pH, 2));
}

void TreatmentTrainTest::stepThatCannotBeTaken_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("failing");

    // The batch guide's refused row: twenty cycles of a salty water.
    QTest::newRow("TDS past 20,000 mg/L")
        << u"35,7.2,1500,300,250"_s << QStringList{u"air"_s, u"cycles 20"_s} << 1;
    QTest::newRow("CO2 cannot raise the pH")
        << u"25,7,200,100,100"_s << QStringList{u"dose CO2 to pH=8"_s, u"air"_s} << 0;
    QTest::newRow("acid past the end point")
        << u"25,7.5,200,100,50"_s << QStringList{u"temperature 40"_s, u"dose HCl=500"_s} << 1;
    QTest::newRow("cycles that never reach a CCPP")
        << u"25,6.5,100,20,20"_s << QStringList{u"cycles to CCPP=500"_s} << 0;
}

// A step that cannot be taken says why in calc's words, the batch's, as a
// sentence: beside it, in the list, and in the copy; there is no water
// after the train.
void TreatmentTrainTest::stepThatCannotBeTaken()
{
    QFETCH(QString, sample);
    QFETCH(QStringList, steps);
    QFETCH(int, failing);
    typeSample(sample);
    enterTrain(steps);
    const QString error = batchRow(sample, steps).value(u"error"_s);
    const QString prefix = u"Step %1: "_s.arg(failing + 1);
    QVERIFY2(error.startsWith(prefix), qPrintable(error));
    QString sentence = error.mid(prefix.size());
    sentence[0] = sentence[0].toUpper();
    sentence += u'.';
    const treatment::Outcome &outcome = m_window->outcome();
    QVERIFY(!outcome.dosed());
    QCOMPARE(outcome.steps[std::size_t(failing)].reason, sentence);
    list()->setCurrentRow(failing);
    const bool dose = steps[failing].startsWith(u"dose"_s);
    const QString shown
        = dose ? find<QLabel>("doseRefusal")->text() : find<QLabel>("stepResult")->text();
    QCOMPARE(shown, sentence);
    QCOMPARE(list()->item(failing)->toolTip(), sentence);
    QVERIFY(m_window->tableText().contains(sentence));
    QCOMPARE(find<QLabel>("after pH")->text(), QString());
    // A step after it says where its water went.
    if (failing + 1 < steps.size())
        QVERIFY2(outcome.steps[std::size_t(failing) + 1].reason.contains(
                     u"step %1 before it leaves no"_s.arg(failing + 1)),
                 qPrintable(outcome.steps[std::size_t(failing) + 1].reason));
}

// Moving a step moves the train's result as the batch's order of --step
// does: the same dose before and after heating gives two waters.
void TreatmentTrainTest::reorderedAsTheBatch()
{
    const QString sample = u"25,7.5,500,200,150"_s;
    const QStringList steps{u"dose NaOH to pH=8.5"_s, u"temperature 60"_s};
    typeSample(sample);
    enterTrain(steps);
    const QHash<QString, QString> before = batchRow(sample, steps);
    QVERIFY(
        sameAsWritten(m_window->outcome().afterReadings.measurements.pH, before[u"pH after"_s]));
    // The heating first, dragged to the top: a drag runs in the
    // platform's own event loop, so the row is moved in the list's model as
    // its drop does.
    list()->setCurrentRow(1);
    QVERIFY(list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
    QTRY_COMPARE(m_window->currentCase().steps.front().kind, StepKind::Temperature);
    const QHash<QString, QString> after
        = batchRow(sample, {u"temperature 60"_s, u"dose NaOH to pH=8.5"_s});
    const treatment::Outcome &outcome = m_window->outcome();
    QVERIFY(sameAsWritten(outcome.afterReadings.measurements.pH, after[u"pH after"_s]));
    QVERIFY(sameAsWritten(outcome.steps[1].solved, after[u"Step 2: NaOH (mg/L)"_s]));
    QVERIFY(!sameAsWritten(outcome.afterReadings.measurements.pH, before[u"pH after"_s]));
    QCOMPARE(list()->item(0)->text(), u"1. Temperature 60 °C"_s);

    // And back by the keyboard: Alt+Down on the chosen step.
    list()->setFocus();
    list()->setCurrentRow(0);
    QTest::keyClick(list(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(m_window->currentCase().steps.back().kind, StepKind::Temperature);
    QVERIFY(
        sameAsWritten(m_window->outcome().afterReadings.measurements.pH, before[u"pH after"_s]));
    QCOMPARE(list()->currentRow(), 1);
}

// The train's buttons and keys, their names for a screen reader, and a
// train of one dose as the window always was.
void TreatmentTrainTest::keyboardChangesTheTrain()
{
    // One dose: the dose panel alone, with a button to add a step.
    const auto *train = m_window->findChild<QWidget *>(u"trainGroup"_s);
    QVERIFY(!train || !train->isVisible());
    QVERIFY(find<QWidget>("doseGroup")->isVisible());
    QCOMPARE(find<QLabel>("afterHeading")->text(), u"After the dose"_s);
    addStep(StepKind::Air);
    QVERIFY(find<QWidget>("trainGroup")->isVisible());
    QVERIFY(find<QWidget>("stepGroup")->isVisible());
    QVERIFY(!find<QWidget>("doseGroup")->isVisible());
    // The water beside the sample is named for a screen reader as its
    // heading names it.
    QCOMPARE(find<QLabel>("afterHeading")->text(), u"After the train"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(find<QLabel>("after Langelier"))
                 ->text(QAccessible::Name),
             u"Langelier, after the train"_s);
    for (const char *name :
         {"trainSteps", "addStep", "removeStep", "stepUp", "stepDown", "stepValue", "shownStep"}) {
        auto *widget = find<QWidget>(name);
        QVERIFY2(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty(),
                 name);
    }
    // Tab goes through the train as it is seen: the list and its buttons
    // above the chosen step's boxes, then the buttons of the window.
    addStep(StepKind::Blend);
    list()->setFocus();
    QStringList order;
    for (QWidget *w = list(); w && order.size() < 7; w = QApplication::focusWidget()) {
        order << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // (Move down is not to be had for the last step.)
    QCOMPARE(order.join(u' '),
             u"trainSteps addStep removeStep stepUp stepValue secondinput1 secondunit1"_s);
    list()->setFocus();
    list()->setCurrentRow(2);
    QTest::keyClick(list(), Qt::Key_Delete);
    // Insert opens the kinds after the chosen step; Escape closes them.
    QTimer::singleShot(0, [] {
        QWidget *popup = QApplication::activePopupWidget();
        if (popup)
            QTest::keyClick(popup, Qt::Key_Escape);
    });
    QTest::keyClick(list(), Qt::Key_Insert);
    QCOMPARE(m_window->currentCase().steps.size(), std::size_t(2));
    // Alt+Up moves the air before the dose, Delete takes the dose away.
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_window->currentCase().steps.front().kind, StepKind::Air);
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(m_window->currentCase().steps.size(), std::size_t(1));
    QCOMPARE(m_window->currentCase().steps.front().kind, StepKind::Air);
    // The last step stays: a train has one at least.
    QTest::keyClick(list(), Qt::Key_Delete);
    QCOMPARE(m_window->currentCase().steps.size(), std::size_t(1));
    QVERIFY(!find<QPushButton>("removeStep")->isEnabled());
}

// On request the readings show the water after a chosen step, and the
// chart draws that water.
void TreatmentTrainTest::shownAfterAChosenStep()
{
    const QString sample = u"25,7.5,500,200,150"_s;
    typeSample(sample);
    enterTrain({u"dose NaOH=20"_s, u"temperature 60"_s});
    auto *shown = find<QComboBox>("shownStep");
    QVERIFY(shown->isVisible());
    shown->setCurrentIndex(1); // after step 1
    const treatment::Outcome &outcome = m_window->outcome();
    QCOMPARE(outcome.afterStep, 0);
    QCOMPARE(find<QLabel>("afterHeading")->text(), u"After step 1"_s);
    const QHash<QString, QString> batch = batchRow(sample, {u"dose NaOH=20"_s});
    QVERIFY(sameAsWritten(outcome.afterReadings.measurements.pH, batch[u"pH after"_s]));
    QVERIFY(sameAsWritten(outcome.afterReadings.measurements.celsius, u"25"_s));
    auto *chart = find<TemperatureChart>("temperatureChart");
    QVERIFY(chart && !chart->samplePoints().empty());
    const std::vector<TemperatureChart::Point> points = treatment::overTemperature(*outcome.after);
    QCOMPARE(chart->points().size(), points.size());
    QCOMPARE(chart->points()[50].ccpp, points[50].ccpp);
    // A step moved: the number no longer means that step, and the train's
    // water is shown again.
    list()->setFocus();
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_window->outcome().afterStep, 1);
    QCOMPARE(shown->currentIndex(), 0);
}

void TreatmentTrainTest::chlorideAndSulfate_data()
{
    QTest::addColumn<QString>("chloride");
    QTest::addColumn<QString>("chlorideUnit");
    QTest::addColumn<QString>("sulfate");
    QTest::addColumn<QString>("sulfateUnit");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("row");

    QTest::newRow("mg/L") << u"71"_s << u"mg/L"_s << u"96"_s << u"mg/L"_s
                          << QByteArray("Cl (mg/L),SO4 (mg/L)") << u"71,96"_s;
    QTest::newRow("mmol/L and meq/L") << u"2"_s << u"mmol/L"_s << u"1.5"_s << u"meq/L"_s
                                      << QByteArray("Cl (mmol/L),SO4 (meq/L)") << u"2,1.5"_s;
    // Soft and low in alkalinity: the CSMR's other table.
    QTest::newRow("no sulfate") << u"30"_s << u"mg/L"_s << u"0"_s << u"mg/L"_s
                                << QByteArray("Cl (mg/L),SO4 (mg/L)") << u"30,0"_s;
}

// Chloride and sulfate in the units the batch reads them in: the three
// readings with their bands when both are given, the batch's values, and
// none when one is missing.
void TreatmentTrainTest::chlorideAndSulfate()
{
    QFETCH(QString, chloride);
    QFETCH(QString, chlorideUnit);
    QFETCH(QString, sulfate);
    QFETCH(QString, sulfateUnit);
    QFETCH(QByteArray, header);
    QFETCH(QString, row);
    const QString sample = u"25,7.5,500,200,40"_s;
    typeSample(sample);
    QVERIFY(!find<QLabel>("sample Larson-Skold")->isVisible());
    auto chooseUnit = [&](const char *name, const QString &unit) {
        auto *list = find<QComboBox>(name);
        QVERIFY2(list->findText(unit) >= 0, qPrintable(unit));
        list->setCurrentIndex(list->findText(unit));
    };
    chooseUnit("ionUnit1", chlorideUnit);
    chooseUnit("ionUnit2", sulfateUnit);
    type("ion1", chloride);
    // One of the two says nothing.
    QVERIFY(!find<QLabel>("sample Larson-Skold")->isVisible());
    type("ion2", sulfate);
    QVERIFY(find<QLabel>("sample Larson-Skold")->isVisible());
    const QHash<QString, QString> batch
        = batchRow(sample + u","_s + row, {u"air"_s}, Header + ',' + header);
    const calc::Readings &r = m_window->outcome().sample.readings;
    const std::pair<const char *, double> columns[] = {
        {"Larson-Skold", r.ions.larsonSkold},
        {"CSMR", r.ions.csmr},
        {"SI gypsum", r.ions.gypsumSaturationIndex},
    };
    for (const auto &[heading, value] : columns) {
        const QString written = batch.value(QString::fromUtf8(heading));
        // The CSMR of a water without sulfate has no number.
        if (written.isEmpty() || written == u"inf"_s) {
            QVERIFY2(!std::isfinite(value), heading);
            continue;
        }
        QVERIFY2(sameAsWritten(value, written),
                 qPrintable(QString::fromUtf8(heading) + u" "_s + runtime::Str(value) + u" "_s
                            + written));
    }
    // Each with its band: the CSMR's read by the alkalinity, 40 mg/L as
    // CaCO3, below the edge.
    const treatment::RowValue csmr = treatment::band(calc::bands::csmrIndex(40), r.ions.csmr, 2);
    QCOMPARE(calc::bands::csmrIndex(40), calc::bands::Index::CsmrLowAlkalinity);
    QCOMPARE(find<QLabel>("sample CSMR")->text(), csmr.text);
    QVERIFY(m_window->tableText().contains(u"Chloride\t%1\t%2"_s.arg(chloride, chlorideUnit)));
    // A sign is refused at the box, and blocks a copy.
    type("ion1", u"-3"_s);
    QVERIFY(!find<QLabel>("ion1Message")->text().isEmpty());
    QVERIFY(m_window->outcome().blocked.contains(u"chloride"_s, Qt::CaseInsensitive));
}

// "Chemistry: Standard Methods 2330 / With ion pairs": named in the
// readings' title, in the names of the values the pairs change, in the
// copy; the values are the pair model's; remembered.
void TreatmentTrainTest::chemistryChosen()
{
    typeSample(u"25,7.5,500,200,150"_s);
    type("ion1", u"71"_s);
    type("ion2", u"96"_s);
    auto *model = find<QComboBox>("model");
    QCOMPARE(model->currentText(), u"Standard Methods 2330"_s);
    QCOMPARE(find<QGroupBox>("readingsGroup")->title(), u"Readings: Standard Methods 2330"_s);
    QVERIFY(!find<QLabel>("sample SI (pairs)")->isVisible());
    const double standardSi = m_window->outcome().sample.readings.standard.saturationIndex;
    model->setCurrentIndex(model->findText(u"With ion pairs"_s));
    QCOMPARE(find<QGroupBox>("readingsGroup")->title(), u"Readings: With ion pairs"_s);
    QVERIFY(find<QLabel>("sample SI (pairs)")->isVisible());
    // The sample's own SI (SM) stays; SI (pairs), CCPP (pairs) and gypsum's
    // index are the pair model's, as corvane-batch --model pairs writes them.
    const QHash<QString, QString> batch
        = batchRow(u"25,7.5,500,200,150,71,96"_s, {u"--standard-methods"_s},
                   Header + ",Cl (mg/L),SO4 (mg/L)", calc::Model::IonPairs);
    const calc::Readings &shown = m_window->outcome().sample.readings;
    QCOMPARE(shown.standard.saturationIndex, standardSi);
    for (const auto &[heading, value] :
         {std::pair(u"SI (pairs)"_s, shown.pairs.saturationIndex),
          std::pair(u"CCPP (pairs) (mg/L CaCO3)"_s, shown.pairs.ccpp),
          std::pair(u"SI gypsum (pairs)"_s, shown.ions.gypsumSaturationIndex)})
        QVERIFY2(
            sameAsWritten(value, batch.value(heading)),
            qPrintable(heading + u" "_s + runtime::Str(value) + u" "_s + batch.value(heading)));
    QVERIFY(shown.pairs.saturationIndex != standardSi);
    const QString table = m_window->tableText();
    QVERIFY2(table.contains(u"\nSI (pairs)\t"_s) && table.contains(u"\nCCPP (pairs), "_s)
                 && table.contains(u"\nSI gypsum (pairs)\t"_s) && table.contains(u"\nSI (SM)\t"_s)
                 && table.contains(u"After the dose (pairs)"_s)
                 && table.contains(u"Reading (With ion pairs)"_s),
             qPrintable(table));
    m_window->writeSettings();
    TreatmentWindow again;
    again.readSettings();
    QCOMPARE(again.currentCase().model, calc::Model::IonPairs);
    QCOMPARE(again.outcome().sample.water->model, calc::Model::IonPairs);
}

// The report carries the train, a line for each step with what it solved,
// and the chemistry.
void TreatmentTrainTest::reportHoldsEveryStep()
{
    typeSample(u"12,7.6,250,120,100"_s);
    const QStringList steps{u"blend 30% with 15,7.2,600,250,280"_s, u"dose Ca(OH)2 to CCPP=4"_s,
                            u"air"_s, u"cycles to SI=1.5"_s};
    enterTrain(steps);
    QVERIFY(m_window->outcome().blocked.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    QVERIFY(m_window->saveReportTo(path));
    if (qEnvironmentVariableIsSet("CORVANE_KEEP_REPORT"))
        QFile::copy(path, qEnvironmentVariable("CORVANE_KEEP_REPORT"));
#ifndef Q_OS_LINUX
    QSKIP("the report is read back with poppler's tools on Linux");
#endif
    // Still one page.
    QProcess info;
    info.start(u"pdfinfo"_s, {path});
    QVERIFY(info.waitForFinished(20000));
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).simplified().contains(u"Pages: 1 "_s));
    QProcess text;
    text.start(u"pdftotext"_s, {path, u"-"_s});
    QVERIFY(text.waitForFinished(20000));
    // Lines joined: a long line wraps in the report.
    const QString report = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const treatment::Outcome &outcome = m_window->outcome();
    const QStringList expected{
        u"Step 1: Blend 30 % of a second water."_s,
        u"Step 2: Dose Ca(OH)2 to CCPP 4. %1 mg/L of Ca(OH)2 brings the CCPP to 4.00 mg/L."_s.arg(
            treatment::fixed(outcome.steps[1].solved, 2)),
        u"Step 3: Air at 425 µatm CO2."_s,
        u"Step 4: Cycles to SI (SM) 1.5. %1 cycles bring SI (SM) to 1.50."_s.arg(
            treatment::fixed(outcome.steps[3].solved, 2)),
        u"Chemistry: Standard Methods 2330"_s,
        u"After the train"_s,
    };
    for (const QString &line : expected)
        QVERIFY2(report.contains(line), qPrintable(line + u"\n---\n"_s + report));
}

// corvane-treatment --sample … --step … opens on the train, as the batch
// reads the steps; a step it refuses is refused before a window opens.
void TreatmentTrainTest::commandLineOpensOnTrain()
{
    const treatment::StartOptions options = treatment::parseCommandLine(
        {u"corvane-treatment"_s, u"--sample"_s, u"25,7.5,500,200,150,71,96"_s, u"--step"_s,
         u"dose NaOH to pH=8.5"_s, u"--step"_s, u"blend 20% with 15,7.8,300,150,150"_s, u"--step"_s,
         u"cycles 3"_s});
    QVERIFY2(options.error.isEmpty(), qPrintable(options.error));
    QCOMPARE(options.steps.size(), std::size_t(3));
    m_window->setTrain(*options.sample, options.steps);
    QCOMPARE(list()->count(), 3);
    // Chloride and sulfate after the five, in mg/L.
    QCOMPARE(find<QLineEdit>("ion1")->text(), u"71"_s);
    QCOMPARE(find<QLineEdit>("ion2")->text(), u"96"_s);
    QVERIFY(find<QLabel>("sample Larson-Skold")->isVisible());
    const QHash<QString, QString> batch = batchRow(
        u"25,7.5,500,200,150,71,96"_s,
        {u"dose NaOH to pH=8.5"_s, u"blend 20% with 15,7.8,300,150,150"_s, u"cycles 3"_s},
        Header + ",Cl (mg/L),SO4 (mg/L)");
    QVERIFY(sameAsWritten(m_window->outcome().afterReadings.measurements.pH, batch[u"pH after"_s]));
    // The second water knows no chloride: the blend's is unknown, as the
    // batch has it.
    QCOMPARE(batch.value(u"Larson-Skold after"_s), QString());
    QVERIFY(!std::isfinite(m_window->outcome().afterReadings.ions.larsonSkold));

    const struct
    {
        QStringList arguments;
        QString error;
    } refused[] = {
        {{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--step"_s, u"filter"_s},
         u"--step \"filter\": a step begins with dose, blend, air, temperature or cycles"_s},
        {{u"--step"_s, u"air"_s}, u"--step needs a --sample to treat"_s},
        {{u"--sample"_s, u"25,7.5,500,200,150"_s, u"--dose"_s, u"NaOH"_s, u"--target"_s, u"pH=8"_s,
          u"--step"_s, u"air"_s},
         u"--step and --dose do not go together: give the dose as a step"_s},
    };
    for (const auto &[arguments, error] : refused)
        QCOMPARE(treatment::parseCommandLine(QStringList{u"corvane-treatment"_s} + arguments).error,
                 error);
}

// The train, its second waters and the water shown are there again at the
// next start.
void TreatmentTrainTest::trainRemembered()
{
    typeSample(u"12,7.6,250,120,100"_s);
    enterTrain({u"blend 30% with 15,7.2,600,250,280"_s, u"dose Ca(OH)2 to CCPP=4"_s,
                u"cycles to CCPP=20"_s});
    find<QComboBox>("shownStep")->setCurrentIndex(2);
    m_window->writeSettings();
    const double solved = m_window->outcome().steps[1].solved;
    TreatmentWindow again;
    again.readSettings();
    QCOMPARE(again.currentCase().steps.size(), std::size_t(3));
    QCOMPARE(again.currentCase().steps[0].second.texts[4], u"280"_s);
    QCOMPARE(again.currentCase().steps[2].quantity, calc::Reading::Ccpp);
    QCOMPARE(again.currentCase().shownStep, 1);
    QCOMPARE(again.outcome().steps[1].solved, solved);
}

// Pictures of a train for the docs, where CORVANE_SCREENSHOTS names a
// folder: the batch guide's river, at 120 m³/h.
void TreatmentTrainTest::trainPicture()
{
    typeSample(u"12,7.6,250,120,100"_s);
    enterTrain({u"blend 30% with 15,7.2,600,250,280"_s, u"dose Ca(OH)2 to CCPP=4"_s, u"air"_s});
    list()->setCurrentRow(1);
    type("flow", u"120"_s);
    list()->setCurrentRow(0);
    m_window->resize(1300, 800);
    QTest::qWait(50);
    // Nothing needs sideways scrolling, and the column of the sample and the
    // train shows its boxes whole, the train's buttons and the second water
    // with them.
    QVERIFY(m_window->findChild<QWidget *>(u"content"_s)->minimumSizeHint().width() <= 1300);
    const QWidget *entries = m_window->findChild<QScrollArea *>(u"entries"_s)->widget();
    QTRY_VERIFY2(
        entries->width() >= entries->minimumSizeHint().width(),
        qPrintable(u"%1 < %2"_s.arg(entries->width()).arg(entries->minimumSizeHint().width())));
    const QString folder = qEnvironmentVariable("CORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const bool twice = qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2;
    m_window->grab().save(folder
                          + (twice ? u"/treatment-train@2x.png"_s : u"/treatment-train.png"_s));
}

int main(int argc, char *argv[])
{
    // The settings of a test run go to a folder of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setOrganizationName(u"Corvane tests"_s);
    QApplication::setApplicationName(u"tst_treatment_train"_s);
    QLocale::setDefault(QLocale::c());
    TreatmentTrainTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_treatment_train.moc"
