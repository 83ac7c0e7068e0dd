#pragma once

#include <QWidget>

#include "treatment/Case.h"

class QLineEdit;
class QPlainTextEdit;

// The head of a report: the site, the sample's ID, the date it was taken,
// the analyst and notes.
class WorkOrderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit WorkOrderPanel(QWidget *parent = nullptr);

    treatment::WorkOrder entry() const;
    void setEntry(const treatment::WorkOrder &order);

private:
    QLineEdit *m_site = nullptr;
    QLineEdit *m_sampleId = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_analyst = nullptr;
    QPlainTextEdit *m_notes = nullptr;
};
