#include "treatment/Report.h"

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "treatment/TemperatureChart.h"

using namespace Qt::StringLiterals;

namespace treatment {

void writeReport(QIODevice &device, const QStringList &tableRows, const TemperatureChart &chart,
                 const QString &version)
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

    // The table, its first title line left out: the heading says it. A row
    // whose first cell names a section is set in bold.
    const double lineHeight = metrics.height() * 1.25;
    const double columns[] = {0, 0.25, 0.41, 0.62, 0.78, 1};
    auto cellRect = [&](qsizetype c, double top, double height) {
        const double left = page.left() + columns[c] * page.width();
        const double right = page.left() + columns[c + 1] * page.width();
        return QRectF(left, top, right - left - 6, height);
    };
    constexpr int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    for (qsizetype i = 1; i < tableRows.size(); ++i) {
        const QStringList cells = tableRows[i].split(u'\t');
        if (tableRows[i].isEmpty()) {
            y += lineHeight / 2;
            continue;
        }
        const bool title = cells.front() == u"Sample"_s || cells.front() == u"Reading"_s;
        painter.setFont(title ? bold : body);
        // A long reading wraps within its column; the row is as tall as its
        // tallest cell.
        double height = lineHeight;
        for (qsizetype c = 0; c < cells.size() && c < 5; ++c)
            height = std::max(height,
                              painter.boundingRect(cellRect(c, y, 1e4), Flags, cells[c]).height()
                                  + lineHeight - metrics.height());
        for (qsizetype c = 0; c < cells.size() && c < 5; ++c)
            painter.drawText(cellRect(c, y + (lineHeight - metrics.height()) / 2, height), Flags,
                             cells[c]);
        if (title) {
            painter.setPen(QPen(Qt::gray, 0.5));
            painter.drawLine(QPointF(page.left(), y + height), QPointF(page.right(), y + height));
            painter.setPen(Qt::black);
        }
        y += height;
    }

    // The chart fills what is left of the page, up to two thirds of its width tall.
    y += lineHeight;
    painter.setFont(body);
    const double height = std::min(page.bottom() - y, page.width() * 0.62);
    if (height > 100)
        chart.paintChart(painter, QRectF(page.left(), y, page.width(), height), std::nullopt);
    painter.end();
}

} // namespace treatment
