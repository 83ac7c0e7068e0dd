/*
 * Turns calculation results into the words and numbers the treatment panels show. Numbers are
 * rounded to their shown decimals before being placed in a graded band, so the words always match
 * the digits on screen. Each reading row produces a RowValue: the shown text, band words, a
 * tendency and a full-precision text. rowValue and band feed the overall verdict, which lets the
 * CCPP, or SI (SM) when the CCPP has no grade, decide and names any index that disagrees. The
 * sentences for doses, feeds and train steps build on one another, and some extend a shorter
 * sentence by taking off its closing full stop.
 */
#include "treatment/Words.h"

#include <algorithm>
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
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

namespace {

RowValue plain(double value, int decimals)
{
    // An ungraded value has no words and counts as balanced; its full text comes from
    // runtime::Str.
    return {fixed(value, decimals), {}, Tendency::Balanced, runtime::Str(value)};
}

} // namespace

QString fixed(double value, int decimals)
{
    // NaN and infinities show as a dash, which is also what rowValue shows when there is no value.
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
    // Example: 0.499 at 2 decimals becomes 0.5, so it is graded by the "0.50" the user sees.
    return std::isfinite(value) ? fixed(value, decimals).toDouble() : value;
}

RowValue band(Index index, double exact, int decimals)
{
    RowValue result{fixed(exact, decimals), {}, Tendency::Balanced, runtime::Str(exact)};
    const double value = asShown(exact, decimals);
    // Band words are looked up by the rounded value, while the text and the full form keep the
    // exact one.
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

bool isIonRow(std::size_t row)
{
    const calc::Reading reading = ReadingRows[row];
    return reading == calc::Reading::LarsonSkold || reading == calc::Reading::Csmr
           || reading == calc::Reading::GypsumSaturationIndex;
}

bool hasIonReadings(const calc::Readings &readings)
{
    // A finite Larson–Skold value is the sign that the ion readings were worked out.
    return std::isfinite(readings.ions.larsonSkold);
}

QString modelName(calc::Model model)
{
    return model == calc::Model::IonPairs ? QObject::tr("With ion pairs")
                                          : QObject::tr("Standard Methods 2330");
}

bool isPairRow(std::size_t row)
{
    return calc::entryOf(ReadingRows[row]).pairsOnly;
}

QString pairsHeading(const QString &heading, calc::Model model)
{
    return model == calc::Model::IonPairs ? heading + u" (pairs)"_s : heading;
}

QString rowName(std::size_t row, calc::Model model)
{
    const calc::ReadingEntry &entry = calc::entryOf(ReadingRows[row]);
    QString name = fromView(entry.name);
    if (model == calc::Model::IonPairs && ReadingRows[row] == calc::Reading::GypsumSaturationIndex)
        name += u" (pairs)"_s;
    // When the entry has a unit, it follows the name after a comma.
    return entry.unit.empty() ? name : name + u", "_s + fromView(entry.unit);
}

RowValue rowValue(std::size_t row, bool hasWater, const calc::Readings &r,
                  const ClassicTexts &classic)
{
    // With no water, or a row past the table, the value is empty.
    if (!hasWater || row >= ReadingRowCount)
        return {};
    const calc::Reading reading = ReadingRows[row];
    const calc::ReadingEntry &entry = calc::entryOf(reading);
    // The offset from SaturationPh picks, in enum order, the five readings that take the main
    // window's classic texts.
    const auto box = static_cast<int>(reading) - static_cast<int>(calc::Reading::SaturationPh);
    if (box >= 0 && box < 5) {
        // The classic five from the main window's own texts, every digit of
        // which goes in the tooltip and the copy.
        if (!classic.ok())
            return {u"-"_s, {}, Tendency::Balanced, u"-"_s};
        const QString &text = classic.texts[static_cast<std::size_t>(box)];
        RowValue value = entry.bands ? band(*entry.bands, text.toDouble(), entry.decimals)
                                     : plain(text.toDouble(), entry.decimals);
        value.full = text;
        return value;
    }
    const double value = calc::valueOf(r, reading);
    // The CSMR's table is read by the water's alkalinity.
    if (reading == calc::Reading::Csmr)
        return band(calc::bands::csmrIndex(r.measurements.alkalinity), value, entry.decimals);
    return entry.bands ? band(*entry.bands, value, entry.decimals) : plain(value, entry.decimals);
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

namespace {

// The graded readings, in the order of Tendencies.
constexpr std::array<calc::Reading, std::tuple_size_v<Tendencies>> Graded
    = {calc::Reading::Ryznar,          calc::Reading::Langelier,       calc::Reading::Puckorius,
       calc::Reading::AggressiveIndex, calc::Reading::SaturationIndex, calc::Reading::Ccpp};

} // namespace

Verdict verdictOf(const Tendencies &tendencies)
{
    // The CCPP, the amount of calcium carbonate the water would deposit or
    // dissolve, decides; SI (SM) where it has none.
    const std::optional<Tendency> decisive = tendencies[5] ? tendencies[5] : tendencies[4];
    // With neither graded there is no verdict: the line and the reason stay empty.
    if (!decisive)
        return {};
    Verdict verdict;
    verdict.tendency = *decisive;
    QStringList others;
    // Only the first four indices can disagree; an ungraded one is left out of the comparison.
    for (std::size_t i = 0; i < 4; ++i)
        if (tendencies[i] && *tendencies[i] != *decisive)
            others << fromView(calc::entryOf(Graded[i]).name);
    QString word = tendencyWord(*decisive);
    word[0] = word[0].toUpper();
    verdict.line = QObject::tr("%1, by the CCPP and SI (SM)").arg(word);
    if (others.isEmpty()) {
        verdict.line += QObject::tr("; the other indices agree.");
        return verdict;
    }
    // Two dissenters read "A and B", and three read "A, B and C": every name but the last is
    // joined by commas.
    verdict.line += others.size() == 1
                        ? QObject::tr("; %1 reads otherwise.").arg(others.front())
                        : QObject::tr("; %1 and %2 read otherwise.")
                              .arg(others.first(others.size() - 1).join(u", "_s), others.back());
    // The explanation is given only when some index disagrees.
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
    for (std::size_t i = 0; i < tendencies.size(); ++i) {
        // Each graded reading is looked up by its place in ReadingRows, so a change in the row
        // order does not shift the verdict.
        const auto row = static_cast<std::size_t>(
            std::find(ReadingRows.begin(), ReadingRows.end(), Graded[i]) - ReadingRows.begin());
        const RowValue value = rowValue(row, true, readings, classic);
        // A reading counts only when rowValue gave it band words, which a missing or non-finite
        // value does not have.
        if (!value.words.isEmpty())
            tendencies[i] = value.tendency;
    }
    return verdictOf(tendencies);
}

QString tendencyStyle(Tendency tendency)
{
    switch (tendency) {
    case Tendency::Scaling:
        // Each tendency also has its own border style (solid, dashed or dotted), so the tendencies
        // can be told apart without colour.
        return u"QLabel { color: #8a4b00; background: #fff1dc; border-left: 4px solid #d98a1c; padding-left: 4px; }"_s;
    case Tendency::Corrosive:
        return u"QLabel { color: #0d3f7a; background: #e3eefb; border-left: 4px dashed #2f6fc0; padding-left: 4px; }"_s;
    case Tendency::Balanced:
        break;
    }
    return u"QLabel { color: #1b5e20; background: #e6f4e7; border-left: 4px dotted #3d9b45; padding-left: 4px; }"_s;
}

QString doseName(const calc::dosing::Chemical &chemical)
{
    return chemical.dosedAs.empty()
               ? fromView(chemical.formula)
               : QObject::tr("%1 as %2")
                     .arg(fromView(chemical.formula), fromView(chemical.dosedAs));
}

QString doseSentence(const calc::dosing::DoseResult &dose)
{
    // A fixed dose says what it does to the pH.
    const calc::Reading quantity = dose.quantity.value_or(calc::Reading::Ph);
    const calc::ReadingEntry &entry = calc::entryOf(quantity);
    const double reached = calc::dosing::reading(dose.water, quantity);
    const QString chemical
        = dose.chemical->dosedAs.empty()
              ? fromView(dose.chemical->formula)
              : QObject::tr("%1 as %2")
                    .arg(fromView(dose.chemical->formula), fromView(dose.chemical->dosedAs));
    return QObject::tr("%1 mg/L of %2 brings %3 to %4%5.")
        .arg(fixed(dose.dose, 2), chemical, fromView(entry.phrase), fixed(reached, 2),
             fromView(entry.messageUnit));
}

namespace {

// A quantity of some size, to a sensible number of digits, grouped.
QString amount(double value)
{
    // 250 shows as "250", 12.34 as "12.3", 3.456 as "3.46" and 0.1234 as "0.123"; a negative value
    // takes three decimals.
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    return QLocale::c().toString(value, 'f', decimals);
}

} // namespace

QString feedSentence(const calc::dosing::DoseResult &dose, double flow,
                     const std::optional<Product> &product)
{
    const Feed feed = feedOf(dose.dose, flow, product);
    const QString formula = doseName(*dose.chemical);
    QString text = QObject::tr("At %1 m³/h: %2 kg/day of %3 (%4 kg a month)")
                       .arg(QString::number(flow, 'g', 6), fixed(feed.kilogramsPerDay, 2), formula,
                            amount(feed.kilogramsPerMonth));
    // The product part, in litres and millilitres, is added only when a product is given.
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
    // The closing full stop of the dose sentence is removed so the feed can follow after a
    // semicolon; one full stop is added back at the end.
    text.chop(1);
    const Feed feed = feedOf(dose.dose, *flow, product);
    text += QObject::tr("; at %1 m³/h, %2 kg/day")
                .arg(QString::number(*flow, 'g', 6), fixed(feed.kilogramsPerDay, 2));
    if (product)
        text += QObject::tr(", %1 L/h of %2")
                    .arg(fixed(feed.productLitresPerHour, 2), product->name);
    return text + u'.';
}

QString afterName(const Case &c, const Outcome &outcome)
{
    if (outcome.oneDose())
        return QObject::tr("After the dose");
    // afterStep is zero-based, so a stop before the last step is named by its 1-based number, and
    // anything else counts as the whole train.
    if (outcome.afterStep < int(c.steps.size()) - 1)
        return QObject::tr("After step %1").arg(outcome.afterStep + 1);
    return QObject::tr("After the train");
}

QString stepTitle(const StepEntry &step)
{
    // An empty value shows as an ellipsis, so the title always reads as a sentence.
    const QString value = step.value.trimmed().isEmpty() ? u"…"_s : step.value.trimmed();
    switch (step.kind) {
    case StepKind::Dose: {
        const calc::dosing::Chemical *chemical = step.dose.chosen();
        if (!chemical)
            return QObject::tr("Dose, no chemical chosen");
        const QString formula = fromView(chemical->formula);
        const QString target
            = step.dose.target.trimmed().isEmpty() ? u"…"_s : step.dose.target.trimmed();
        // A fixed dose gives an amount in the chemical's dose unit; any other dose gives a target
        // for a reading.
        if (step.dose.fixed)
            return QObject::tr("Dose %1 %2 %3")
                .arg(formula, target, QString::fromStdString(calc::dosing::doseUnit(*chemical)));
        return QObject::tr("Dose %1 to %2 %3")
            .arg(formula, fromView(calc::entryOf(step.dose.quantity).name), target);
    }
    case StepKind::Blend:
        return QObject::tr("Blend %1 % of a second water").arg(value);
    case StepKind::Air:
        return QObject::tr("Air at %1 µatm CO2")
            .arg(step.value.trimmed().isEmpty() ? runtime::Str(calc::AirCo2) : value);
    case StepKind::Temperature:
        return QObject::tr("Temperature %1 °C").arg(value);
    case StepKind::Cycles:
        if (step.toTarget)
            return QObject::tr("Cycles to %1 %2")
                .arg(fromView(calc::entryOf(step.quantity).name), value);
        return QObject::tr("Cycles %1").arg(value);
    }
    return {};
}

QString stepResult(const StepOutcome &step)
{
    // A step that produced no water reports only the reason it failed.
    if (!step.water)
        return step.reason;
    if (step.dose && step.dose->ok())
        return doseSentence(*step.dose);
    // Cycles solved for a target report the cycles they found and the reading they reached.
    if (step.step && step.step->kind == StepKind::Cycles && step.step->solves()) {
        const calc::ReadingEntry &entry = calc::entryOf(*step.step->quantity);
        return QObject::tr("%1 cycles bring %2 to %3%4.")
            .arg(fixed(step.solved, 2), fromView(entry.phrase),
                 fixed(calc::dosing::reading(*step.water, *step.step->quantity), 2),
                 fromView(entry.messageUnit));
    }
    // Any other step reports the pH and temperature of the water it leaves.
    return QObject::tr("The water after it: pH %1, %2 °C.")
        .arg(fixed(step.water->pH, 2), fixed(step.water->celsius, 1));
}

QString stepLine(std::size_t index, const StepEntry &entry, const StepOutcome &step)
{
    // A successful dose takes the longer sentence that includes flow and product; every other step
    // takes stepResult.
    QString result = step.dose && step.dose->ok()
                         ? workSentence(*step.dose, step.flow, step.product)
                         : stepResult(step);
    // The index is zero-based, so the first step reads "Step 1: …".
    return QObject::tr("Step %1: %2. %3").arg(index + 1).arg(stepTitle(entry), result);
}

} // namespace treatment
