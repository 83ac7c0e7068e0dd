#pragma once

#include <vector>

#include <QWidget>

#include "treatment/Case.h"

class DosePanel;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QVBoxLayout;
class QPushButton;
class SamplePanel;

// The treatment train: its steps in a list, added, removed and reordered
// with the mouse (dragging) or the keyboard (Insert, Delete, Alt+Up and
// Alt+Down in the list), and the step chosen in it edited below, with what
// it solved or why it cannot be taken. A dose is edited on the dose panel,
// the second water of a blend on a sample panel of its own. A train of one
// dose shows the dose panel alone, as the window had it, and a button to
// add a step.
class TrainPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TrainPanel(QWidget *parent = nullptr);

    const std::vector<treatment::StepEntry> &steps() const { return m_steps; }
    // Fills the train without a change signal.
    void setSteps(const std::vector<treatment::StepEntry> &steps);
    void showOutcome(const treatment::Outcome &outcome);

    int currentStep() const { return m_current; }
    void selectStep(int step);
    // Adds a step of a kind after the chosen one and chooses it.
    void addStep(treatment::StepKind kind);
    void removeStep();
    // Moves the chosen step one place up (-1) or down (+1).
    void moveStep(int by);

    DosePanel *dosePanel() const { return m_dose; }
    // The second water of a blend, made when first asked for.
    SamplePanel *secondWater();

signals:
    void changed();
    // Steps added, removed or moved: what a step number meant has changed.
    void reordered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited();
    // The list of steps and the boxes of a step that is not a dose.
    void buildTrain();
    QMenu *kindsMenu(QWidget *owner);
    void fillList();
    void showStep();
    void showStepOutcome();
    void listMoved();

    std::vector<treatment::StepEntry> m_steps{treatment::StepEntry{}};
    int m_current = 0;
    // The steps worked out, as last shown.
    std::vector<treatment::StepOutcome> m_outcomes;
    bool m_filling = false;

    QVBoxLayout *m_layout = nullptr;
    QGroupBox *m_trainBox = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_addFirst = nullptr; // beside a train of one dose

    DosePanel *m_dose = nullptr;
    QGroupBox *m_stepBox = nullptr; // a step that is not a dose
    QComboBox *m_aim = nullptr;     // cycles: a number, or a target
    QLabel *m_valueLabel = nullptr;
    QLineEdit *m_value = nullptr;
    QLabel *m_valueUnit = nullptr;
    QLabel *m_valueMessage = nullptr;
    SamplePanel *m_second = nullptr;
    QGridLayout *m_stepGrid = nullptr;
    QLabel *m_result = nullptr;
};
