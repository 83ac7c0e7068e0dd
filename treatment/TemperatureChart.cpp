/*
 * Draws the Langelier index, SI (SM) and CCPP of a water against temperature with one QPainter
 * routine, paintInto, used by the widget's own paint and by paintChart for any other painter.
 * setWaters fills the strong points, which are the water after a dose or else the sample, and
 * under a dose also the pale sample points, reusing the sample's curves while its measurements
 * stay the same. paintInto picks both vertical axes with axesFor over all points, then draws the
 * grid, curves, legend and pointer box, and returns the plot rectangle and axes. paintEvent keeps
 * that layout in m_shown, and mouseMoveEvent and rowOf read it, so pointer mapping follows the
 * last widget paint.
 */
#include "treatment/TemperatureChart.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "calc/Readings.h"
#include "runtime/NumberText.h"

using namespace Qt::StringLiterals;

namespace {

// The round tick steps that cut `span` into 1 to 10 steps.
std::vector<double> roundSteps(double span)
{
    // The candidates are 1, 2, 2.5 and 5 times three powers of ten, starting at the one just under
    // span/10, and each is kept when it lies between span/10 and span. For span 3 the first power
    // is −1: 0.5, 1, 2 and 2.5 are kept, while 0.1, 0.2 and 0.25 fall under 0.3 and 5 is over 3.
    std::vector<double> steps;
    const int first = static_cast<int>(std::floor(std::log10(span / 10)));
    for (int power = first; power <= first + 2; ++power)
        for (const double m : {1.0, 2.0, 2.5, 5.0}) {
            const double step = m * std::pow(10.0, power);
            if (step >= span / 10 && step <= span)
                steps.push_back(step);
        }
    return steps;
}

double rowIn(const QRectF &plot, const TemperatureChart::Axis &axis, double value)
{
    // A linear map that puts axis.low at the plot's bottom edge and axis.high at its top, because
    // widget rows grow downward; a value outside the axis lands outside the plot.
    return plot.bottom() - (value - axis.low) / (axis.high - axis.low) * plot.height();
}

// Whole steps needed to reach `value` from 0.
int stepsTo(double value, double step)
{
    // The 1e-9 stops rounding error from adding a step to a value that is a whole number of steps:
    // 1.0 with step 0.5 gives 2, not 3, and 1.2 gives 3. Negative values count by their size, so
    // the same call gives the steps below 0.
    return std::max(0, static_cast<int>(std::ceil(std::abs(value) / step - 1e-9)));
}

// The values of one axis: their extremes with 0 between them.
struct Extent
{
    // Both ends start at 0, so an axis spans 0 even when all its values share one sign; an axis
    // whose values are all 0, or all missing, is empty.
    double low = 0;
    double high = 0;
    bool empty() const { return high - low < 1e-12; }
};

QString tickText(double value, double step)
{
    // decimals is the fewest, up to 3, that make the step a whole number once scaled: step 0.25
    // gives 2 and step 5 gives 0, so each tick shows as many decimals as its step needs.
    int decimals = 0;
    while (
        decimals < 3
        && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals)))
               > 1e-6)
        ++decimals;
    // A value within a millionth of a step of 0 is printed as 0, so accumulated error cannot print
    // a negative zero; minus signs become the typographic minus U+2212.
    QString text = QString::number(std::abs(value) < step / 1e6 ? 0.0 : value, 'f', decimals);
    return text.replace(u'-', u'\u2212');
}

QString valueText(double value, int decimals)
{
    // A missing reading is carried as NaN and is shown as the word "none".
    if (std::isnan(value))
        return QStringLiteral("none");
    return QString::number(value, 'f', decimals).replace(u'-', u'\u2212');
}

// Each curve in its own colour and dash, so that it reads in grey too.
struct Curve
{
    // member points at the field of Point that this curve reads, so one path builder serves every
    // curve; rightAxis puts the curve on the CCPP scale instead of the index scale.
    calc::Reading reading;
    QColor colour;
    Qt::PenStyle style;
    double TemperatureChart::Point::*member;
    bool rightAxis;
};

// Langelier and SI (SM) share the left axis and CCPP uses the right. This order is the drawing
// order and the legend's order from left to right.
const Curve Curves[] = {
    {calc::Reading::Langelier, QColor(0x1f, 0x5f, 0xa8), Qt::SolidLine,
     &TemperatureChart::Point::langelier, false},
    {calc::Reading::SaturationIndex, QColor(0xc0, 0x50, 0x10), Qt::DashLine,
     &TemperatureChart::Point::saturationIndex, false},
    {calc::Reading::Ccpp, QColor(0x2e, 0x7d, 0x32), Qt::DotLine, &TemperatureChart::Point::ccpp,
     true},
};

QString temperatureUnitName(const calc::Unit *unit)
{
    // Until a unit is set, the temperature reads in °C, the unit the points carry.
    return unit ? QString::fromUtf8(unit->name) : u"°C"_s;
}

QString curveName(const Curve &curve)
{
    // As the readings name it, with the unit of its axis: "CCPP, mg/L".
    const calc::ReadingEntry &entry = calc::entryOf(curve.reading);
    // A reading with no message unit gets no ", unit" part.
    const QString unit
        = QString::fromUtf8(entry.messageUnit.data(), qsizetype(entry.messageUnit.size()))
              .trimmed();
    return QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()))
           + (unit.isEmpty() ? QString() : u", "_s + unit)
           + (curve.rightAxis ? TemperatureChart::tr(", right axis") : QString());
}

} // namespace

TemperatureChart::Axes TemperatureChart::axesFor(const std::vector<Point> &points, int mostSteps)
{
    // Points with no temperature are skipped. A NaN value leaves its extent unchanged, so a curve
    // with gaps is still scaled on the readings it does have.
    Extent indices, ccpps;
    auto take = [](Extent &extent, double v) {
        if (!std::isnan(v)) {
            extent.low = std::min(extent.low, v);
            extent.high = std::max(extent.high, v);
        }
    };
    for (const Point &p : points) {
        if (std::isnan(p.celsius))
            continue;
        take(indices, p.langelier);
        take(indices, p.saturationIndex);
        take(ccpps, p.ccpp);
    }
    // With nothing but zeros or gaps, both axes run from −1 to 1 in steps of 0.5.
    if (indices.empty() && ccpps.empty())
        return {{-1, 1, 0.5}, {-1, 1, 0.5}};

    // Every pair of round steps, the one that fills the plot best with
    // about five steps; an axis without values follows the other.
    const std::vector<double> none{1.0};
    // An empty axis gets the single step 1.0. Its extent is 0..0, so it adds no steps below or
    // above 0, and its fill counts as a full 1.
    const std::vector<double> leftSteps
        = indices.empty() ? none : roundSteps(indices.high - indices.low);
    const std::vector<double> rightSteps
        = ccpps.empty() ? none : roundSteps(ccpps.high - ccpps.low);
    Axes best{};
    // This is far below any reachable score, so the first pair is taken and later pairs replace it
    // only when strictly better. On a tie, the earlier and smaller step stays.
    double bestScore = -1e300;
    for (const double l : leftSteps)
        for (const double r : rightSteps) {
            // below and above take the larger need of the two axes, so both axes get the same
            // number of steps on each side of 0, which puts their zeros and their ticks at the
            // same heights.
            const int below = std::max(stepsTo(indices.low, l), stepsTo(ccpps.low, r));
            const int above = std::max(stepsTo(indices.high, l), stepsTo(ccpps.high, r));
            const int steps = below + above;
            auto fill = [steps](const Extent &e, double step) {
                return e.empty() ? 1.0 : (e.high - e.low) / (steps * step);
            };
            auto quarter = [](double step) {
                const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
                return std::abs(m - 2.5) < 1e-6 ? 0.03 : 0.0;
            };
            // The score is how much of each axis its values fill, less 0.05 per step away from
            // five, 0.03 for each step based on 2.5, and a full 1 for each step over mostSteps or
            // under the lesser of FewestSteps and mostSteps. Example: indices from −0.3 to 1.2, no
            // CCPP, mostSteps 8. Step 0.2 gives 2 steps below and 6 above, fill 1.5/1.6, and a
            // score of 0.9375 + 1 − 0.15 = 1.7875, beating 0.5 at 0.75 + 1 − 0.05 = 1.70. With
            // mostSteps 6, the 0.2 pair loses 2 more and 0.5 wins.
            const double score = fill(indices, l) + fill(ccpps, r) - 0.05 * std::abs(steps - 5)
                                 - quarter(l) - quarter(r) - std::max(0, steps - mostSteps)
                                 - std::max(0, std::min(FewestSteps, mostSteps) - steps);
            if (score > bestScore) {
                bestScore = score;
                // Each axis end is a whole number of steps from 0: −below·l to above·l on the
                // left, with the same counts on the right.
                best = {{-below * l, above * l, l}, {-below * r, above * r, r}};
            }
        }
    return best;
}

TemperatureChart::TemperatureChart(QWidget *parent)
    : QWidget(parent)
{
    // Mouse tracking delivers move events with no button held, so the pointer readout follows
    // plain hovering.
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

void TemperatureChart::setWaters(const std::optional<calc::Water> &sample,
                                 const std::optional<calc::Water> &after, const QString &afterName,
                                 const calc::Unit &unit)
{
    // Each call starts with no curves. With no sample they stay empty and the paint shows the
    // no-chart text; the sample cache is kept.
    m_points.clear();
    m_samplePoints.clear();
    m_sampleCelsius.reset();
    // Only the address of unit is kept, and it is read at every paint and every pointer text, so
    // the unit object has to live as long as the chart uses it.
    m_unit = &unit;
    if (sample) {
        m_sampleCelsius = sample->celsius;
        // The sample's curves stay while only the dose changes.
        const calc::Measurements m = sample->measurements();
        // The cache compares the five measurements the curves are made from. When all of them
        // match, overTemperature is not run again for the sample, which saves that work while only
        // the dose is being edited.
        const bool same = m_cachedSample && m_cachedSample->celsius == m.celsius
                          && m_cachedSample->pH == m.pH && m_cachedSample->tds == m.tds
                          && m_cachedSample->calcium == m.calcium
                          && m_cachedSample->alkalinity == m.alkalinity;
        if (!same) {
            m_cachedSample = m;
            m_cachedSamplePoints = treatment::overTemperature(*sample);
        }
        // With a dose, the strong curves come from the water after it and the cached sample curves
        // become the pale ones. Without a dose, the sample's curves are strong and no pale curves
        // are drawn.
        m_points = after ? treatment::overTemperature(*after) : m_cachedSamplePoints;
        if (after)
            m_samplePoints = m_cachedSamplePoints;
    }
    m_caption = !sample ? tr("No sample")
                : after ? tr("%1, over the sample (pale)").arg(afterName)
                        : tr("The sample");
    QStringList summary;
    // The accessible description gives the values at exactly 25 and 60 °C, when points fall on
    // those temperatures.
    for (const Point &p : m_points)
        if (p.celsius == 25 || p.celsius == 60)
            summary << pointerText(p.celsius);
    setAccessibleDescription(m_caption + u". "_s + summary.join(u"; "_s));
    update();
}

double TemperatureChart::shownTemperature(double celsius) const
{
    // With no unit set, the °C value is returned as it is.
    if (!m_unit)
        return celsius;
    // The conversions are straight lines: two points give the way back.
    const double zero = calc::toCalculationUnit(*m_unit, 0, 0);
    // The inverse is (celsius − zero) / slope. For a kelvin unit that converts as K − 273.15, zero
    // is −273.15 and slope is 1, so 25 °C shows as 298.15.
    const double slope = calc::toCalculationUnit(*m_unit, 1, 0) - zero;
    return (celsius - zero) / slope;
}

std::vector<std::pair<double, QString>> TemperatureChart::temperatureTicks() const
{
    // Round values of the unit shown, every 10 or 20 of it.
    const double low = shownTemperature(FirstCelsius);
    const double high = shownTemperature(LastCelsius);
    // A shown span over 120 gets a tick every 20 units, so the numbers don't crowd.
    const double step = (high - low) > 120 ? 20 : 10;
    std::vector<std::pair<double, QString>> ticks;
    // The first tick is the first multiple of step at or above the low end; on a kelvin axis
    // starting at 273.15, that is 280. Each tick is mapped back to °C along the same straight
    // line, because the plot's x runs in °C.
    for (double v = std::ceil(low / step - 1e-9) * step; v <= high + 1e-9; v += step) {
        const double celsius
            = FirstCelsius + (v - low) / (high - low) * (LastCelsius - FirstCelsius);
        ticks.emplace_back(celsius, QString::number(v, 'f', 0));
    }
    return ticks;
}

QString TemperatureChart::hoverText() const
{
    return m_pointer ? pointerText(*m_pointer) : QString();
}

std::optional<TemperatureChart::Point> TemperatureChart::pointAt(double celsius) const
{
    if (m_points.empty() || celsius < FirstCelsius || celsius > LastCelsius)
        return std::nullopt;
    // Takes the nearest computed point: the offset from FirstCelsius counted in steps, rounded,
    // then clamped to the last point. This reads the points as spaced Step apart starting at
    // FirstCelsius.
    const auto index = static_cast<std::size_t>(std::lround((celsius - FirstCelsius) / Step));
    return m_points[std::min(index, m_points.size() - 1)];
}

QString TemperatureChart::pointerText(double celsius) const
{
    const std::optional<Point> p = pointAt(celsius);
    if (!p)
        return {};
    // Kelvin temperatures keep two decimals, so values such as 298.15 keep their fraction; other
    // units show whole numbers. The indices show two decimals and CCPP one.
    return tr("%1 %2: Langelier %3, SI (SM) %4, CCPP %5 mg/L")
        .arg(QString::number(shownTemperature(p->celsius), 'f',
                             m_unit && m_unit->kind == calc::Unit::Kind::Kelvin ? 2 : 0),
             temperatureUnitName(m_unit), valueText(p->langelier, 2),
             valueText(p->saturationIndex, 2), valueText(p->ccpp, 1));
}

void TemperatureChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    // The rectangle is one pixel smaller so the right and bottom frame lines fall inside the
    // widget. The returned layout is kept for mouse mapping and rowOf.
    m_shown = paintInto(painter, QRectF(rect()).adjusted(0, 0, -1, -1), m_pointer);
}

void TemperatureChart::paintChart(QPainter &painter, const QRectF &area,
                                  std::optional<double> pointer) const
{
    // Draws without touching m_shown, so painting elsewhere, such as into a report, leaves the
    // widget's pointer mapping as it was.
    paintInto(painter, area, pointer);
}

double TemperatureChart::rowOf(const Axis &axis, double value) const
{
    return rowIn(m_shown.plot, axis, value);
}

TemperatureChart::Layout TemperatureChart::paintInto(QPainter &painter, const QRectF &area,
                                                     std::optional<double> pointer) const
{
    // Everything drawn here sits between save and restore, so the caller's pen, brush and
    // transform come back unchanged, including the tooltip brush set below.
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
    // Room for the ticks' numbers and, turned upright, the axes' titles.
    const double left = area.left() + fm.horizontalAdvance(u"\u22120.00"_s) + line * 2.2;
    const double right = area.right() - fm.horizontalAdvance(u"\u2212000"_s) - line * 2.2;
    const double top = captionRect.bottom() + line * 0.5;
    const double bottom = area.bottom() - line * 2.4;
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    painter.setPen(faint);
    painter.drawRect(plot);

    // The same text appears when the area leaves under 10 pixels for the plot; the returned axes
    // are then all zero.
    if (m_points.empty() || plot.width() < 10 || plot.height() < 10) {
        painter.setPen(ink);
        painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap,
                         tr("No chart: the sample has no readings."));
        painter.restore();
        return {plot, {}};
    }

    // As many steps as leave a line and a half between two ticks' numbers,
    // for both waters.
    std::vector<Point> both = m_points;
    both.insert(both.end(), m_samplePoints.begin(), m_samplePoints.end());
    // mostSteps is how many steps of one and a half lines fit in the plot's height, kept between 2
    // and 8. The pale and strong points are measured together, so both waters share one scale.
    const Axes axes
        = axesFor(both, std::clamp(static_cast<int>(plot.height() / (line * 1.5)), 2, 8));
    auto x = [&](double celsius) {
        return plot.left() + (celsius - FirstCelsius) / (LastCelsius - FirstCelsius) * plot.width();
    };

    // The grid and the numbers of the axes.
    // The two axes share their ticks: one grid line for both, 0 solid.
    const int steps
        = static_cast<int>(std::lround((axes.left.high - axes.left.low) / axes.left.step));
    // lround turns the left axis's span, counted in steps, into a whole number despite float
    // error. One index i then gives matching left and right values, because axesFor gave both axes
    // the same steps below and above 0.
    for (int i = 0; i <= steps; ++i) {
        const double l = axes.left.low + i * axes.left.step;
        const double r = axes.right.low + i * axes.right.step;
        const double yy = rowIn(plot, axes.left, l);
        // The line at 0 is solid and the others are dotted; the near-zero test allows for float
        // error.
        painter.setPen(
            QPen(faint, 0, std::abs(l) < axes.left.step / 1e6 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), yy), QPointF(plot.right(), yy));
        painter.setPen(ink);
        painter.drawText(QRectF(area.left(), yy - line / 2, left - area.left() - line / 3, line),
                         Qt::AlignRight | Qt::AlignVCenter, tickText(l, axes.left.step));
        painter.drawText(QRectF(right + line / 3, yy - line / 2, area.right() - right, line),
                         Qt::AlignLeft | Qt::AlignVCenter, tickText(r, axes.right.step));
    }
    for (const auto &[t, text] : temperatureTicks()) {
        const double xx = x(t);
        painter.drawLine(QPointF(xx, plot.bottom()), QPointF(xx, plot.bottom() + line / 4));
        painter.drawText(QRectF(xx - line * 2, plot.bottom() + line / 4, line * 4, line),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.2, plot.width(), line),
                     Qt::AlignHCenter, tr("temperature, %1").arg(temperatureUnitName(m_unit)));
    // The axes' titles, upright beside their numbers.
    auto upright = [&](double centreX, double angle, const QString &title) {
        painter.save();
        painter.translate(centreX, plot.center().y());
        painter.rotate(angle);
        painter.drawText(QRectF(-plot.height() / 2, -line / 2, plot.height(), line),
                         Qt::AlignCenter, title);
        painter.restore();
    };
    upright(area.left() + line * 0.6, -90, tr("Langelier, SI (SM)"));
    upright(area.right() - line * 0.6, 90, tr("CCPP, mg/L as CaCO3"));

    // The sample's temperature.
    if (m_sampleCelsius) {
        const double xx = x(*m_sampleCelsius);
        painter.setPen(QPen(ink, 1.5, Qt::DashDotLine));
        painter.drawLine(QPointF(xx, plot.top()), QPointF(xx, plot.bottom()));
        painter.drawText(
            QPointF(xx + 3, plot.top() + line),
            tr("%1 %2").arg(QString::number(shownTemperature(*m_sampleCelsius), 'g', 6),
                            temperatureUnitName(m_unit)));
    }

    // The curves, broken where the water has no reading.
    // The legend at the right of the caption line, each curve drawn as it
    // is in the plot.
    double legendWidth = 0;
    for (const Curve &curve : Curves)
        legendWidth += line * 3.5 + fm.horizontalAdvance(curveName(curve));
    // The legend ends near the plot's right edge but never starts before the caption's end plus
    // two lines, so on a narrow chart it runs on past the right.
    double legendX = std::max(captionRect.left() + fm.horizontalAdvance(m_caption) + line * 2,
                              plot.right() - legendWidth + line);
    const double legendY = captionRect.center().y();
    // A NaN ends the current stretch, and the next real value starts a new one with moveTo, so
    // gaps in the readings show as gaps in the curve.
    auto pathOf = [&](const std::vector<Point> &points, const Curve &curve) {
        const Axis &axis = curve.rightAxis ? axes.right : axes.left;
        QPainterPath path;
        bool drawing = false;
        for (const Point &p : points) {
            const double v = p.*curve.member;
            if (std::isnan(v)) {
                drawing = false;
                continue;
            }
            const QPointF at(x(p.celsius), rowIn(plot, axis, v));
            if (drawing)
                path.lineTo(at);
            else
                path.moveTo(at);
            drawing = true;
        }
        return path;
    };
    for (const Curve &curve : Curves) {
        // The sample under the dose, pale and thinner.
        if (!m_samplePoints.empty()) {
            // The pale sample curve is drawn first in each round, so the strong curve lies over
            // it.
            QColor pale = curve.colour;
            pale.setAlphaF(0.4);
            painter.setPen(QPen(pale, std::max(1.5, line / 12), curve.style, Qt::FlatCap));
            painter.drawPath(pathOf(m_samplePoints, curve));
        }
        const QPen pen(curve.colour, std::max(2.0, line / 8), curve.style, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawPath(pathOf(m_points, curve));
        // The legend's sample line uses the strong curve's pen, which is still set from the line
        // above.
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
            // The box starts half a line right of the pointer. If it would cross the plot's right
            // edge, it moves to end half a line left of the pointer, and then it is kept from
            // starting before the plot's left edge.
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
    return {plot, axes};
}

void TemperatureChart::mouseMoveEvent(QMouseEvent *event)
{
    const double px = event->position().x();
    const QRectF &plot = m_shown.plot;
    // Maps x back to °C through the plot of the last widget paint. Before any paint, the plot has
    // no width and no pointer is set.
    if (plot.width() > 0 && px >= plot.left() && px <= plot.right())
        m_pointer = FirstCelsius + (px - plot.left()) / plot.width() * (LastCelsius - FirstCelsius);
    else
        m_pointer.reset();
    // The values are drawn beside the pointer: no tooltip says them again.
    update();
}

void TemperatureChart::leaveEvent(QEvent *)
{
    // Leaving the widget removes the pointer line and its box.
    m_pointer.reset();
    update();
}
