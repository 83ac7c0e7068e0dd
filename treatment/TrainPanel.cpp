/*
 * Edits a treatment train, a vector of StepEntry with m_current as the chosen step: dose steps are
 * edited on one DosePanel and all other steps in one step box. A train that is a single dose shows
 * only the dose panel and an add button; fillList builds the list, its buttons and the step box
 * the first time they are needed, and they stay afterwards. Typing writes into m_steps[m_current]
 * and goes through edited, which emits changed; adding, removing and moving rebuild the list and
 * editors with fillList and then showStep, and emit reordered before changed. m_filling marks the
 * panel filling its own widgets, so the signals that filling fires are not taken as edits.
 * showOutcome keeps per-step results and shows them only while they count as many steps as the
 * train.
 */
#include "treatment/TrainPanel.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "treatment/DosePanel.h"
#include "treatment/ReadingAccessible.h"
#include "treatment/SamplePanel.h"
#include "treatment/Widgets.h"
#include "treatment/Words.h"

using namespace Qt::StringLiterals;
using treatment::StepEntry;
using treatment::StepKind;

namespace {

QString fromView(std::string_view text)
{
    // Built from data and size, because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The list of what cycles aim at: a number of them, or a target reading.
constexpr int CyclesNumber = 0;

} // namespace

TrainPanel::TrainPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"trainPanel"_s);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *layout = m_layout;

    // The chosen step: a dose on the dose panel, any other step below it.
    // The train's list and the other steps' boxes are made when the train
    // first has more than one dose: a train of one dose is the window's dose
    // and starts as fast.
    m_dose = new DosePanel;
    layout->addWidget(m_dose);

    // Beside a train of one dose: the one way to more steps.
    m_addFirst = new QPushButton(tr("&Add step"));
    m_addFirst->setObjectName(u"addFirstStep"_s);
    m_addFirst->setAccessibleName(tr("Add a step after the dose"));
    // The menu has one action per step kind. It is parented to the button, so it is deleted with
    // the button.
    m_addFirst->setMenu(kindsMenu(m_addFirst));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addFirst);
    addRow->addStretch(1);
    layout->addLayout(addRow);

    // Dose panel edits are stored into the chosen step, which is a dose whenever the dose panel is
    // visible.
    connect(m_dose, &DosePanel::changed, this, [this] {
        m_steps[std::size_t(m_current)].dose = m_dose->entry();
        edited();
    });
    // fillList runs before showStep because it builds the train widgets when the steps need them,
    // and showStep reads those widgets.
    fillList();
    showStep();
}

void TrainPanel::buildTrain()
{
    // Builds only once: a non-null m_list means the train widgets already exist.
    if (m_list)
        return;
    // The steps, with the buttons that change them.
    m_trainBox = new QGroupBox(tr("Treatment train"));
    m_trainBox->setObjectName(u"trainGroup"_s);
    auto *trainLayout = new QVBoxLayout(m_trainBox);
    m_list = new QListWidget;
    m_list->setObjectName(u"trainSteps"_s);
    m_list->setAccessibleName(tr("Steps of the train"));
    m_list->setToolTip(tr("Drag a step to move it; Alt+Up and Alt+Down move the chosen step, "
                          "Insert adds one after it and Delete removes it."));
    // InternalMove reorders only the list's own items; the move reaches m_steps through rowsMoved
    // and listMoved.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Key presses in the list pass through eventFilter, which handles Alt+Up, Alt+Down, Delete and
    // Insert.
    m_list->installEventFilter(this);
    auto *stepsLabel = new QLabel(tr("St&eps, each on the water the one before it left"));
    stepsLabel->setBuddy(m_list);
    trainLayout->addWidget(stepsLabel);
    trainLayout->addWidget(m_list);

    m_add = new QPushButton(tr("&Add step"));
    m_add->setObjectName(u"addStep"_s);
    m_add->setAccessibleName(tr("Add a step after the chosen one"));
    m_add->setMenu(kindsMenu(m_add));
    // Delete in the list removes a step too.
    m_remove = new QPushButton(tr("Remove"));
    m_remove->setObjectName(u"removeStep"_s);
    m_remove->setAccessibleName(tr("Remove the chosen step"));
    m_up = new QPushButton(tr("Move &up"));
    m_up->setObjectName(u"stepUp"_s);
    m_up->setAccessibleName(tr("Move the chosen step up"));
    m_down = new QPushButton(tr("Move dow&n"));
    m_down->setObjectName(u"stepDown"_s);
    m_down->setAccessibleName(tr("Move the chosen step down"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_add, m_remove, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch(1);
    trainLayout->addLayout(buttons);
    // Index 0 puts the train group above the dose panel, which moves the dose panel to index 1;
    // inserting the step box at 2 then places it between the dose panel and the first add row.
    m_layout->insertWidget(0, m_trainBox);

    m_stepBox = new QGroupBox;
    m_stepBox->setObjectName(u"stepGroup"_s);
    auto *grid = new QGridLayout(m_stepBox);
    grid->setVerticalSpacing(2);
    m_aim = new treatment::FixedList;
    m_aim->setObjectName(u"cyclesAim"_s);
    m_aim->setAccessibleName(tr("Cycles: a number, or to a target"));
    m_aim->addItem(tr("a number of cycles"));
    for (const calc::Reading target : calc::TargetReadings)
        m_aim->addItem(tr("to %1").arg(fromView(calc::entryOf(target).name)));
    m_valueLabel = new QLabel;
    m_value = treatment::numberBox(u"stepValue"_s, tr("Step value"), 7);
    m_valueLabel->setBuddy(m_value);
    m_valueUnit = new treatment::LineLabel;
    m_valueMessage = treatment::problemLabel(u"stepValueMessage"_s, tr("Step value: problem"));
    grid->addWidget(m_valueLabel, 0, 0);
    grid->addWidget(m_aim, 0, 1);
    grid->addWidget(m_value, 0, 2);
    grid->addWidget(m_valueUnit, 0, 3);
    grid->addWidget(m_valueMessage, 1, 1, 1, 3);
    // The second water of a blend is made when a blend is first shown.
    m_stepGrid = grid;
    m_result = new QLabel;
    m_result->setObjectName(u"stepResult"_s);
    m_result->setWordWrap(true);
    treatment::nameReading(m_result, tr("What the step gives"));
    grid->addWidget(m_result, 3, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    // Under the dose panel.
    m_layout->insertWidget(2, m_stepBox);

    // Made after the dose panel, they are put where they are seen in the
    // order of Tab: the train above the dose, a step's boxes below it.
    QWidget *last = m_dose;
    // Walks the focus chain from the dose panel while the next widget is inside it, to find the
    // dose panel's last widget in Tab order. The step box is chained after that widget, and the
    // train group before the dose panel.
    while (last->nextInFocusChain() && m_dose->isAncestorOf(last->nextInFocusChain()))
        last = last->nextInFocusChain();
    QWidget::setTabOrder(m_dose->previousInFocusChain(), m_trainBox);
    QWidget::setTabOrder(last, m_stepBox);
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The value is stored as typed text. showStep's setText also fires this handler, which
        // then stores the same text again, and edited returns early because m_filling is set.
        m_steps[std::size_t(m_current)].value = text;
        edited();
    });
    connect(m_aim, &QComboBox::currentIndexChanged, this, [this](int index) {
        StepEntry &step = m_steps[std::size_t(m_current)];
        // Index 0 means a plain number of cycles. Index n names TargetReadings[n − 1], matching
        // the order the items were added in. A plain number leaves the step's quantity as it was.
        step.toTarget = index != CyclesNumber;
        if (step.toTarget)
            step.quantity = calc::TargetReadings[std::size_t(index - 1)];
        // Relabels the value and its unit for the new aim, unless showStep itself is setting the
        // index.
        if (!m_filling)
            showStep();
        edited();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows set while filling come from the panel itself, and −1 comes from clearing the list.
        if (m_filling || row < 0)
            return;
        m_current = row;
        showStep();
    });
    // After the drop is done with the list: the list is filled anew.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &TrainPanel::listMoved,
            Qt::QueuedConnection);
    connect(m_remove, &QPushButton::clicked, this, &TrainPanel::removeStep);
    connect(m_up, &QPushButton::clicked, this, [this] { moveStep(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveStep(1); });
}

QMenu *TrainPanel::kindsMenu(QWidget *owner)
{
    auto *menu = new QMenu(owner);
    for (const treatment::StepKindInfo &kind : treatment::StepKinds) {
        // The object name joins "add" with the kind's untranslated name, so each action can be
        // found by name whatever the language.
        QAction *action = menu->addAction(tr(kind.name));
        action->setObjectName(u"add"_s + QString::fromUtf8(kind.name));
        // Each action captures its kind by value, so it still adds the right kind after the loop
        // ends.
        connect(action, &QAction::triggered, this, [this, k = kind.kind] { addStep(k); });
    }
    return menu;
}

void TrainPanel::edited()
{
    // Skips updates made while the panel fills its own widgets, so loading a step emits no
    // changed. Otherwise the chosen step's list line is renumbered and retitled, so an edited
    // value shows in the list at once.
    if (m_filling)
        return;
    // The list's line of the step follows what is typed.
    if (QListWidgetItem *item = m_list ? m_list->item(m_current) : nullptr)
        item->setText(tr("%1. %2")
                          .arg(m_current + 1)
                          .arg(treatment::stepTitle(m_steps[std::size_t(m_current)])));
    emit changed();
}

void TrainPanel::setSteps(const std::vector<StepEntry> &steps)
{
    // An empty train becomes one default step, so m_current always has a step to index. The chosen
    // position is kept but clamped into the new range.
    m_steps = steps.empty() ? std::vector<StepEntry>{StepEntry{}} : steps;
    m_current = std::clamp(m_current, 0, int(m_steps.size()) - 1);
    fillList();
    showStep();
}

void TrainPanel::fillList()
{
    // A train of one dose is the window's dose, as it always was.
    const bool single = m_steps.size() == 1 && m_steps.front().kind == StepKind::Dose;
    // single means exactly one step and that step a dose; a single non-dose step still gets the
    // train widgets. The first add button shows only in the single-dose case.
    m_addFirst->setVisible(single);
    // Once built, the train widgets stay; for a single dose they are only hidden.
    if (!single)
        buildTrain();
    if (!m_list)
        return;
    m_trainBox->setVisible(!single);
    // Clearing and refilling fire currentRowChanged, and m_filling makes its handler ignore those
    // calls.
    m_filling = true;
    m_list->clear();
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        // Items are numbered from 1. Each item carries its index at fill time in Qt::UserRole, and
        // after a drag listMoved reads these indexes to learn the new order.
        auto *item = new QListWidgetItem(
            tr("%1. %2").arg(i + 1).arg(treatment::stepTitle(m_steps[i])), m_list);
        // Its place before a drag, to follow the move.
        item->setData(Qt::UserRole, int(i));
    }
    m_list->setCurrentRow(m_current);
    m_filling = false;
    // A train keeps at least one step, so Remove is disabled when only one is left.
    m_remove->setEnabled(m_steps.size() > 1);
    m_up->setEnabled(m_current > 0);
    m_down->setEnabled(m_current + 1 < int(m_steps.size()));
    // The list as tall as its steps, up to eight.
    const int rows = std::min<int>(int(m_steps.size()), 8);
    // Every row is taken to be as tall as the first, plus the frame on both sides and a small
    // margin. Example: three rows of 20 pixels with a frame width of 1 give 20×3 + 2 + 4 = 66.
    m_list->setFixedHeight(m_list->sizeHintForRow(0) * rows + 2 * m_list->frameWidth() + 4);
}

void TrainPanel::showStep()
{
    const StepEntry &step = m_steps[std::size_t(m_current)];
    // single counts steps only here; the plain "Dose" title is used when the only step is a dose.
    const bool single = m_steps.size() == 1;
    // While this is set, the setText and setCurrentIndex calls below fire handlers that would
    // otherwise write back and emit changed.
    m_filling = true;
    const bool dose = step.kind == StepKind::Dose;
    m_dose->setVisible(dose);
    if (m_stepBox)
        m_stepBox->setVisible(!dose);
    if (dose) {
        m_dose->setTitle(single ? tr("Dose") : tr("Step %1: dose").arg(m_current + 1));
        m_dose->setEntry(step.dose);
    } else {
        // This branch uses m_stepBox, m_aim and the other step widgets. They exist because
        // fillList built them: a train holding a non-dose step is not a single dose.
        const treatment::StepKindInfo &info = treatment::kindInfo(step.kind);
        m_stepBox->setTitle(tr("Step %1: %2").arg(m_current + 1).arg(tr(info.name).toLower()));
        const bool cycles = step.kind == StepKind::Cycles;
        m_aim->setVisible(cycles);
        // The aim list's index is the target's position in TargetReadings plus one. It is 0 for a
        // plain number of cycles and for every kind other than cycles.
        m_aim->setCurrentIndex(cycles && step.toTarget ? calc::targetIndex(step.quantity) + 1
                                                       : CyclesNumber);
        QString label = tr(info.value);
        QString unit;
        switch (step.kind) {
        case StepKind::Blend:
            unit = tr("% by volume");
            break;
        case StepKind::Air:
            unit = tr("µatm (425 when empty)");
            break;
        case StepKind::Temperature:
            unit = tr("°C");
            break;
        case StepKind::Cycles:
            label = step.toTarget ? tr("Target") : tr("Cycles");
            unit = step.toTarget ? fromView(calc::entryOf(step.quantity).messageUnit).trimmed()
                                 : tr("(1 to 20)");
            break;
        case StepKind::Dose:
            break;
        }
        m_valueLabel->setText(label);
        m_value->setAccessibleName(label);
        m_value->setToolTip(label);
        m_valueUnit->setText(unit);
        // For air steps, 425 shows as a placeholder while the value is empty.
        m_value->setPlaceholderText(step.kind == StepKind::Air ? tr("425") : QString());
        m_value->setText(step.value);
        // The second-water panel is created the first time a blend is shown; for other kinds it is
        // only hidden.
        if (step.kind == StepKind::Blend)
            secondWater()->setEntry(step.second);
        if (m_second)
            m_second->setVisible(step.kind == StepKind::Blend);
    }
    if (m_list) {
        m_list->setCurrentRow(m_current);
        m_up->setEnabled(m_current > 0);
        m_down->setEnabled(m_current + 1 < int(m_steps.size()));
    }
    m_filling = false;
    // Any outcomes stored by the last showOutcome are shown for the newly chosen step.
    showStepOutcome();
}

void TrainPanel::showOutcome(const treatment::Outcome &outcome)
{
    // An outcome for a train of a different length comes from before the last change, so it is
    // dropped.
    if (outcome.steps.size() != m_steps.size())
        return;
    m_outcomes = outcome.steps;
    // Each line of the list says what its step solved, or that it cannot.
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const treatment::StepOutcome &step = outcome.steps[i];
        QListWidgetItem *item = m_list ? m_list->item(int(i)) : nullptr;
        if (!item)
            continue;
        QString line = tr("%1. %2").arg(i + 1).arg(treatment::stepTitle(m_steps[i]));
        // A step that solves shows the cycles it found, with two decimals. A dose with a quantity
        // shows its solved amount in the chemical's dose unit. A step that leaves no water says
        // so. Any other step keeps its bare title, and the tooltip carries the full result.
        if (step.water && step.step && step.step->solves())
            line += tr(": %1 cycles").arg(treatment::fixed(step.solved, 2));
        else if (step.water && step.dose && step.dose->quantity)
            line += tr(": %1 %2").arg(
                treatment::fixed(step.solved, 2),
                QString::fromStdString(calc::dosing::doseUnit(*step.dose->chemical)));
        else if (!step.water)
            line += tr(" (no water after it)");
        item->setText(line);
        item->setToolTip(treatment::stepResult(step));
    }
    showStepOutcome();
}

void TrainPanel::showStepOutcome()
{
    // Of the step chosen; until the train is worked out anew, none.
    if (m_outcomes.size() != m_steps.size())
        return;
    // m_current also indexes m_outcomes here, because the check above showed the two have the same
    // size.
    const treatment::StepOutcome &step = m_outcomes[std::size_t(m_current)];
    if (m_steps[std::size_t(m_current)].kind == StepKind::Dose) {
        // A dose step's outcome goes to the dose panel, since the step box is hidden for doses.
        m_dose->showOutcome(step);
        return;
    }
    treatment::showProblem(m_value, m_valueMessage, step.valueProblem);
    if (m_second)
        m_second->showOutcome(step.second);
    treatment::showText(m_result, treatment::stepResult(step));
    QFont font = m_result->font();
    // The result is shown in bold when the step has solved for its value.
    font.setBold(step.water && step.step && step.step->solves());
    m_result->setFont(font);
}

SamplePanel *TrainPanel::secondWater()
{
    if (!m_second) {
        m_second = new SamplePanel(tr("Second water"), u"second"_s);
        m_second->setFlat(true);
        // Row 2 of the grid lies between the value's message on row 1 and the result on row 3, and
        // the panel spans all four columns.
        m_stepGrid->addWidget(m_second, 2, 0, 1, 4);
        // After the share, in the order of Tab.
        QWidget::setTabOrder(m_value, m_second);
        connect(m_second, &SamplePanel::changed, this, [this] {
            // Edits of the second water go to the chosen step, which is the blend being shown.
            m_steps[std::size_t(m_current)].second = m_second->entry();
            edited();
        });
    }
    return m_second;
}

void TrainPanel::selectStep(int step)
{
    // Out-of-range indexes are ignored; choosing a step emits no signal.
    if (step < 0 || step >= int(m_steps.size()))
        return;
    m_current = step;
    showStep();
}

void TrainPanel::addStep(StepKind kind)
{
    StepEntry step;
    step.kind = kind;
    // The new step goes right after the chosen one and becomes chosen, with min keeping it inside
    // the train. Example: with three steps and step 1 chosen, it is inserted at index 2.
    m_current = std::min(m_current + 1, int(m_steps.size()));
    m_steps.insert(m_steps.begin() + m_current, step);
    fillList();
    showStep();
    // Each time the order changes, reordered is emitted before changed.
    emit reordered();
    emit changed();
    // The new step's first box, to type its value at once.
    if (kind == StepKind::Dose)
        m_dose->findChild<QComboBox *>(u"chemical"_s)->setFocus();
    else
        m_value->setFocus();
}

void TrainPanel::removeStep()
{
    // The last remaining step cannot be removed.
    if (m_steps.size() < 2)
        return;
    m_steps.erase(m_steps.begin() + m_current);
    // The step that follows the removed one becomes chosen, or the new last step when the removed
    // one was last.
    m_current = std::min(m_current, int(m_steps.size()) - 1);
    fillList();
    showStep();
    emit reordered();
    emit changed();
    // Focus returns to the list only while it is shown, since a single dose hides it.
    if (m_list && m_list->isVisible())
        m_list->setFocus();
}

void TrainPanel::moveStep(int by)
{
    // by is −1 or 1, from the buttons or the keys; a move past either end does nothing.
    const int to = m_current + by;
    if (to < 0 || to >= int(m_steps.size()))
        return;
    // The chosen step swaps places with its neighbour and stays chosen in its new place.
    std::swap(m_steps[std::size_t(m_current)], m_steps[std::size_t(to)]);
    m_current = to;
    fillList();
    showStep();
    emit reordered();
    emit changed();
}

void TrainPanel::listMoved()
{
    // Ignored while the panel fills the list, and before the train widgets exist.
    if (m_filling || !m_list)
        return;
    // A step dragged to another place: the steps in the list's new order.
    std::vector<StepEntry> steps;
    int current = 0;
    for (int row = 0; row < m_list->count(); ++row) {
        // Each row's stored index is where its step stood before the drag, and the chosen step is
        // followed to its new row.
        const int was = m_list->item(row)->data(Qt::UserRole).toInt();
        if (was == m_current)
            current = row;
        steps.push_back(m_steps[std::size_t(was)]);
    }
    // Gives up when the number of rows does not match the number of steps.
    if (steps.size() != m_steps.size())
        return;
    m_steps = std::move(steps);
    m_current = current;
    // Refilling renumbers the rows and stores their new indexes for the next drag.
    fillList();
    showStep();
    emit reordered();
    emit changed();
}

bool TrainPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Alt with no other modifier counts. The chosen step moves, and focus is set back on
        // the list.
        if (key->modifiers() == Qt::AltModifier
            && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveStep(key->key() == Qt::Key_Up ? -1 : 1);
            m_list->setFocus();
            return true;
        }
        // Delete and Insert with no modifier remove the chosen step or open the menu of kinds to
        // add after it. The key is consumed in both cases, so the list itself does not act on it.
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            removeStep();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Insert) {
            m_add->showMenu();
            return true;
        }
    }
    // All other events, and events for other objects, are handled as usual.
    return QWidget::eventFilter(watched, event);
}
