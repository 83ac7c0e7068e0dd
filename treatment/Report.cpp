#include "treatment/Report.h"

#include <span>

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "treatment/Table.h"
#include "treatment/TemperatureChart.h"
#include "treatment/Words.h"

using namespace Qt::StringLiterals;

namespace treatment {

void writeReport(QIODevice &device, const Case &c, const Outcome &outcome,
                 const TemperatureChart &chart, const QString &version)
{
    QPdfWriter pdf(&device);
    pdf.setTitle(QObject::tr("Corvane Treatment report"));
    pdf.setCreator(u"Corvane Treatment "_s + version);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    // 96 units to the inch, as on a screen: the chart draws as it does there.
    pdf.setResolution(96);
    QPainter painter(&pdf);
    const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));

    QFont body(u"Liberation Sans"_s);
    body.setPointSizeF(8);
    QFont heading = body;
    heading.setPointSizeF(14);
    heading.setBold(true);
    QFont bold = body;
    bold.setBold(true);

    double y = page.top();
    painter.setFont(heading);
    const QFontMetricsF headingMetrics(heading, &pdf);
    painter.drawText(QPointF(page.left(), y + headingMetrics.ascent()),
                     QObject::tr("Corvane Treatment"));
    painter.setFont(body);
    const QFontMetricsF metrics(body, &pdf);
    const QString stamp = QObject::tr("Version %1, %2")
                              .arg(version, QDateTime::currentDateTime().toString(Qt::ISODate));
    painter.drawText(QRectF(page.left(), y, page.width(), headingMetrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, stamp);
    y += headingMetrics.height() * 1.5;

    const double lineHeight = metrics.height() * 1.25;
    constexpr int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // A row of cells at the given fractions of the width; as tall as its
    // tallest cell, a long one wrapping within its column.
    auto drawRow = [&](const QStringList &cells, std::span<const double> columns, bool title) {
        painter.setFont(title ? bold : body);
        auto cellRect = [&](qsizetype i, double top, double height) {
            const double left = page.left() + columns[std::size_t(i)] * page.width();
            const double right = page.left() + columns[std::size_t(i) + 1] * page.width();
            return QRectF(left, top, right - left - 6, height);
        };
        const qsizetype count = std::min<qsizetype>(cells.size(), qsizetype(columns.size()) - 1);
        double height = lineHeight;
        for (qsizetype i = 0; i < count; ++i)
            height = std::max(height,
                              painter.boundingRect(cellRect(i, y, 1e4), Flags, cells[i]).height()
                                  + lineHeight - metrics.height());
        for (qsizetype i = 0; i < count; ++i)
            painter.drawText(cellRect(i, y + (lineHeight - metrics.height()) / 2, height), Flags,
                             cells[i]);
        if (title) {
            painter.setPen(QPen(Qt::gray, 0.5));
            painter.drawLine(QPointF(page.left(), y + height), QPointF(page.right(), y + height));
            painter.setPen(Qt::black);
        }
        y += height;
    };

    // The work order.
    static constexpr double orderColumns[] = {0, 0.14, 0.5, 0.64, 1};
    const WorkOrder &order = c.order;
    drawRow({QObject::tr("Site"), order.site, QObject::tr("Sample ID"), order.sampleId},
            orderColumns, false);
    drawRow({QObject::tr("Date sampled"), order.dateSampled, QObject::tr("Analyst"), order.analyst},
            orderColumns, false);
    if (!order.notes.trimmed().isEmpty()) {
        static constexpr double notesColumns[] = {0, 0.14, 1};
        drawRow({QObject::tr("Notes"), order.notes.trimmed()}, notesColumns, false);
    }
    y += lineHeight / 2;

    static constexpr double whole[] = {0, 1};
    if (outcome.oneDose()) {
        // The dose in a sentence, or why there is none.
        const StepOutcome &first = outcome.steps.front();
        QString doseLine = first.noDose;
        if (outcome.dosed())
            doseLine = workSentence(*first.dose, first.flow, first.product);
        else if (first.dose)
            doseLine = QObject::tr("No dose: %1.")
                           .arg(QString::fromStdString(calc::dosing::reasonText(*first.dose)));
        drawRow({doseLine}, whole, true);
    } else {
        // The train: a line for each step, with what it solved or why it
        // cannot be taken.
        drawRow({QObject::tr("Treatment train, each step on the water the one before it left")},
                whole, true);
        for (std::size_t i = 0; i < outcome.steps.size(); ++i)
            drawRow({stepLine(i, c.steps[i], outcome.steps[i])}, whole, false);
    }
    drawRow({QObject::tr("Chemistry: %1").arg(modelName(c.model))}, whole, false);
    y += lineHeight / 2;

    // The tables: the first row of each section is its heading.
    static constexpr double columns[] = {0, 0.27, 0.39, 0.62, 0.74, 1};
    Table table = tableOf(c, outcome, false);
    // The train's steps are the lines above.
    if (!outcome.oneDose())
        table.removeLast();
    for (const TableSection &section : table) {
        drawRow(section.heading, columns, true);
        for (const QStringList &row : section.rows)
            drawRow(row, columns, false);
        y += lineHeight / 2;
    }

    // Why the indices may read otherwise than the overall line.
    Verdict verdict;
    if (outcome.sample.water && outcome.sample.classic.ok())
        verdict = verdictOf(outcome.sample.readings, outcome.sample.classic);
    if (verdict.why.isEmpty() && outcome.dosed() && outcome.afterClassic.ok())
        verdict = verdictOf(outcome.afterReadings, outcome.afterClassic);
    if (!verdict.why.isEmpty()) {
        drawRow({verdict.why}, whole, false);
    }

    // The chart fills what is left of the page, up to two thirds of its width tall.
    y += lineHeight / 2;
    painter.setFont(body);
    const double height = std::min(page.bottom() - y, page.width() * 0.62);
    if (height > 100)
        chart.paintChart(painter, QRectF(page.left(), y, page.width(), height), std::nullopt);
    painter.end();
}

} // namespace treatment
