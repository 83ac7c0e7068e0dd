#include "treatment/WorkOrderPanel.h"

#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

WorkOrderPanel::WorkOrderPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"workOrder"_s);
    auto *form = new QFormLayout(this);
    auto line = [&](const QString &objectName, const QString &label, const QString &accessible) {
        auto *edit = new QLineEdit;
        edit->setObjectName(objectName);
        edit->setAccessibleName(accessible);
        form->addRow(label, edit);
        return edit;
    };
    m_site = line(u"site"_s, tr("&Site"), tr("Site"));
    m_sampleId = line(u"sampleId"_s, tr("Sample &ID"), tr("Sample ID"));
    m_date = line(u"dateSampled"_s, tr("&Date sampled"), tr("Date sampled"));
    m_date->setPlaceholderText(QDate::currentDate().toString(Qt::ISODate));
    m_analyst = line(u"analyst"_s, tr("&Analyst"), tr("Analyst"));
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(u"notes"_s);
    m_notes->setAccessibleName(tr("Notes"));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 4 + 10);
    form->addRow(tr("&Notes"), m_notes);
}

treatment::WorkOrder WorkOrderPanel::entry() const
{
    return {m_site->text(), m_sampleId->text(), m_date->text(), m_analyst->text(),
            m_notes->toPlainText()};
}

void WorkOrderPanel::setEntry(const treatment::WorkOrder &order)
{
    m_site->setText(order.site);
    m_sampleId->setText(order.sampleId);
    m_date->setText(order.dateSampled);
    m_analyst->setText(order.analyst);
    m_notes->setPlainText(order.notes);
}
