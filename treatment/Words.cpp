#include "treatment/Words.h"

#include <cmath>

#include <QLocale>
#include <QObject>

#include "calc/Solutions.h"
#include "runtime/NumberText.h"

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

const std::array<ReadingInfo, ReadingRowCount> ReadingRows = {{
    {"pH", ""},
    {"TDS", "mg/L"},
    {"Calcium hardness", "mg/L as CaCO3"},
    {"M-alkalinity", "mg/L as CaCO3"},
    {"pHs", ""},
    {"pHeq", ""},
    {"Ryznar", ""},
    {"Langelier", ""},
    {"Puckorius", ""},
    {"AI", ""},
    {"SI (SM)", ""},
    {"CCPP", "mg/L as CaCO3"},
    {"pHeq (SM)", ""},
}};

namespace {

RowValue plain(double value, int decimals)
{
    return {fixed(value, decimals), {}, Tendency::Balanced, runtime::Str(value)};
}

} // namespace

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return u"-"_s;
    QString text = QString::number(value, 'f', decimals);
    // -0.00 reads as 0.00.
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text;
}

double asShown(double value, int decimals)
{
    return std::isfinite(value) ? fixed(value, decimals).toDouble() : value;
}

RowValue band(Index index, double exact, int decimals)
{
    RowValue result{fixed(exact, decimals), {}, Tendency::Balanced, runtime::Str(exact)};
    const double value = asShown(exact, decimals);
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
    // The classic five from the main window's own texts, every digit of
    // which goes in the tooltip and the copy; shown to two decimals.
    auto classicRow = [&](std::size_t box, std::optional<Index> index) -> RowValue {
        if (!classic.ok())
            return {u"-"_s, {}, Tendency::Balanced, u"-"_s};
        const QString &text = classic.texts[box];
        RowValue value = index ? band(*index, text.toDouble(), 2) : plain(text.toDouble(), 2);
        value.full = text;
        return value;
    };
    switch (row) {
    case 0:
        return plain(r.measurements.pH, 2);
    case 1:
        return plain(r.measurements.tds, 0);
    case 2:
        return plain(r.measurements.calcium, 1);
    case 3:
        return plain(r.measurements.alkalinity, 1);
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
        return band(Index::AggressiveIndex, sm.aggressiveIndex, 2);
    case 10:
        return band(Index::SaturationIndex, sm.saturationIndex, 2);
    case 11:
        return band(Index::Ccpp, sm.ccpp, 1);
    case 12:
        return plain(sm.equilibriumPh, 2);
    default:
        return {};
    }
}

namespace {

QString tendencyWord(Tendency tendency)
{
    switch (tendency) {
    case Tendency::Scaling:
        return QObject::tr("scale-forming");
    case Tendency::Corrosive:
        return QObject::tr("corrosive");
    case Tendency::Balanced:
        break;
    }
    return QObject::tr("balanced");
}

} // namespace

Verdict verdictOf(const Tendencies &tendencies)
{
    static const char *const names[]
        = {"Ryznar", "Langelier", "Puckorius", "AI", "SI (SM)", "CCPP"};
    // The CCPP, the amount of calcium carbonate the water would deposit or
    // dissolve, decides; SI (SM) where it has none.
    const std::optional<Tendency> decisive = tendencies[5] ? tendencies[5] : tendencies[4];
    if (!decisive)
        return {};
    Verdict verdict;
    verdict.tendency = *decisive;
    QStringList others;
    for (std::size_t i = 0; i < 4; ++i)
        if (tendencies[i] && *tendencies[i] != *decisive)
            others << QString::fromLatin1(names[i]);
    QString word = tendencyWord(*decisive);
    word[0] = word[0].toUpper();
    verdict.line = QObject::tr("%1, by the CCPP and SI (SM)").arg(word);
    if (others.isEmpty()) {
        verdict.line += QObject::tr("; the other indices agree.");
        return verdict;
    }
    verdict.line += others.size() == 1
                        ? QObject::tr("; %1 reads otherwise.").arg(others.front())
                        : QObject::tr("; %1 and %2 read otherwise.")
                              .arg(others.first(others.size() - 1).join(u", "_s), others.back());
    verdict.why = QObject::tr(
        "The indices answer different questions. SI (SM) and the CCPP (Standard Methods 2330) "
        "take this water's ionic strength, temperature and carbonate balance, and the CCPP says "
        "how much calcium carbonate it would deposit or dissolve: the overall line follows them. "
        "Langelier is the same saturation by the classic calculation, and reads otherwise only "
        "near 0. Ryznar and Puckorius are rules of thumb from cooling-water practice: Puckorius "
        "puts a pH expected from the alkalinity in place of the measured one, so a well buffered "
        "water reads less aggressive by it. The Aggressive Index is a quick check for "
        "asbestos-cement pipe and leaves out the ionic strength.");
    return verdict;
}

Verdict verdictOf(const calc::Readings &readings, const ClassicTexts &classic)
{
    Tendencies tendencies;
    const std::size_t rows[] = {6, 7, 8, 9, 10, 11};
    for (std::size_t i = 0; i < tendencies.size(); ++i) {
        const RowValue value = rowValue(rows[i], true, readings, classic);
        if (!value.words.isEmpty())
            tendencies[i] = value.tendency;
    }
    return verdictOf(tendencies);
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

namespace {

// A quantity of some size, to a sensible number of digits, grouped.
QString amount(double value)
{
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    return QLocale::c().toString(value, 'f', decimals);
}

} // namespace

QString feedSentence(const calc::dosing::DoseResult &dose, double flow,
                     const std::optional<Product> &product)
{
    const Feed feed = feedOf(dose.dose, flow, product);
    const QString formula = fromView(dose.chemical->formula);
    QString text = QObject::tr("At %1 m³/h: %2 kg/day of %3 (%4 kg a month)")
                       .arg(QString::number(flow, 'g', 6), fixed(feed.kilogramsPerDay, 2), formula,
                            amount(feed.kilogramsPerMonth));
    if (product)
        text += QObject::tr("; %1 L/h or %2 mL/min of %3 at %4 kg/L (%5 L a month)")
                    .arg(fixed(feed.productLitresPerHour, 2),
                         amount(feed.productMillilitresPerMinute), product->name,
                         QString::number(product->density), amount(feed.productLitresPerMonth));
    return text + u'.';
}

QString workSentence(const calc::dosing::DoseResult &dose, std::optional<double> flow,
                     const std::optional<Product> &product)
{
    QString text = doseSentence(dose);
    if (!flow)
        return text;
    text.chop(1);
    const Feed feed = feedOf(dose.dose, *flow, product);
    text += QObject::tr("; at %1 m³/h, %2 kg/day")
                .arg(QString::number(*flow, 'g', 6), fixed(feed.kilogramsPerDay, 2));
    if (product)
        text += QObject::tr(", %1 L/h of %2")
                    .arg(fixed(feed.productLitresPerHour, 2), product->name);
    return text + u'.';
}

} // namespace treatment
