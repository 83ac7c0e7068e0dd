#pragma once

#include <array>
#include <vector>

#include <QGroupBox>

#include "treatment/Case.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The five measurements of a water, each with its unit, and the TDS factor
// of a conductivity: shows a SampleEntry and what is wrong with it, and
// says when the user changed it. A window can hold two, for two waters:
// each names its controls after a prefix of its own.
class SamplePanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit SamplePanel(const QString &title, const QString &prefix = {},
                         QWidget *parent = nullptr);

    treatment::SampleEntry entry() const;
    // Fills the boxes without a change signal.
    void setEntry(const treatment::SampleEntry &entry);
    void showOutcome(const treatment::SampleOutcome &outcome);

    QLineEdit *box(int input) const { return m_rows[static_cast<std::size_t>(input)].edit; }
    QLineEdit *factorBox() const { return m_factor; }
    QLineEdit *ionBox(int ion) const { return m_ions[static_cast<std::size_t>(ion)].edit; }

signals:
    void changed();

private:
    struct Row
    {
        QLabel *label = nullptr;
        QLineEdit *edit = nullptr;
        QComboBox *unit = nullptr; // none for pH
        QLabel *message = nullptr;
    };

    void unitChanged();
    void showTdsRow();
    void edited();

    std::array<Row, treatment::InputCount> m_rows;
    std::array<Row, treatment::IonCount> m_ions;
    QLineEdit *m_factor = nullptr;
    QLabel *m_factorMessage = nullptr;
    std::vector<QWidget *> m_factorRow; // shown only for a conductivity
    QLabel *m_message = nullptr;
    bool m_filling = false;
};
