#pragma once

#include <QGroupBox>

#include "treatment/Case.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The dose: a chemical, the reading to aim at and its value, the flow, the
// product it is fed as; and what comes of them in sentences, or why there
// is no dose.
class DosePanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit DosePanel(QWidget *parent = nullptr);

    treatment::DoseEntry entry() const;
    // Fills the boxes without a change signal.
    void setEntry(const treatment::DoseEntry &entry);
    void showOutcome(const treatment::StepOutcome &outcome);

signals:
    void changed();

private:
    void edited();
    void showUsualProduct();

    QComboBox *m_chemical = nullptr;
    QComboBox *m_quantity = nullptr;
    QLineEdit *m_target = nullptr;
    QLabel *m_targetMessage = nullptr;
    QLineEdit *m_flow = nullptr;
    QLabel *m_flowMessage = nullptr;
    QLineEdit *m_strength = nullptr;
    QLineEdit *m_density = nullptr;
    QLabel *m_productMessage = nullptr;
    QLabel *m_doseText = nullptr;
    QLabel *m_feedText = nullptr;
    QLabel *m_refusal = nullptr;
    bool m_filling = false;
};
