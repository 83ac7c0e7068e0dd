#include "treatment/Words.h"

#include <cmath>

#include <QObject>

#include "calc/Solutions.h"

using namespace Qt::StringLiterals;
using calc::bands::Index;
using calc::bands::Tendency;

namespace treatment {

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return u"-"_s;
    // -0.00 reads as 0.00.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    return QString::number(rounded == 0 ? 0.0 : value, 'f', decimals);
}

RowValue band(Index index, double value, QString text)
{
    RowValue result{std::move(text), {}, Tendency::Balanced};
    if (const calc::bands::Band *b = calc::bands::bandOf(index, value)) {
        result.words = fromView(b->words);
        result.tendency = b->tendency;
    } else if (std::isfinite(value)) {
        const calc::bands::Table &table = calc::bands::tableOf(index);
        const bool below = value < table.bands.front().from;
        result.words = below ? u"below the graded table"_s : u"above the graded table"_s;
        result.tendency = below ? table.bands.front().tendency : table.bands.back().tendency;
    }
    return result;
}

RowValue rowValue(std::size_t row, bool hasWater, const calc::Readings &r,
                  const ClassicTexts &classic)
{
    if (!hasWater)
        return {};
    const calc::standardMethods::Result &sm = r.standard;
    // The classic five as the main window writes them, their bands from the
    // same numbers as written.
    auto classicRow = [&](std::size_t box, std::optional<Index> index) -> RowValue {
        if (!classic.ok())
            return {u"-"_s, {}, Tendency::Balanced};
        const QString &text = classic.texts[box];
        if (!index)
            return {text, {}, Tendency::Balanced};
        return band(*index, text.toDouble(), text);
    };
    switch (row) {
    case 0:
        return {fixed(r.measurements.pH, 2), {}, Tendency::Balanced};
    case 1:
        return {fixed(r.measurements.tds, 0), {}, Tendency::Balanced};
    case 2:
        return {fixed(r.measurements.calcium, 1), {}, Tendency::Balanced};
    case 3:
        return {fixed(r.measurements.alkalinity, 1), {}, Tendency::Balanced};
    case 4:
        return classicRow(0, std::nullopt);
    case 5:
        return classicRow(1, std::nullopt);
    case 6:
        return classicRow(2, Index::Ryznar);
    case 7:
        return classicRow(3, Index::Langelier);
    case 8:
        return classicRow(4, Index::Puckorius);
    case 9:
        return band(Index::AggressiveIndex, sm.aggressiveIndex, fixed(sm.aggressiveIndex, 2));
    case 10:
        return band(Index::SaturationIndex, sm.saturationIndex, fixed(sm.saturationIndex, 2));
    case 11:
        return band(Index::Ccpp, sm.ccpp, fixed(sm.ccpp, 1));
    case 12:
        return {fixed(sm.equilibriumPh, 2), {}, Tendency::Balanced};
    default:
        return {};
    }
}

QString tendencyStyle(Tendency tendency)
{
    switch (tendency) {
    case Tendency::Scaling:
        return u"QLabel { color: #8a4b00; background: #fff1dc; border-left: 4px solid #d98a1c; padding-left: 4px; }"_s;
    case Tendency::Corrosive:
        return u"QLabel { color: #0d3f7a; background: #e3eefb; border-left: 4px dashed #2f6fc0; padding-left: 4px; }"_s;
    case Tendency::Balanced:
        break;
    }
    return u"QLabel { color: #1b5e20; background: #e6f4e7; border-left: 4px dotted #3d9b45; padding-left: 4px; }"_s;
}

QString doseSentence(const calc::dosing::DoseResult &dose)
{
    const calc::dosing::QuantityEntry &entry = calc::dosing::entryOf(*dose.quantity);
    const double reached = calc::dosing::reading(dose.water, *dose.quantity);
    return QObject::tr("%1 mg/L of %2 brings %3 to %4%5.")
        .arg(fixed(dose.dose, 2), fromView(dose.chemical->formula), fromView(entry.phrase),
             fixed(reached, 2), fromView(entry.unit));
}

QString feedSentence(const calc::dosing::DoseResult &dose, double flow)
{
    const QString formula = fromView(dose.chemical->formula);
    QString text = QObject::tr("At %1 m³/h: %2 kg/day of %3")
                       .arg(QString::number(flow, 'g', 6),
                            fixed(calc::solutions::kilogramsPerDay(dose.dose, flow), 2), formula);
    if (const calc::solutions::Solution *solution
        = calc::solutions::solutionOf(dose.chemical->formula))
        text += QObject::tr(", or %1 L/h of %2 (%3 kg/L)")
                    .arg(fixed(calc::solutions::litresPerHour(*solution, dose.dose, flow), 3),
                         fromView(solution->name), QString::number(solution->density));
    return text + u'.';
}

QStringList doseLines(const std::optional<calc::dosing::DoseResult> &dose,
                      std::optional<double> flow)
{
    if (!dose)
        return {QObject::tr("Dose\tnone")};
    if (!dose->ok()) {
        QString reason = QString::fromStdString(calc::dosing::reasonText(*dose));
        return {
            QObject::tr("Dose\t%1\trefused: %2").arg(fromView(dose->chemical->formula), reason)};
    }
    QStringList lines;
    lines << QObject::tr("Dose\t%1\tmg/L\t%2")
                 .arg(fixed(dose->dose, 2), fromView(dose->chemical->formula));
    lines << QObject::tr("Target\t%1\t%2")
                 .arg(fixed(dose->target, 2),
                      fromView(calc::dosing::entryOf(*dose->quantity).names.front()));
    if (flow) {
        lines << QObject::tr("Flow\t%1\tm³/h").arg(QString::number(*flow, 'g', 6));
        lines << QObject::tr("Feed\t%1\tkg/day")
                     .arg(fixed(calc::solutions::kilogramsPerDay(dose->dose, *flow), 2));
        if (const calc::solutions::Solution *s
            = calc::solutions::solutionOf(dose->chemical->formula))
            lines << QObject::tr("Product\t%1\tL/h\t%2")
                         .arg(fixed(calc::solutions::litresPerHour(*s, dose->dose, *flow), 3),
                              fromView(s->name));
    }
    return lines;
}

} // namespace treatment
