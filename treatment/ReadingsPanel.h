#pragma once

#include <vector>

#include <QGroupBox>

#include "treatment/Case.h"

class QLabel;

// The readings of the sample and of the water after the dose, side by
// side: each value as shown, every digit in its tooltip, the band in words
// and colour; under them the overall line of each water.
class ReadingsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit ReadingsPanel(QWidget *parent = nullptr);

    void showOutcome(const treatment::Outcome &outcome);

private:
    struct Row
    {
        QLabel *sampleValue, *sampleWords, *afterValue, *afterWords;
    };

    std::vector<Row> m_rows;
    QLabel *m_afterHeading = nullptr;
    QLabel *m_sampleVerdict = nullptr;
    QLabel *m_afterVerdict = nullptr;
};
