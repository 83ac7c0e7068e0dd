/*
 * Takes a water sample, a chemistry model and a treatment train, works them out with
 * treatment::evaluate, and shows the result on the sample and train panels, the readings, a chart
 * over temperature and a status line. Edits to the sample, train or chemistry go through
 * changed(), which copies the panels' entries into m_case and calls showOutcome(); showOutcome()
 * recomputes m_outcome, feeds it back to the panels, and enables the outputs only while nothing
 * blocks them. arrange() rebuilds the central content as columns or tabs, and fitArrangement()
 * picks among these on each resize and whenever the left column needs another width. The case is
 * written to QSettings a second after a change and on close, and readSettings() restores it;
 * copies, CSV tables and PDF reports are all made from m_case and m_outcome.
 */
#include "treatment/TreatmentWindow.h"

#include <functional>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QGroupBox>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "runtime/NumberText.h"
#include "runtime/Version.h"
#include "treatment/DosePanel.h"
#include "treatment/ReadingAccessible.h"
#include "treatment/ReadingsPanel.h"
#include "treatment/Report.h"
#include "treatment/SamplePanel.h"
#include "treatment/Table.h"
#include "treatment/TemperatureChart.h"
#include "treatment/TrainPanel.h"
#include "treatment/Widgets.h"
#include "treatment/WorkOrderPanel.h"
#include "treatment/Words.h"
#include "ui/Form2.h"
#include "ui/Project.h"

using namespace Qt::StringLiterals;
namespace dosing = calc::dosing;

// Builds the parts once, lays them out in columns, wires the menus and signals, and ends with
// showOutcome() so the panels show the starting case before any edit.
TreatmentWindow::TreatmentWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Corvane Treatment"));
    setObjectName(u"TreatmentWindow"_s);
#ifdef Q_OS_WASM
    // The face and size a Linux desktop gives by default, which the window
    // is laid out for; a page's default is Bitstream Vera Sans at 12 points.
    setFont(QFont(u"DejaVu Sans"_s, 9));
#endif

    m_sample = new SamplePanel(tr("Sample"));
    m_train = new TrainPanel;
    // The chemistry of the Standard Methods readings.
    m_model = new treatment::FixedList;
    m_model->setObjectName(u"model"_s);
    m_model->setAccessibleName(tr("Chemistry"));
    // changed() and setModel() cast between this list's index and calc::Model, so the items must
    // be added in the enum's order.
    for (const calc::Model model : {calc::Model::StandardMethods, calc::Model::IonPairs})
        m_model->addItem(treatment::modelName(model));
    m_model->setToolTip(
        tr("Standard Methods 2330 takes the free ions; with ion pairs, calcium is also held in "
           "CaHCO3+, CaCO3(aq), CaOH+ and CaSO4(aq), as PHREEQC's wateq4f does, and the values "
           "it changes carry \"(pairs)\" after their names."));
    m_readings = new ReadingsPanel;
    m_chart = new TemperatureChart;
    m_chart->setObjectName(u"temperatureChart"_s);

    // The sample, the dose and the buttons: one column, which scrolls on
    // its own on a short screen.
    auto *leftPart = new QWidget;
    auto *left = new QVBoxLayout(leftPart);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_sample);
    auto *modelRow = new QHBoxLayout;
    modelRow->setContentsMargins(9, 0, 9, 0);
    auto *modelLabel = new QLabel(tr("Chemistr&y:"));
    // The buddy lets the label's Alt shortcut move the focus to the combo box.
    modelLabel->setBuddy(m_model);
    modelRow->addWidget(modelLabel);
    modelRow->addWidget(m_model, 1);
    left->addLayout(modelRow);
    left->addWidget(m_train);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    m_copy = new QPushButton(tr("Co&py as table"));
    m_copy->setObjectName(u"copyButton"_s);
    m_copy->setAccessibleName(tr("Copy as table"));
    m_save = new QPushButton(tr("&Save report…"));
    m_save->setObjectName(u"saveButton"_s);
    m_save->setAccessibleName(tr("Save report"));
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    left->addLayout(buttons);
    // Why Copy and Save are not to be had: its one line is always there.
    m_blocked = treatment::problemLabel(u"outputBlocked"_s, tr("Why there is no copy or report"));
    left->addWidget(m_blocked);
    // m_left is the scroll area around leftPart; it is this scroll area that arrange() moves
    // between columns and tabs.
    m_left = new QScrollArea;
    m_left->setObjectName(u"entries"_s);
    m_left->setWidget(leftPart);
    m_left->setWidgetResizable(true);
    m_left->setFrameShape(QFrame::NoFrame);
    m_left->setFocusPolicy(Qt::NoFocus);
    m_left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's minimum width plus room for a vertical scroll bar, so a bar that appears on a
    // short screen covers none of the content; the horizontal bar is off, so the content never
    // gets narrower than this.
    m_left->setMinimumWidth(leftPart->minimumSizeHint().width()
                            + m_left->verticalScrollBar()->sizeHint().width());
    // The filter watches leftPart's layout requests so that this minimum width follows the train
    // as it grows or shrinks.
    leftPart->installEventFilter(this);

    // The readings scroll on their own where they are a tab on a short
    // screen.
    m_readingsArea = new QScrollArea;
    // m_readingsPage holds the readings with a stretch under them; in columns it is placed
    // directly, otherwise arrange() puts it inside m_readingsArea.
    m_readingsPage = new QWidget;
    auto *readingsLayout = new QVBoxLayout(m_readingsPage);
    readingsLayout->setContentsMargins(0, 0, 0, 0);
    readingsLayout->addWidget(m_readings);
    readingsLayout->addStretch(1);
    m_readingsArea->setWidgetResizable(true);
    m_readingsArea->setFrameShape(QFrame::NoFrame);
    m_readingsArea->setFocusPolicy(Qt::NoFocus);

    m_chartBox = new QGroupBox(tr("Over temperature, closed system"));
    auto *chartLayout = new QVBoxLayout(m_chartBox);
    chartLayout->addWidget(m_chart);

    m_status = new QLabel;
    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    treatment::nameReading(m_status, tr("Status"));
    m_status->setContentsMargins(11, 0, 11, 6);

    // On a small screen, or a large scale, the window scrolls rather than
    // crushing its boxes.
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(m_scroll);
    // The first arrange() runs in full even if m_arrangement already holds Columns, because
    // m_scroll has no widget yet.
    arrange(Arrangement::Columns);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *saveAction = file->addAction(tr("&Save report…"), this, &TreatmentWindow::saveReport);
    saveAction->setShortcut(QKeySequence::Save);
    QAction *saveTableAction
        = file->addAction(tr("Save &table…"), this, &TreatmentWindow::saveTable);
    saveTableAction->setObjectName(u"saveTableAction"_s);
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    QAction *copyAction = edit->addAction(tr("&Copy as table"), this, &TreatmentWindow::copyTable);
    copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // These actions are enabled and disabled in showOutcome() together with the Copy and Save
    // buttons.
    m_outputs = {saveAction, saveTableAction, copyAction};
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *helpAction
        = help->addAction(tr("&Dosing and temperature"), this, &TreatmentWindow::showHelp);
    helpAction->setShortcut(QKeySequence::HelpContents);
    helpAction->setObjectName(u"helpAction"_s);
    addAction(helpAction);
    connect(m_copy, &QPushButton::clicked, this, &TreatmentWindow::copyTable);
    connect(m_save, &QPushButton::clicked, this, &TreatmentWindow::saveReport);
    connect(m_sample, &SamplePanel::changed, this, &TreatmentWindow::changed);
    connect(m_train, &TrainPanel::changed, this, &TreatmentWindow::changed);
    // A step's number means another step once steps move: the water after
    // the train is shown again.
    connect(m_train, &TrainPanel::reordered, this, [this] { m_case.shownStep = -1; });
    // Choosing which step's water to show changes no entry, so this calls showOutcome() directly
    // rather than changed(); the choice is still remembered through the timer.
    connect(m_readings, &ReadingsPanel::shownStepChosen, this, [this](int step) {
        m_case.shownStep = step;
        if (isVisible())
            m_rememberTimer->start();
        showOutcome();
    });
    // setModel() works through this signal; readSettings() blocks it while it sets the index.
    connect(m_model, &QComboBox::currentIndexChanged, this, &TreatmentWindow::changed);

    // The case is remembered a moment after each change, not only when the
    // window closes: a browser tab is closed without telling its page.
    m_rememberTimer = new QTimer(this);
    // Single-shot, and start() restarts a running timer, so a burst of edits is written once, a
    // second after the last of them.
    m_rememberTimer->setSingleShot(true);
    m_rememberTimer->setInterval(1000);
    connect(m_rememberTimer, &QTimer::timeout, this, &TreatmentWindow::writeSettings);

    // Shows the default case at once.
    showOutcome();
}

TreatmentWindow::~TreatmentWindow() = default;

// Moves the four parts out of the current content into a new content widget laid out for one
// arrangement, then deletes the old content. Returns at once when the arrangement is unchanged and
// content already exists, so fitArrangement() can call it on every resize.
void TreatmentWindow::arrange(Arrangement arrangement)
{
    if (m_arrangement == arrangement && m_scroll->widget())
        return;
    m_arrangement = arrangement;
    // The parts out of the old arrangement before it goes.
    // The readings stand whole beside the sample, and scroll as a tab.
    m_readingsArea->setParent(this);
    m_readingsArea->hide();
    // takeWidget() hands the page back; detaching it lets it go straight into the new layout, or
    // back into the area below.
    if (m_readingsArea->widget())
        m_readingsArea->takeWidget()->setParent(nullptr);
    QWidget *readings = m_readingsPage;
    // Only the tab arrangements wrap the readings in their own scroll area.
    if (arrangement != Arrangement::Columns) {
        m_readingsArea->setWidget(m_readingsPage);
        readings = m_readingsArea;
    }
    // Each part is detached first, so that deleting the old content deletes only its layouts and
    // tab widgets, never a part.
    const QList<QWidget *> parts = {m_left, readings, m_chartBox, m_status};
    for (QWidget *part : parts)
        part->setParent(nullptr);
    auto *content = new QWidget;
    content->setObjectName(u"content"_s);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(9, 9, 9, 0);
    outer->addLayout(row, 1);
    auto tabs = [&] {
        auto *tabs = new QTabWidget;
        tabs->setObjectName(u"tabs"_s);
        tabs->setDocumentMode(true);
        return tabs;
    };
    // As for the left column: the readings' minimum plus a scroll bar.
    m_readingsArea->setMinimumWidth(m_readings->minimumSizeHint().width()
                                    + m_readingsArea->verticalScrollBar()->sizeHint().width());
    switch (arrangement) {
    case Arrangement::Columns: {
        row->addWidget(m_left, 0);
        auto *right = new QVBoxLayout;
        right->addWidget(m_readingsPage, 0);
        right->addWidget(m_chartBox, 1);
        row->addLayout(right, 1);
        break;
    }
    case Arrangement::ChartInTab: {
        row->addWidget(m_left, 0);
        QTabWidget *right = tabs();
        right->addTab(readings, tr("&Readings"));
        right->addTab(m_chartBox, tr("O&ver temperature"));
        row->addWidget(right, 1);
        break;
    }
    case Arrangement::AllInTabs: {
        QTabWidget *all = tabs();
        all->addTab(m_left, tr("Sa&mple and dose"));
        all->addTab(readings, tr("&Readings"));
        all->addTab(m_chartBox, tr("O&ver temperature"));
        row->addWidget(all, 1);
        break;
    }
    }
    outer->addWidget(m_status);
    // The old content is empty of parts by now; m_scroll owns the new content from here.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    // A tab shows its own page; the others are shown here.
    for (QWidget *part : parts)
        if (!qobject_cast<QStackedWidget *>(part->parentWidget()))
            part->show();
}

// Any resize may call for another arrangement; arrange() does nothing when it stays the same.
void TreatmentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitArrangement();
}

// A layout request on leftPart comes when its contents change, such as a train list or a blend's
// second water appearing.
bool TreatmentWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The column of the sample and the train as wide as it asks to be: a
    // train's list and a blend's second water ask for more than the dose.
    if (m_left && watched == m_left->widget() && event->type() == QEvent::LayoutRequest) {
        const int width = m_left->widget()->minimumSizeHint().width()
                          + m_left->verticalScrollBar()->sizeHint().width();
        // Only a changed width refits, so a request that leaves the width as it was rebuilds
        // nothing.
        if (width != m_left->minimumWidth()) {
            m_left->setMinimumWidth(width);
            fitArrangement();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// With a left column of 400 and readings of 500, columns need 940: a 900-wide room gives all tabs.
// At 1200 wide the readings get 1200 − 400 − 40 = 760; if they are 450 tall there, with a 300
// chart and a 20 status line, stacking needs 450 + 300 + 40 + 20 = 810, so a 700-high room gives
// the chart a tab.
void TreatmentWindow::fitArrangement()
{
    // Side by side where both columns fit; the readings and the chart as
    // tabs where the two do not fit one above the other; everything as tabs
    // where the columns do not fit side by side.
    const QSize room = m_scroll->size();
    const int readingsWidth = m_readings->minimumSizeHint().width();
    const int columnsWidth = m_left->minimumWidth() + readingsWidth + 40;
    // The readings' words wrap: their height at the width they would have.
    const int readingsRoom = room.width() - m_left->minimumWidth() - 40;
    // Wrapped text grows taller as it narrows, so the height is asked for at the width the
    // readings would get beside the left column.
    const int readingsHeight = m_readings->hasHeightForWidth()
                                   ? m_readings->heightForWidth(readingsRoom)
                                   : m_readings->sizeHint().height();
    const int stackedHeight = readingsHeight + m_chartBox->minimumSizeHint().height() + 40
                              + m_status->sizeHint().height();
    if (room.width() < columnsWidth)
        arrange(Arrangement::AllInTabs);
    else if (room.height() < stackedHeight)
        arrange(Arrangement::ChartInTab);
    else
        arrange(Arrangement::Columns);
}

// Rebuilds the case's entries from the panels rather than tracking each edit, so every panel's
// change takes the same path.
void TreatmentWindow::changed()
{
    m_case.sample = m_sample->entry();
    m_case.steps = m_train->steps();
    m_case.model = static_cast<calc::Model>(m_model->currentIndex());
    // What the user changes once the window is open; what the window opens
    // with is remembered already, or given on the command line.
    if (isVisible())
        m_rememberTimer->start();
    showOutcome();
}

// Recomputes the whole outcome from m_case and passes it to each panel. Called after each change
// to entries and after a change of the shown step.
void TreatmentWindow::showOutcome()
{
    m_outcome = treatment::evaluate(m_case, locale());
    m_sample->showOutcome(m_outcome.sample);
    m_train->showOutcome(m_outcome);
    m_readings->showOutcome(m_case, m_outcome);

    QString afterName;
    // The chart's label for the treated water: a single dose names its amount with two decimals
    // and its chemical, a longer train gets treatment::afterName, and an undosed case gets an
    // empty label.
    if (m_outcome.dosed() && m_outcome.oneDose())
        afterName = tr("After %1 mg/L of %2")
                        .arg(treatment::fixed(m_outcome.dose()->dose, 2),
                             treatment::doseName(*m_outcome.dose()->chemical));
    else if (m_outcome.dosed())
        afterName = treatment::afterName(m_case, m_outcome);
    // Unit 0 is the first input, the temperature in setSample()'s order, so the chart's axis
    // follows the unit the sample was entered in.
    m_chart->setWaters(m_outcome.sample.water, m_outcome.after, afterName, m_case.sample.unit(0));

    // Copy and Save only of what can be read, and the reason at hand.
    const bool ready = m_outcome.blocked.isEmpty();
    for (QWidget *button : {static_cast<QWidget *>(m_copy), static_cast<QWidget *>(m_save)}) {
        button->setEnabled(ready);
        button->setToolTip(m_outcome.blocked);
    }
    for (QAction *action : m_outputs) {
        action->setEnabled(ready);
        action->setToolTip(m_outcome.blocked);
    }
    treatment::showText(m_blocked, m_outcome.blocked);
    m_blocked->setToolTip(m_outcome.blocked);
}

// Turns measured numbers into the texts the sample panel edits, in the order temperature, pH, TDS,
// calcium, alkalinity; the loop reads InputCount of these five values. Chloride and sulfate are
// filled only when known and otherwise stay empty. Units are left as the entry's defaults.
void TreatmentWindow::setSample(const calc::Measurements &sample)
{
    treatment::SampleEntry entry;
    const double values[]
        = {sample.celsius, sample.pH, sample.tds, sample.calcium, sample.alkalinity};
    for (int i = 0; i < InputCount; ++i)
        entry.texts[static_cast<std::size_t>(i)] = runtime::Str(values[i]);
    if (calc::known(sample.chloride))
        entry.ionTexts[0] = runtime::Str(sample.chloride);
    if (calc::known(sample.sulfate))
        entry.ionTexts[1] = runtime::Str(sample.sulfate);
    m_sample->setEntry(entry);
    // setEntry() is followed by changed() so m_case and the outcome catch up with the panel.
    changed();
}

// Replaces the train with one dose. When the first step is already a dose its other fields, such
// as flow and strength, are kept; only the chemical, quantity, fixed flag and target are set.
void TreatmentWindow::setDose(const dosing::Chemical *chemical, calc::Reading quantity,
                              double target)
{
    treatment::DoseEntry dose = m_case.steps.front().kind == treatment::StepKind::Dose
                                    ? m_case.steps.front().dose
                                    : treatment::DoseEntry{};
    dose.chemical = -1;
    // The chemical is found by address in dosing::Chemicals; a null chemical, or one not in the
    // list, leaves -1 and an empty target text.
    for (std::size_t i = 0; i < dosing::Chemicals.size(); ++i)
        if (&dosing::Chemicals[i] == chemical)
            dose.chemical = static_cast<int>(i);
    dose.quantity = quantity;
    dose.fixed = false;
    dose.target = chemical ? runtime::Str(target) : QString();
    // A train of this one dose.
    treatment::StepEntry step;
    step.dose = dose;
    // The old step numbers mean nothing in the new train, so the water after the whole train is
    // shown.
    m_case.shownStep = -1;
    // setSteps() sends no change signal, hence the explicit changed().
    m_train->setSteps({step});
    changed();
}

// Turns computed train steps into the entries the train panel edits. setSample() already runs
// changed() once with the old train; the second changed() at the end takes in the new one.
void TreatmentWindow::setTrain(const calc::Measurements &sample,
                               const std::vector<calc::train::Step> &steps)
{
    setSample(sample);
    std::vector<treatment::StepEntry> entries;
    for (const calc::train::Step &step : steps) {
        treatment::StepEntry entry;
        entry.kind = step.kind;
        switch (step.kind) {
        case treatment::StepKind::Dose:
            for (std::size_t i = 0; i < dosing::Chemicals.size(); ++i)
                if (&dosing::Chemicals[i] == step.chemical)
                    entry.dose.chemical = static_cast<int>(i);
            // A dose without a quantity is a fixed amount: its mg/L, or 0 when absent, goes in the
            // target text, and the quantity is set to Langelier but is not used while the dose is
            // fixed.
            entry.dose.fixed = !step.quantity;
            entry.dose.quantity = step.quantity.value_or(calc::Reading::Langelier);
            entry.dose.target
                = runtime::Str(step.quantity ? step.target : step.mgPerLitre.value_or(0));
            break;
        case treatment::StepKind::Blend: {
            // The share is shown as a percentage: 0.25 becomes "25".
            entry.value = runtime::Str(step.share * 100);
            const calc::Measurements &m = step.second;
            const double values[] = {m.celsius, m.pH, m.tds, m.calcium, m.alkalinity};
            for (int i = 0; i < InputCount; ++i)
                entry.second.texts[std::size_t(i)] = runtime::Str(values[i]);
            if (calc::known(m.chloride))
                entry.second.ionTexts[0] = runtime::Str(m.chloride);
            if (calc::known(m.sulfate))
                entry.second.ionTexts[1] = runtime::Str(m.sulfate);
            break;
        }
        case treatment::StepKind::Cycles:
            // Cycles aimed at a target keep the quantity and the target; plain cycles fall through
            // and keep their number, as Air and Temperature do.
            entry.toTarget = step.quantity.has_value();
            if (step.quantity) {
                entry.quantity = *step.quantity;
                entry.value = runtime::Str(step.target);
                break;
            }
            [[fallthrough]];
        case treatment::StepKind::Air:
        case treatment::StepKind::Temperature:
            entry.value = runtime::Str(step.value);
            break;
        }
        entries.push_back(entry);
    }
    m_case.shownStep = -1;
    m_train->setSteps(entries);
    changed();
}

// Through the combo's signal, so changed() runs; an index equal to the current one sends no signal
// and changes nothing.
void TreatmentWindow::setModel(calc::Model model)
{
    m_model->setCurrentIndex(static_cast<int>(model));
}

// Runs changed() twice, once after the sample and once after the dose.
void TreatmentWindow::setCase(const calc::Measurements &sample, const dosing::Chemical *chemical,
                              calc::Reading quantity, double target)
{
    setSample(sample);
    setDose(chemical, quantity, target);
}

// The work order does not enter the evaluation, so it is only remembered, not shown again.
void TreatmentWindow::setWorkOrder(const treatment::WorkOrder &order)
{
    m_case.order = order;
    if (isVisible())
        m_rememberTimer->start();
}

// The same table Copy makes, as tab-separated text, with no check of whether output is blocked.
QString TreatmentWindow::tableText() const
{
    return treatment::asTabs(treatment::tableOf(m_case, m_outcome, true));
}

// Puts both tab-separated text and HTML on the clipboard, so the pasting application can take
// whichever it reads; the clipboard takes ownership of the QMimeData.
void TreatmentWindow::copyTable()
{
    if (!m_outcome.blocked.isEmpty())
        return setStatus(m_outcome.blocked);
    const treatment::Table table = treatment::tableOf(m_case, m_outcome, true);
    auto *data = new QMimeData;
    data->setText(treatment::asTabs(table));
    data->setHtml(treatment::asHtml(table));
    QApplication::clipboard()->setMimeData(data);
    setStatus(tr("Copied as a table: paste it into a spreadsheet."));
}

// Asks for the work order in a dialog that open() makes modal to this window and that deletes
// itself on close; on Save the order is remembered and the report written.
void TreatmentWindow::saveReport()
{
    if (!m_outcome.blocked.isEmpty())
        return setStatus(m_outcome.blocked);
    // The work order first, filled with what was given last.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(u"workOrderDialog"_s);
    dialog->setWindowTitle(tr("Report"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *order = new WorkOrderPanel;
    order->setEntry(m_case.order);
    layout->addWidget(order);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The panel belongs to the dialog, which still exists when accepted is emitted, so reading its
    // entry here is sound.
    connect(dialog, &QDialog::accepted, this, [this, order] {
        setWorkOrder(order->entry());
#ifdef Q_OS_WASM
        // A page reaches no folder of its own: the browser saves the report
        // as it saves a download, with its own dialog or in its downloads
        // folder.
        QBuffer buffer;
        // The report is built in memory, since the browser is given bytes rather than a path.
        buffer.open(QIODevice::WriteOnly);
        treatment::writeReport(buffer, m_case, m_outcome, *m_chart,
                               QStringLiteral(CORVANE_VERSION_TEXT));
        const QString name = tr("treatment-report.pdf");
        QFileDialog::saveFileContent(buffer.data(), name);
        setStatus(tr("Report offered to the browser to save as %1.").arg(name));
#else
        askWhereToSave(tr("Save report"), tr("PDF (*.pdf)"), tr("treatment-report.pdf"),
                       &TreatmentWindow::saveReportTo);
#endif
    });
    dialog->open();
}

// In a page the CSV goes to the browser without the byte-order mark that saveTableTo() writes on
// the desktop.
void TreatmentWindow::saveTable()
{
    if (!m_outcome.blocked.isEmpty())
        return setStatus(m_outcome.blocked);
#ifdef Q_OS_WASM
    const QByteArray csv = treatment::asCsv(treatment::tableOf(m_case, m_outcome, true)).toUtf8();
    const QString name = tr("treatment-table.csv");
    QFileDialog::saveFileContent(csv, name);
    setStatus(tr("Table offered to the browser to save as %1.").arg(name));
#else
    askWhereToSave(tr("Save table"), tr("CSV (*.csv)"), tr("treatment-table.csv"),
                   &TreatmentWindow::saveTableTo);
#endif
}

// Writes through QSaveFile, which writes to a temporary file and replaces the target only on
// commit(), so a failed write leaves any earlier file as it was. The block is checked again
// because the file dialog is not modal and the case can change while it is open. Each result is
// reported on the status line and returned.
bool TreatmentWindow::saveTo(const QString &path, const QString &what,
                             const std::function<void(QIODevice &)> &write)
{
    if (!m_outcome.blocked.isEmpty()) {
        setStatus(tr("The %1 was not saved: %2").arg(what, m_outcome.blocked));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setStatus(tr("The %1 was not saved: %2 cannot be written (%3).")
                      .arg(what, path, file.errorString()));
        return false;
    }
    write(file);
    if (!file.commit()) {
        setStatus(tr("The %1 was not saved: %2 (%3).").arg(what, path, file.errorString()));
        return false;
    }
    QString done = tr("%1 saved as %2.").arg(what, path);
    // The message may begin with the lowercase name: "report saved as x.pdf." becomes "Report
    // saved as x.pdf.".
    done[0] = done[0].toUpper();
    setStatus(done);
    return true;
}

bool TreatmentWindow::saveReportTo(const QString &path)
{
    return saveTo(path, tr("report"), [this](QIODevice &file) {
        treatment::writeReport(file, m_case, m_outcome, *m_chart,
                               QStringLiteral(CORVANE_VERSION_TEXT));
    });
}

bool TreatmentWindow::saveTableTo(const QString &path)
{
    return saveTo(path, tr("table"), [this](QIODevice &file) {
        // With a byte-order mark, so that a spreadsheet reads "°C" and "µS/cm".
        file.write("\xEF\xBB\xBF");
        file.write(treatment::asCsv(treatment::tableOf(m_case, m_outcome, true)).toUtf8());
    });
}

// The member to save with is passed as a pointer, so one dialog serves the report and the table;
// its bool result is not used here, since saveTo() already reports on the status line.
void TreatmentWindow::askWhereToSave(const QString &title, const QString &filter,
                                     const QString &name,
                                     bool (TreatmentWindow::*save)(const QString &))
{
    // Not modal: the window stays in use while the dialog is open.
    auto *files = new QFileDialog(this, title);
    files->setAttribute(Qt::WA_DeleteOnClose);
    files->setAcceptMode(QFileDialog::AcceptSave);
    files->setNameFilter(filter);
    // The suffix comes from the suggested name, "pdf" from "treatment-report.pdf", so a name typed
    // without one is given it.
    files->setDefaultSuffix(QFileInfo(name).suffix());
    files->selectFile(name);
    connect(files, &QFileDialog::fileSelected, this,
            [this, save](const QString &path) { (this->*save)(path); });
    files->open();
}

QString TreatmentWindow::statusText() const
{
    return m_status->text();
}

void TreatmentWindow::setStatus(const QString &text)
{
    treatment::showText(m_status, text);
}

// The help window is a single shared instance: it is shown, raised and activated so it comes to
// the front even if already open, then turned to the dosing section.
void TreatmentWindow::showHelp()
{
    Form2 &help = project::HelpWindow.instance();
    help.show();
    help.raise();
    help.activateWindow();
    help.showSection(u"dosing"_s);
}

// With content asking for 1100 × 800 and a 25-high menu bar the hint is 1300 × 825, and on a
// screen offering 1280 × 1000 it becomes 1280 × 825.
QSize TreatmentWindow::sizeHint() const
{
    // Before it is shown the content cannot say how tall its wrapped lines
    // will be at their widths, and asks for too little: the window asks for
    // the size that shows it whole at the usual font, or more if the
    // content asks for more.
    ensurePolished();
    // The content exists from the constructor's first arrange(), under the name arrange() gives
    // it.
    const auto *content = findChild<QWidget *>(u"content"_s);
    QSize size = content->sizeHint().expandedTo(QSize(1300, 740))
                 + QSize(0, menuBar()->sizeHint().height());
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableSize());
    return size;
}

namespace {

// A target kept as its place in the list of targets.
calc::Reading targetAt(int index)
{
    // A stored index out of range is clamped: with four targets, 99 gives the last and -1 the
    // first.
    return calc::TargetReadings[static_cast<std::size_t>(
        std::clamp(index, 0, int(calc::TargetReadings.size()) - 1))];
}

std::array<QString, treatment::InputCount> textsOf(const QStringList &texts)
{
    // Missing texts stay empty and extra ones are ignored.
    std::array<QString, treatment::InputCount> out;
    for (int i = 0; i < treatment::InputCount && i < texts.size(); ++i)
        out[static_cast<std::size_t>(i)] = texts[i];
    return out;
}

// Units kept by their names.
std::array<int, treatment::InputCount> unitsOf(const QStringList &units)
{
    // A unit name not in the input's list leaves that input at unit 0.
    std::array<int, treatment::InputCount> out{};
    for (int i = 0; i < treatment::InputCount && i < units.size(); ++i) {
        const std::vector<const calc::Unit *> &list = treatment::unitsFor(i);
        for (std::size_t u = 0; u < list.size(); ++u)
            if (QString::fromUtf8(list[u]->name) == units[i])
                out[static_cast<std::size_t>(i)] = static_cast<int>(u);
    }
    return out;
}

QStringList unitNames(const treatment::SampleEntry &entry)
{
    QStringList units;
    // Inputs without units are written as empty names, so each name stays at the position of its
    // value.
    for (int i = 0; i < treatment::InputCount; ++i)
        units << (treatment::unitsFor(i).empty() ? QString()
                                                 : QString::fromUtf8(entry.unit(i).name));
    return units;
}

void readIons(const QSettings &settings, treatment::SampleEntry &entry)
{
    // Missing ion texts become empty; an unknown unit name leaves that ion's unit as the entry had
    // it.
    const QStringList texts = settings.value(u"ions"_s).toStringList();
    const QStringList units = settings.value(u"ionUnits"_s).toStringList();
    for (int i = 0; i < treatment::IonCount; ++i) {
        const auto s = static_cast<std::size_t>(i);
        entry.ionTexts[s] = i < texts.size() ? texts[i] : QString();
        const std::vector<const calc::Unit *> &list = treatment::ionUnitsFor(i);
        for (std::size_t u = 0; u < list.size(); ++u)
            if (i < units.size() && QString::fromUtf8(list[u]->name) == units[i])
                entry.ionUnits[s] = static_cast<int>(u);
    }
}

void writeIons(QSettings &settings, const treatment::SampleEntry &entry)
{
    QStringList units;
    for (int i = 0; i < treatment::IonCount; ++i)
        units << QString::fromUtf8(entry.ionUnit(i).name);
    settings.setValue(u"ions"_s, QStringList(entry.ionTexts.begin(), entry.ionTexts.end()));
    settings.setValue(u"ionUnits"_s, units);
}

treatment::DoseEntry readDose(const QSettings &settings)
{
    treatment::DoseEntry dose;
    // The chemical is stored one higher, so a stored 0, which is also what an absent key reads as,
    // comes back as -1, no chemical.
    dose.chemical = settings.value(u"chemical"_s, 0).toInt() - 1;
    // "target" holds the quantity's place in the target list and "value" the target's text.
    dose.quantity = targetAt(settings.value(u"target"_s, 1).toInt());
    dose.fixed = settings.value(u"fixed"_s).toBool();
    dose.target = settings.value(u"value"_s).toString();
    dose.flow = settings.value(u"flow"_s).toString();
    dose.strength = settings.value(u"strength"_s).toString();
    dose.density = settings.value(u"density"_s).toString();
    return dose;
}

void writeDose(QSettings &settings, const treatment::DoseEntry &dose)
{
    settings.setValue(u"chemical"_s, dose.chemical + 1);
    settings.setValue(u"target"_s, calc::targetIndex(dose.quantity));
    settings.setValue(u"fixed"_s, dose.fixed);
    settings.setValue(u"value"_s, dose.target);
    settings.setValue(u"flow"_s, dose.flow);
    settings.setValue(u"strength"_s, dose.strength);
    settings.setValue(u"density"_s, dose.density);
}

} // namespace

// Reads the sample, the dose and the train into a fresh case, puts them on the panels without
// change signals, and takes m_case from what the panels then hold before showing the outcome once.
// Nothing here starts the write timer.
bool TreatmentWindow::readSettings()
{
    QSettings settings;
    treatment::Case c;
    settings.beginGroup(u"sample"_s);
    const QStringList texts = settings.value(u"values"_s).toStringList();
    const QStringList units = settings.value(u"units"_s).toStringList();
    for (int i = 0; i < InputCount && i < texts.size(); ++i) {
        const auto s = static_cast<std::size_t>(i);
        c.sample.texts[s] = texts[i];
        const std::vector<const calc::Unit *> &list = treatment::unitsFor(i);
        for (std::size_t u = 0; u < list.size(); ++u)
            if (i < units.size() && QString::fromUtf8(list[u]->name) == units[i])
                c.sample.units[s] = static_cast<int>(u);
    }
    c.sample.tdsFactor = settings.value(u"tdsFactor"_s).toString();
    readIons(settings, c.sample);
    settings.endGroup();
    settings.beginGroup(u"dose"_s);
    treatment::DoseEntry dose = readDose(settings);
    settings.endGroup();
    // The train; before there were trains, the dose alone.
    const int count = settings.beginReadArray(u"train"_s);
    c.steps.clear();
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        treatment::StepEntry step;
        const QString kind = settings.value(u"kind"_s).toString();
        // A kind named by none of the step kinds leaves the step's default kind.
        for (const treatment::StepKindInfo &info : treatment::StepKinds)
            if (kind == QString::fromUtf8(info.name))
                step.kind = info.kind;
        step.dose = readDose(settings);
        step.value = settings.value(u"stepValue"_s).toString();
        step.toTarget = settings.value(u"toTarget"_s).toBool();
        step.quantity = targetAt(settings.value(u"aim"_s, 2).toInt());
        settings.beginGroup(u"second"_s);
        step.second.texts = textsOf(settings.value(u"values"_s).toStringList());
        step.second.units = unitsOf(settings.value(u"units"_s).toStringList());
        step.second.tdsFactor = settings.value(u"tdsFactor"_s).toString();
        readIons(settings, step.second);
        settings.endGroup();
        c.steps.push_back(step);
    }
    settings.endArray();
    if (c.steps.empty()) {
        c.steps.emplace_back();
        c.steps.front().dose = dose;
    }
    // An absent value gives -1, the water after the whole train.
    c.shownStep = settings.value(u"shownStep"_s, -1).toInt();
    // Anything but "pairs", an absent value included, gives Standard Methods.
    c.model = settings.value(u"model"_s).toString() == u"pairs"_s ? calc::Model::IonPairs
                                                                  : calc::Model::StandardMethods;
    settings.beginGroup(u"workOrder"_s);
    c.order = {settings.value(u"site"_s).toString(), settings.value(u"sampleId"_s).toString(),
               settings.value(u"dateSampled"_s).toString(), settings.value(u"analyst"_s).toString(),
               settings.value(u"notes"_s).toString()};
    settings.endGroup();
    m_sample->setEntry(c.sample);
    m_train->setSteps(c.steps);
    {
        // Blocking the signal keeps changed() from running against a case that is only half read.
        const QSignalBlocker quiet(m_model);
        m_model->setCurrentIndex(static_cast<int>(c.model));
    }
    m_case.order = c.order;
    m_case.sample = m_sample->entry();
    m_case.steps = m_train->steps();
    m_case.shownStep = c.shownStep;
    m_case.model = c.model;
    showOutcome();
#ifdef Q_OS_WASM
    // In a page the window fills the page.
    return false;
#else
    // False when no geometry was stored or it could not be restored, so the caller knows the
    // window still needs a size.
    return restoreGeometry(settings.value(u"window/geometry"_s).toByteArray());
#endif
}

// Writes the whole case each time, whether called by the timer or on close.
void TreatmentWindow::writeSettings() const
{
    QSettings settings;
    QStringList texts, units;
    for (int i = 0; i < InputCount; ++i) {
        texts << m_case.sample.texts[static_cast<std::size_t>(i)];
        units << (treatment::unitsFor(i).empty() ? QString()
                                                 : QString::fromUtf8(m_case.sample.unit(i).name));
    }
    settings.beginGroup(u"sample"_s);
    settings.setValue(u"values"_s, texts);
    settings.setValue(u"units"_s, units);
    settings.setValue(u"tdsFactor"_s, m_case.sample.tdsFactor);
    writeIons(settings, m_case.sample);
    settings.endGroup();
    // The first dose as before there were trains, and the train.
    if (m_case.steps.front().kind == treatment::StepKind::Dose) {
        settings.beginGroup(u"dose"_s);
        writeDose(settings, m_case.steps.front().dose);
        settings.endGroup();
    }
    // Removing the array first clears entries beyond the new count: a train of four written again
    // as two would otherwise leave the third and fourth behind.
    settings.remove(u"train"_s);
    settings.beginWriteArray(u"train"_s, int(m_case.steps.size()));
    for (std::size_t i = 0; i < m_case.steps.size(); ++i) {
        const treatment::StepEntry &step = m_case.steps[i];
        settings.setArrayIndex(int(i));
        settings.setValue(u"kind"_s, QString::fromUtf8(treatment::kindInfo(step.kind).name));
        writeDose(settings, step.dose);
        settings.setValue(u"stepValue"_s, step.value);
        settings.setValue(u"toTarget"_s, step.toTarget);
        settings.setValue(u"aim"_s, calc::targetIndex(step.quantity));
        settings.beginGroup(u"second"_s);
        settings.setValue(u"values"_s,
                          QStringList(step.second.texts.begin(), step.second.texts.end()));
        settings.setValue(u"units"_s, unitNames(step.second));
        settings.setValue(u"tdsFactor"_s, step.second.tdsFactor);
        writeIons(settings, step.second);
        settings.endGroup();
    }
    settings.endArray();
    settings.setValue(u"shownStep"_s, m_case.shownStep);
    settings.setValue(u"model"_s,
                      m_case.model == calc::Model::IonPairs ? u"pairs"_s : u"standard"_s);
    settings.beginGroup(u"workOrder"_s);
    settings.setValue(u"site"_s, m_case.order.site);
    settings.setValue(u"sampleId"_s, m_case.order.sampleId);
    settings.setValue(u"dateSampled"_s, m_case.order.dateSampled);
    settings.setValue(u"analyst"_s, m_case.order.analyst);
    settings.setValue(u"notes"_s, m_case.order.notes);
    settings.endGroup();
    // The geometry is saved only while the window is visible.
    if (isVisible())
        settings.setValue(u"window/geometry"_s, saveGeometry());
}

// Writes at once rather than waiting for a pending timer, and closes the help window only if it
// was made, without making it.
void TreatmentWindow::closeEvent(QCloseEvent *event)
{
    writeSettings();
    if (Form2 *help = project::HelpWindow.existing())
        help->close();
    QMainWindow::closeEvent(event);
}
