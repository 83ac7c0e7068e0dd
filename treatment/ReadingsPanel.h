#pragma once

#include <vector>

#include <QGroupBox>

#include "treatment/Case.h"

class QComboBox;
class QLabel;

// The readings of the sample and of the water after the dose or the train
// (or after a step chosen), side by side: each value as shown, every digit
// in its tooltip, the band in words and colour; under them the overall line
// of each water. The chemistry chosen is named in the title, and the values
// the ion pairs change in their names.
class ReadingsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit ReadingsPanel(QWidget *parent = nullptr);

    void showOutcome(const treatment::Case &c, const treatment::Outcome &outcome);

signals:
    // The water to show after the sample: after a step, or the train (-1).
    void shownStepChosen(int step);

private:
    struct Row
    {
        QLabel *name, *sampleValue, *sampleWords, *afterValue, *afterWords;
    };

    std::vector<Row> m_rows;
    QLabel *m_afterHeading = nullptr;
    QComboBox *m_shownStep = nullptr;
    QWidget *m_shownRow = nullptr;
    QLabel *m_sampleVerdict = nullptr;
    QLabel *m_afterVerdict = nullptr;
    calc::Model m_model = calc::Model::StandardMethods;
    QString m_afterName = tr("After the dose");
    bool m_filling = false;
};
