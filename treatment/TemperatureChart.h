#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "calc/Units.h"
#include "calc/Water.h"
#include "treatment/OverTemperature.h"

// Langelier, SI (SM) and CCPP of a water, closed, from 0 to 90 °C, drawn
// with QPainter: the indices on the left axis, the CCPP in mg/L on the
// right, both with their 0 at the same height, the temperature in the unit
// the sample is given in, the water's own temperature marked and the
// values under the pointer shown. After a dose the sample is drawn too,
// pale, under the water after it.
class TemperatureChart : public QWidget
{
    Q_OBJECT

public:
    using Point = treatment::TemperaturePoint;

    static constexpr double FirstCelsius = treatment::FirstCelsius;
    static constexpr double LastCelsius = treatment::LastCelsius;
    static constexpr double Step = treatment::CelsiusStep;

    // One vertical axis: its ends, on whole steps of its tick step.
    struct Axis
    {
        double low;
        double high;
        double step;
    };
    struct Axes
    {
        Axis left;  // Langelier and SI (SM)
        Axis right; // CCPP, mg/L
    };
    // The axes for these points with at most `mostSteps` ticks' steps from
    // bottom to top: both hold 0 and have as many steps below it, so their
    // zeros and their ticks stand at the same heights.
    static Axes axesFor(const std::vector<Point> &points, int mostSteps);
    // The least steps the axes are given where the plot has room for them:
    // fewer read as no scale at all.
    static constexpr int FewestSteps = 4;

    explicit TemperatureChart(QWidget *parent = nullptr);

    // The sample and the water after a dose, either or both none (with no
    // sample the chart says why it is empty); the temperature axis in
    // `unit`, a unit of temperature.
    void setWaters(const std::optional<calc::Water> &sample,
                   const std::optional<calc::Water> &after, const QString &afterName,
                   const calc::Unit &unit);
    // The points of the water shown strong: after the dose, or the sample.
    const std::vector<Point> &points() const { return m_points; }
    // The sample's, when a dose is drawn over it; empty otherwise.
    const std::vector<Point> &samplePoints() const { return m_samplePoints; }
    // The temperature axis's ticks: where each stands, in °C, and its text.
    std::vector<std::pair<double, QString>> temperatureTicks() const;
    // The text under the pointer, or empty.
    QString hoverText() const;
    // The values at a temperature, as the chart shows them under the pointer.
    std::optional<Point> pointAt(double celsius) const;
    // The text shown for the pointer at `celsius`.
    QString pointerText(double celsius) const;

    // Draws the chart into `area`: for the window and for the report.
    void paintChart(QPainter &painter, const QRectF &area, std::optional<double> pointer) const;

    // The axes of the last paint, and the height in the widget at which a
    // value stands on one of them.
    const Axes &shownAxes() const { return m_shown.axes; }
    double rowOf(const Axis &axis, double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Layout
    {
        QRectF plot;
        Axes axes;
    };
    Layout paintInto(QPainter &painter, const QRectF &area, std::optional<double> pointer) const;

    double shownTemperature(double celsius) const;

    std::vector<Point> m_points;
    std::vector<Point> m_samplePoints;
    std::optional<calc::Measurements> m_cachedSample;
    std::vector<Point> m_cachedSamplePoints;
    const calc::Unit *m_unit = nullptr;
    std::optional<double> m_sampleCelsius;
    std::optional<double> m_pointer;
    QString m_caption;
    Layout m_shown{}; // of the last paint, in widget coordinates
};
