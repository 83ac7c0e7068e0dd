#pragma once

#include <functional>

#include <QMainWindow>

#include "calc/Dosing.h"
#include "calc/Water.h"
#include "treatment/Case.h"

class DosePanel;
class QAction;
class QComboBox;
class QGroupBox;
class QScrollArea;
class QIODevice;
class QLabel;
class QPushButton;
class QTimer;
class ReadingsPanel;
class SamplePanel;
class TemperatureChart;
class TrainPanel;

// Corvane Treatment: one sample in the units it was measured in, every
// reading of it in numbers and words, a dose to a target with the water
// after it, the readings over temperature, and a report of all of it. The
// window owns the case and lays out the panels that show it; each change
// in a panel changes the case, which is worked out again and shown.
class TreatmentWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int InputCount = treatment::InputCount;

    explicit TreatmentWindow(QWidget *parent = nullptr);
    ~TreatmentWindow() override;

    // Fills the sample in the calculation's own units, and the dose, as the
    // command line gives them; an empty chemical is no dose.
    void setSample(const calc::Measurements &sample);
    void setDose(const calc::dosing::Chemical *chemical, calc::Reading quantity, double target);
    // Both at once, worked out once: the start on a case given on the
    // command line.
    void setCase(const calc::Measurements &sample, const calc::dosing::Chemical *chemical,
                 calc::Reading quantity, double target);
    // The sample and a train, as the command line gives them.
    void setTrain(const calc::Measurements &sample, const std::vector<calc::train::Step> &steps);
    void setModel(calc::Model model);
    void setWorkOrder(const treatment::WorkOrder &order);

    const treatment::Case &currentCase() const { return m_case; }
    const treatment::Outcome &outcome() const { return m_outcome; }

    // The whole case as tab-separated rows, every digit, for a spreadsheet.
    QString tableText() const;
    // Writes the one-page report, or the table as CSV; false, with the
    // reason shown, when it cannot.
    bool saveReportTo(const QString &path);
    bool saveTableTo(const QString &path);
    // The status line: its last message, and a new one.
    QString statusText() const;
    void setStatus(const QString &text);

    // The size to open at, within the screen's free area.
    QSize sizeHint() const override;

    // The last case and the window's place, between runs. readSettings()
    // says whether a place was remembered.
    bool readSettings();
    void writeSettings() const;

    void showHelp();
    void copyTable();
    // Asks for the work order, then where to save.
    void saveReport();
    void saveTable();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Arrangement { Columns, ChartInTab, AllInTabs };
    void arrange(Arrangement arrangement);
    // The arrangement the window's size has room for.
    void fitArrangement();

    void changed();
    bool saveTo(const QString &path, const QString &what,
                const std::function<void(QIODevice &)> &write);
    void askWhereToSave(const QString &title, const QString &filter, const QString &name,
                        bool (TreatmentWindow::*save)(const QString &));
    void showOutcome();

    SamplePanel *m_sample = nullptr;
    TrainPanel *m_train = nullptr;
    QComboBox *m_model = nullptr;
    ReadingsPanel *m_readings = nullptr;
    TemperatureChart *m_chart = nullptr;
    QScrollArea *m_left = nullptr;         // the sample, the dose and the buttons
    QWidget *m_readingsPage = nullptr;     // the readings, whole
    QScrollArea *m_readingsArea = nullptr; // around them, as a tab
    QGroupBox *m_chartBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    Arrangement m_arrangement = Arrangement::Columns;
    QLabel *m_status = nullptr;
    QLabel *m_blocked = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_save = nullptr;
    QList<QAction *> m_outputs; // disabled while a box is invalid
    QTimer *m_rememberTimer = nullptr;
    treatment::Case m_case;
    treatment::Outcome m_outcome;
};
