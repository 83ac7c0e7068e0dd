#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QMainWindow>

#include "calc/Dosing.h"
#include "calc/Units.h"
#include "calc/Water.h"
#include "treatment/Classic.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TemperatureChart;

// Corvane Treatment: one sample in the units it was measured in, every
// reading of it in numbers and words, a dose to a target with the water
// after it, the readings over temperature, and a report of all of it.
class TreatmentWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The five measurements, in the order of the main window's boxes.
    static constexpr int InputCount = 5;

    explicit TreatmentWindow(QWidget *parent = nullptr);
    ~TreatmentWindow() override;

    // Fills the sample in the calculation's own units, and the dose, as the
    // command line gives them; an empty chemical is no dose.
    void setSample(const calc::Measurements &sample);
    void setDose(const calc::dosing::Chemical *chemical, calc::dosing::Quantity quantity,
                 double target);
    // Both at once, with the readings and the chart worked out once: the
    // start on a case given on the command line.
    void setCase(const calc::Measurements &sample, const calc::dosing::Chemical *chemical,
                 calc::dosing::Quantity quantity, double target);

    // What the window computes from its boxes, for the report and the table.
    struct State
    {
        std::optional<calc::Water> sample;            // the sample, when it has one
        std::optional<calc::dosing::DoseResult> dose; // a dose asked for
        treatment::ClassicTexts sampleClassic, afterClassic;
        calc::Readings sampleReadings{}, afterReadings{};
        std::optional<double> flow; // m³/h
    };
    const State &state() const { return m_state; }

    // The whole window as tab-separated rows, for a spreadsheet.
    QString tableText() const;
    // Writes the one-page report; false, with the reason shown, when it fails.
    bool saveReportTo(const QString &path);
    // The status line: its last message, and a new one.
    QString statusText() const;
    void setStatus(const QString &text);

    // The size to open at, within the screen's free area: the scroll area
    // under the window would ask for a small window of its own.
    QSize sizeHint() const override;

    // The last sample and dose, between runs.
    void readSettings();
    void writeSettings() const;

    // Opens the help window at the section on dosing and temperature.
    void showHelp();
    void copyTable();
    void saveReport();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Field;
    struct Input;
    struct ReadingRow;

    // A number box and its sentence, the box's text read on every change.
    Field *addField(const QString &objectName, const QString &accessibleName, const QString &name);
    void buildSample(QGridLayout *grid);
    void buildDose(QGridLayout *grid);
    void buildReadings(QGridLayout *grid);
    void fillSample(const calc::Measurements &sample);
    void fillDose(const calc::dosing::Chemical *chemical, calc::dosing::Quantity quantity,
                  double target);
    void unitChanged(int input);
    void recompute();
    std::optional<double> readInput(int input);
    std::optional<double> readNumber(Field &field, bool required);
    void showReadings();
    void showDose();

    std::vector<Input> m_inputs;
    Field *m_factor = nullptr;
    std::vector<QWidget *> m_factorRow; // shown only for a conductivity
    Field *m_target = nullptr;
    Field *m_flow = nullptr;
    QComboBox *m_chemical = nullptr;
    QComboBox *m_quantity = nullptr;
    QLabel *m_sampleMessage = nullptr;
    QLabel *m_doseText = nullptr;
    QLabel *m_feedText = nullptr;
    QLabel *m_refusal = nullptr;
    QLabel *m_afterHeading = nullptr;
    std::vector<ReadingRow> m_rows;
    TemperatureChart *m_chart = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_rememberTimer = nullptr;
    std::vector<std::unique_ptr<Field>> m_fields;
    State m_state;
    bool m_filling = false;
};
