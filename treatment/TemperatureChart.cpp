#include "treatment/TemperatureChart.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "runtime/NumberText.h"

using namespace Qt::StringLiterals;

namespace {

struct Range
{
    double low;
    double high;
    double step;
};

// A range that holds every value and 0, its ends on round steps.
Range roundRange(const std::vector<double> &values)
{
    double low = 0, high = 0;
    for (const double v : values) {
        if (std::isnan(v))
            continue;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (high - low < 1e-9) {
        low -= 1;
        high += 1;
    }
    const double rough = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= rough)
            break;
    }
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

QString tickText(double value, double step)
{
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)) + 1);
    QString text = QString::number(std::abs(value) < step / 1e6 ? 0.0 : value, 'f',
                                   step >= 1 ? 0 : std::min(decimals, 3));
    return text.replace(u'-', u'\u2212');
}

QString valueText(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("none");
    return QString::number(value, 'f', decimals).replace(u'-', u'\u2212');
}

// Each curve in its own colour and dash, so that it reads in grey too.
struct Curve
{
    const char *name;
    QColor colour;
    Qt::PenStyle style;
    double TemperatureChart::Point::*member;
    bool rightAxis;
};

const Curve Curves[] = {
    {"Langelier", QColor(0x1f, 0x5f, 0xa8), Qt::SolidLine, &TemperatureChart::Point::langelier,
     false},
    {"SI (SM)", QColor(0xc0, 0x50, 0x10), Qt::DashLine, &TemperatureChart::Point::saturationIndex,
     false},
    {"CCPP, mg/L", QColor(0x2e, 0x7d, 0x32), Qt::DotLine, &TemperatureChart::Point::ccpp, true},
};

QString curveName(const Curve &curve)
{
    return TemperatureChart::tr(curve.name)
           + (curve.rightAxis ? TemperatureChart::tr(", right axis") : QString());
}

} // namespace

TemperatureChart::TemperatureChart(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(tr("Langelier, SI (SM) and CCPP against temperature"));
}

QSize TemperatureChart::sizeHint() const
{
    return {520, 260};
}

QSize TemperatureChart::minimumSizeHint() const
{
    return {320, 180};
}

void TemperatureChart::setWater(const std::optional<calc::Water> &water, const QString &caption)
{
    m_points.clear();
    m_sampleCelsius.reset();
    m_caption = caption;
    if (water) {
        m_sampleCelsius = water->celsius;
        for (double t = FirstCelsius; t <= LastCelsius + 1e-9; t += Step) {
            Point point{t, NAN, NAN, NAN};
            const calc::WaterResult there = calc::atTemperature(*water, t);
            if (there.ok()) {
                const calc::Readings readings = calc::readingsOf(there.water);
                point.langelier = readings.classic.langelier;
                point.saturationIndex = readings.standard.saturationIndex;
                point.ccpp = readings.standard.ccpp;
            }
            m_points.push_back(point);
        }
    }
    QStringList summary;
    for (const Point &p : m_points)
        if (p.celsius == 25 || p.celsius == 60)
            summary << pointerText(p.celsius);
    setAccessibleDescription(m_caption + u". "_s + summary.join(u"; "_s));
    update();
}

std::optional<TemperatureChart::Point> TemperatureChart::pointAt(double celsius) const
{
    if (m_points.empty() || celsius < FirstCelsius || celsius > LastCelsius)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(std::lround((celsius - FirstCelsius) / Step));
    return m_points[std::min(index, m_points.size() - 1)];
}

QString TemperatureChart::pointerText(double celsius) const
{
    const std::optional<Point> p = pointAt(celsius);
    if (!p)
        return {};
    return tr("%1 °C: Langelier %2, SI (SM) %3, CCPP %4 mg/L")
        .arg(QString::number(p->celsius, 'f', 0), valueText(p->langelier, 2),
             valueText(p->saturationIndex, 2), valueText(p->ccpp, 1));
}

void TemperatureChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    paintChart(painter, QRectF(rect()).adjusted(0, 0, -1, -1), m_pointer);
}

void TemperatureChart::paintChart(QPainter &painter, const QRectF &area,
                                  std::optional<double> pointer) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(painter.font(), painter.device());
    const double line = fm.height();
    const QColor ink = palette().color(QPalette::Text);
    const QColor faint = palette().color(QPalette::Mid);
    painter.setPen(ink);

    // The caption above, the legend below, the axes' numbers on either side.
    const QRectF captionRect(area.left(), area.top(), area.width(), line * 1.3);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    const double left = area.left() + fm.horizontalAdvance(u"\u22120.00"_s) + line;
    const double right = area.right() - fm.horizontalAdvance(u"\u2212000"_s) - line;
    const double top = captionRect.bottom() + line * 0.5;
    const double bottom = area.bottom() - line * 2.4;
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    const_cast<TemperatureChart *>(this)->m_plot = plot;
    painter.setPen(faint);
    painter.drawRect(plot);

    if (m_points.empty() || plot.width() < 10 || plot.height() < 10) {
        painter.setPen(ink);
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap,
                         tr("No chart: the sample has no readings."));
        painter.restore();
        return;
    }

    std::vector<double> indices, ccpps;
    for (const Point &p : m_points) {
        indices.push_back(p.langelier);
        indices.push_back(p.saturationIndex);
        ccpps.push_back(p.ccpp);
    }
    const Range leftRange = roundRange(indices);
    const Range rightRange = roundRange(ccpps);
    auto x = [&](double celsius) {
        return plot.left() + (celsius - FirstCelsius) / (LastCelsius - FirstCelsius) * plot.width();
    };
    auto y = [&](const Range &r, double v) {
        return plot.bottom() - (v - r.low) / (r.high - r.low) * plot.height();
    };

    // The grid and the numbers of the axes.
    for (double v = leftRange.low; v <= leftRange.high + leftRange.step / 2; v += leftRange.step) {
        const double yy = y(leftRange, v);
        painter.setPen(
            QPen(faint, 0, std::abs(v) < leftRange.step / 1e6 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        painter.setPen(ink);
        painter.drawText(QRectF(area.left(), yy - line / 2, left - area.left() - line / 3, line),
                         Qt::AlignRight | Qt::AlignVCenter, tickText(v, leftRange.step));
    }
    for (double v = rightRange.low; v <= rightRange.high + rightRange.step / 2;
         v += rightRange.step) {
        const double yy = y(rightRange, v);
        painter.drawText(QRectF(right + line / 3, yy - line / 2, area.right() - right, line),
                         Qt::AlignLeft | Qt::AlignVCenter, tickText(v, rightRange.step));
    }
    for (double t = FirstCelsius; t <= LastCelsius; t += 10) {
        const double xx = x(t);
        painter.drawLine(QPointF(xx, plot.bottom()), QPointF(xx, plot.bottom() + line / 4));
        painter.drawText(QRectF(xx - line * 2, plot.bottom() + line / 4, line * 4, line),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(t, 'f', 0));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.2, plot.width(), line),
                     Qt::AlignHCenter, tr("temperature, °C"));

    // The sample's temperature.
    if (m_sampleCelsius) {
        const double xx = x(*m_sampleCelsius);
        painter.setPen(QPen(ink, 1.5, Qt::DashDotLine));
        painter.drawLine(QPointF(xx, plot.top()), QPointF(xx, plot.bottom()));
        painter.drawText(QPointF(xx + 3, plot.top() + line),
                         tr("%1 °C").arg(runtime::Str(*m_sampleCelsius)));
    }

    // The curves, broken where the water has no reading.
    // The legend at the right of the caption line, each curve drawn as it
    // is in the plot.
    double legendWidth = 0;
    for (const Curve &curve : Curves)
        legendWidth += line * 3.5 + fm.horizontalAdvance(curveName(curve));
    double legendX = std::max(captionRect.left() + fm.horizontalAdvance(m_caption) + line * 2,
                              plot.right() - legendWidth + line);
    const double legendY = captionRect.center().y();
    for (const Curve &curve : Curves) {
        const Range &range = curve.rightAxis ? rightRange : leftRange;
        QPainterPath path;
        bool drawing = false;
        for (const Point &p : m_points) {
            const double v = p.*curve.member;
            if (std::isnan(v)) {
                drawing = false;
                continue;
            }
            const QPointF at(x(p.celsius), y(range, v));
            if (drawing)
                path.lineTo(at);
            else
                path.moveTo(at);
            drawing = true;
        }
        const QPen pen(curve.colour, std::max(2.0, line / 8), curve.style, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawPath(path);
        painter.drawLine(QPointF(legendX, legendY), QPointF(legendX + line * 2, legendY));
        painter.setPen(ink);
        const QString name = curveName(curve);
        painter.drawText(QPointF(legendX + line * 2.4, legendY + fm.ascent() / 2.6), name);
        legendX += line * 3.5 + fm.horizontalAdvance(name);
    }

    // The values under the pointer.
    if (pointer) {
        if (const std::optional<Point> p = pointAt(*pointer)) {
            const double xx = x(p->celsius);
            painter.setPen(QPen(faint, 1));
            painter.drawLine(QPointF(xx, plot.top()), QPointF(xx, plot.bottom()));
            const QString text = pointerText(p->celsius);
            const double width = fm.horizontalAdvance(text) + line;
            QRectF box(xx + line / 2, plot.top() + line * 1.5, width, line * 1.4);
            if (box.right() > plot.right())
                box.moveRight(xx - line / 2);
            box.moveLeft(std::max(box.left(), plot.left()));
            painter.setPen(faint);
            painter.setBrush(palette().color(QPalette::ToolTipBase));
            painter.drawRect(box);
            painter.setPen(palette().color(QPalette::ToolTipText));
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    painter.restore();
}

void TemperatureChart::mouseMoveEvent(QMouseEvent *event)
{
    const double px = event->position().x();
    if (m_plot.width() > 0 && px >= m_plot.left() && px <= m_plot.right())
        m_pointer
            = FirstCelsius + (px - m_plot.left()) / m_plot.width() * (LastCelsius - FirstCelsius);
    else
        m_pointer.reset();
    setToolTip(m_pointer ? pointerText(*m_pointer) : QString());
    update();
}

void TemperatureChart::leaveEvent(QEvent *)
{
    m_pointer.reset();
    update();
}
