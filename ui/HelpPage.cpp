#include "ui/HelpPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

#include "calc/Bands.h"
#include "calc/Coefficients.h"
#include "calc/Dosing.h"
#include "calc/PairCoefficients.h"
#include "calc/StandardMethods.h"
#include "runtime/NumberText.h"

namespace helpPage {

namespace {

// Unset until the help window is first built: the desktop's language is
// looked up then, not at start-up.
std::optional<Edition> s_chosen;

QLatin1String linkName(Edition edition)
{
    return edition == Edition::Persian ? QLatin1String("fa") : QLatin1String("en");
}

} // namespace

Edition editionFor(const QStringList &uiLanguages)
{
    for (const QString &name : uiLanguages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Persian)
            return Edition::Persian;
        if (language == QLocale::English)
            return Edition::English;
    }
    return Edition::English;
}

Edition chosenEdition()
{
    if (!s_chosen)
        s_chosen = editionFor(QLocale::system().uiLanguages());
    return *s_chosen;
}

void choose(Edition edition)
{
    s_chosen = edition;
}

std::optional<Edition> linkedEdition(const QUrl &link)
{
    if (link.scheme() != QLatin1String("edition"))
        return std::nullopt;
    for (const Edition edition : {Edition::English, Edition::Persian}) {
        if (link.path() == linkName(edition))
            return edition;
    }
    return std::nullopt;
}

QString resourcePath(Edition edition)
{
    return edition == Edition::Persian ? QStringLiteral(":/help/fa/page.html")
                                       : QStringLiteral(":/help/page.html");
}

QString html(Edition edition)
{
    QFile file(resourcePath(edition));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString page = fillDosing(fillCoefficients(QString::fromUtf8(file.readAll())), edition);
    return fillBands(std::move(page), edition);
}

namespace {

// The bands' words in the Persian edition, in the order of calc/Bands'
// tables; the English edition takes calc/Bands' own.
QStringList persianBandWords(calc::bands::Index index)
{
    using calc::bands::Index;
    switch (index) {
    case Index::Ryznar:
        return {u"رسوب سنگین"_s, u"رسوب تشکیل می\u200Cشود"_s, u"بدون مشکل"_s, u"آب تهاجمی"_s,
                u"آب بسیار تهاجمی"_s};
    case Index::Langelier:
        return {u"خوردگی جدی"_s, u"کمی خورنده، بدون رسوب"_s,
                u"متعادل، ولی خوردگی حفره\u200Cای ممکن است"_s, u"کمی رسوب\u200Cگذار و خورنده"_s,
                u"رسوب\u200Cگذار، غیرخورنده"_s};
    case Index::Puckorius:
        return {u"آب به تشکیل رسوب گرایش دارد"_s, u"رسوبی تشکیل نمی\u200Cشود"_s};
    case Index::LarsonSkold:
        return {u"کلرید و سولفات بعید است در تشکیل لایه\u200Cی محافظ اختلال کنند"_s,
                u"ممکن است اختلال کنند؛ سرعت خوردگی بیش از حد انتظار"_s,
                u"سرعت بالای خوردگی موضعی انتظار می\u200Cرود"_s};
    case Index::Csmr:
        return {u"نگرانی کم از آزادشدن گالوانیک سرب"_s, u"نگرانی متوسط از آزادشدن گالوانیک سرب"_s,
                u"نگرانی متوسط از آزادشدن گالوانیک سرب"_s};
    case Index::CsmrLowAlkalinity:
        return {u"نگرانی کم از آزادشدن گالوانیک سرب"_s, u"نگرانی متوسط از آزادشدن گالوانیک سرب"_s,
                u"نگرانی زیاد از آزادشدن گالوانیک سرب"_s};
    case Index::GypsumSaturationIndex:
        return {u"زیراشباع از ژیپس"_s, u"اشباع از ژیپس"_s,
                u"فوق\u200Cاشباع از ژیپس: ممکن است رسوب کند"_s};
    default:
        return {};
    }
}

// Where a table's bands come from, in the Persian edition: calc/Bands'
// source in the edition's words, its names and years as they are.
QString persianBandSource(calc::bands::Index index)
{
    using calc::bands::Index;
    switch (index) {
    case Index::LarsonSkold:
        return u"پس از Larson و Skold (1958)، به صورتی که Roberge (2006) جدول کرده است"_s;
    case Index::Csmr:
        return u"قلیاییت 50 میلی\u200Cگرم CaCO3 در لیتر یا بیشتر؛ پس از Edwards و "
               u"Triantafyllidou (2007)، به صورتی که Belitz و همکاران (2016) به کار برده\u200Cاند"_s;
    case Index::CsmrLowAlkalinity:
        return u"قلیاییت کمتر از 50 میلی\u200Cگرم CaCO3 در لیتر؛ پس از Edwards و "
               u"Triantafyllidou (2007)، به صورتی که Belitz و همکاران (2016) به کار برده\u200Cاند"_s;
    case Index::GypsumSaturationIndex:
        return u"بر پایه\u200Cی علامت آن"_s;
    default:
        return {};
    }
}

// How a band's range reads, %1 its start and %2 its end: exactly one
// value, open below, open above, open above after the one-value band
// before it, the last band closed, a band, and a band that starts just
// above the one-value band before it.
struct RangeWords
{
    QString exactly, below, andAbove, above, closed, band, bandAfterPoint;
};

const RangeWords &rangeWords(Edition edition)
{
    static const RangeWords english{
        u"exactly %1"_s, u"below %2"_s,       u"%1 and above"_s,        u"above %1"_s,
        u"%1 to %2"_s,   u"%1 to under %2"_s, u"above %1 to under %2"_s};
    static const RangeWords persian{u"درست %1"_s,
                                    u"کمتر از %2"_s,
                                    u"%1 و بیشتر"_s,
                                    u"بیشتر از %1"_s,
                                    u"از %1 تا %2"_s,
                                    u"از %1 تا کمتر از %2"_s,
                                    u"بیشتر از %1 تا کمتر از %2"_s};
    return edition == Edition::Persian ? persian : english;
}

} // namespace

QString fillBands(QString html, Edition edition)
{
    using namespace calc::bands;
    const RangeWords &words = rangeWords(edition);
    const bool persian = edition == Edition::Persian;
    // A negative number in the Persian edition starts with a left-to-right
    // mark, which keeps its minus sign in front of it.
    auto number = [persian](double value) {
        const QString text = coefficientText(value);
        return persian && value < 0 ? QChar(0x200E) + text : text;
    };
    const std::pair<const char *, Index> tables[]
        = {{"Ryznar", Index::Ryznar},
           {"Langelier", Index::Langelier},
           {"Puckorius", Index::Puckorius},
           {"LarsonSkold", Index::LarsonSkold},
           {"Csmr", Index::Csmr},
           {"CsmrLowAlkalinity", Index::CsmrLowAlkalinity},
           {"Gypsum", Index::GypsumSaturationIndex}};
    for (const auto &[name, index] : tables) {
        const Table &table = tableOf(index);
        // Where the bands come from, CaCO3 with its subscript.
        QString source
            = persian ? persianBandSource(index)
                      : QString::fromUtf8(table.source.data(), qsizetype(table.source.size()));
        if (!source.isEmpty())
            html.replace(u"{BandSource:"_s + QString::fromLatin1(name) + u'}',
                         source.replace(u"CaCO3"_s, u"CaCO<sub>3</sub>"_s));
        const QStringList persianWords = persianBandWords(index);
        // A Persian table without a word for every band is left unfilled,
        // which the help page's tests see.
        if (persian && std::size_t(persianWords.size()) != table.bands.size())
            continue;
        QString rows;
        for (std::size_t i = 0; i < table.bands.size(); ++i) {
            const Band &band = table.bands[i];
            const bool first = i == 0, last = i + 1 == table.bands.size();
            // After a band of one value the next starts just above it.
            const bool afterPoint = !first && table.bands[i - 1].from == table.bands[i - 1].to;
            const QString *range = &words.band;
            if (band.from == band.to)
                range = &words.exactly;
            else if (first && table.openBelow)
                range = &words.below;
            else if (last && table.openAbove && afterPoint)
                range = &words.above;
            else if (last && table.openAbove)
                range = &words.andAbove;
            else if (last)
                range = &words.closed;
            else if (afterPoint)
                range = &words.bandAfterPoint;
            QStringList cells{
                QString(*range)
                    .replace(u"%1"_s, number(band.from))
                    .replace(u"%2"_s, number(band.to)),
                persian ? persianWords[qsizetype(i)]
                        : QString::fromUtf8(band.words.data(), qsizetype(band.words.size()))};
            // Right to left, the rows list their cells from the last column.
            if (persian)
                std::reverse(cells.begin(), cells.end());
            rows += u"<tr><td>"_s + cells.join(u"</td><td>"_s) + u"</td></tr>"_s;
            if (!last)
                rows += u'\n';
        }
        html.replace(u"{BandRows:"_s + QString::fromLatin1(name) + u'}', rows);
    }
    return html;
}

namespace {

// {Name} as the value; {+Name} as a term added in a sum, its sign the
// operator before it: "+ 0.31294", "− 34765.05".
template <typename Table>
void fillFrom(const Table &table, QString &html)
{
    for (const auto &entry : table) {
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        html.replace(u'{' + name + u'}', coefficientText(entry.value));
        html.replace(u"{+"_s + name + u'}', (entry.value < 0 ? u"− "_s : u"+ "_s)
                                                + coefficientText(std::abs(entry.value)));
    }
}

} // namespace

QString fillCoefficients(QString html)
{
    fillFrom(calc::Coefficients, html);
    fillFrom(calc::SmCoefficients, html);
    fillFrom(calc::IonCoefficients, html);
    fillFrom(calc::PairCoefficients, html);
    return html;
}

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// NaOH, Ca(OH)<sub>2</sub>: the digits of a formula as subscripts. The
// point before the water of a hydrate is a middle dot, and the number of
// waters after it is no subscript: Al<sub>2</sub>(SO<sub>4</sub>)<sub>3</sub>·14H<sub>2</sub>O.
QString formulaHtml(std::string_view formula)
{
    QString html;
    bool waters = false;
    for (const char c : formula) {
        if (c == '.') {
            html += QChar(0x00B7);
            waters = true;
        } else if (c >= '0' && c <= '9') {
            html += waters ? QString(QLatin1Char(c)) : u"<sub>"_s + QLatin1Char(c) + u"</sub>"_s;
        } else {
            html += QLatin1Char(c);
            waters = false;
        }
    }
    return html;
}

// What a mole adds, with its sign: +1, −2, 0. In the Persian edition a
// signed number starts with a left-to-right mark, which keeps its sign in
// front of it.
QString perMoleText(double value, Edition edition)
{
    const QString text = coefficientText(value);
    if (value <= 0)
        return value < 0 && edition == Edition::Persian ? QChar(0x200E) + text : text;
    return (edition == Edition::Persian ? u"\u200E+"_s : u"+"_s) + text;
}

// The dissolved solids a dose adds: all of it, a share of it (a
// coagulant's anions, whose metal leaves the water; the chloride of
// chlorine gas; the NaOCl of a dose of hypochlorite written as Cl2), or
// none.
QString solidsText(const calc::dosing::Chemical &chemical, Edition edition)
{
    const bool persian = edition == Edition::Persian;
    if (chemical.addsToTds)
        return persian ? u"به\u00A0اندازه\u200Cی\u00A0دوز"_s : u"+\u00A0dose"_s;
    if (chemical.solidsGramsPerMole > 0) {
        const QString share
            = QString::number(chemical.solidsGramsPerMole / chemical.gramsPerMole, 'g', 3);
        return persian ? share + u"\u00A0برابر\u00A0دوز"_s
                       : u"+\u00A0"_s + share + u"\u00A0·\u00A0dose"_s;
    }
    return u"0"_s;
}

// A row of the table: the formula over the name (and what the dose is
// written as, where it is not the chemical itself), the molar mass, what a
// mole adds, and the dissolved solids it adds.
QString chemicalRow(const calc::dosing::Chemical &chemical, Edition edition)
{
    const bool persian = edition == Edition::Persian;
    QString name
        = u"<b>"_s + formulaHtml(chemical.formula) + u"</b><br>"_s + fromView(chemical.name);
    if (!chemical.dosedAs.empty())
        name += (persian ? u"<br>دوز بر حسب "_s : u"<br>dosed as "_s)
                + formulaHtml(chemical.dosedAs);
    QStringList cells{name,
                      coefficientText(chemical.gramsPerMole),
                      perMoleText(chemical.alkalinity, edition),
                      perMoleText(chemical.carbonate, edition),
                      perMoleText(chemical.calcium, edition),
                      perMoleText(chemical.chloride, edition),
                      perMoleText(chemical.sulfate, edition),
                      perMoleText(chemical.hypochlorite, edition),
                      solidsText(chemical, edition)};
    // The rich text engine lays a row's cells out left to right in either
    // direction: the Persian edition lists them from its last column.
    if (persian)
        std::reverse(cells.begin(), cells.end());
    return u"<tr><td>"_s + cells.join(u"</td><td>"_s) + u"</td></tr>\n"_s;
}

// NaOH: sodium hydroxide, caustic; …: the further names each chemical is
// read by.
QString otherNames()
{
    QStringList chemicals;
    for (const calc::dosing::Chemical &chemical : calc::dosing::Chemicals) {
        QStringList names;
        for (const std::string_view other : chemical.otherNames) {
            if (!other.empty())
                names << fromView(other);
        }
        if (!names.isEmpty())
            chemicals << formulaHtml(chemical.formula) + u": "_s + names.join(u", "_s);
    }
    return chemicals.join(u"; "_s);
}

} // namespace

QString fillDosing(QString html, Edition edition)
{
    namespace dosing = calc::dosing;
    QString rows;
    for (const dosing::Chemical &chemical : dosing::Chemicals)
        rows += chemicalRow(chemical, edition);
    html.replace(u"{ChemicalRows}"_s, rows);
    html.replace(u"{ChemicalNames}"_s, otherNames());
    const std::pair<QString, double> limits[] = {
        {u"MinPh"_s, calc::standardMethods::MinPh},
        {u"FirstDose"_s, dosing::FirstDose},
        {u"MaxDose"_s, dosing::MaxDose},
        {u"ScanDoses"_s, double(dosing::ScanDoses)},
        {u"DoseTolerance"_s, dosing::DoseTolerance},
    };
    for (const auto &[name, value] : limits) {
        // 10^-9 rather than 1 · 10^-9: a product of numbers would be set in
        // the wrong order in right-to-left text.
        QString text = coefficientText(value);
        if (text.startsWith(u"1 · "_s))
            text.remove(0, 4);
        html.replace(u'{' + name + u'}', text);
    }
    return html;
}

QString coefficientText(double value)
{
    QString text = runtime::Str(value);
    // An exponent as a power of ten: 2.5e-05 as 2.5 · 10 to the -5.
    const qsizetype e = text.indexOf(u'e');
    if (e > 0) {
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + u" · 10<sup>"_s + QString::number(exponent) + u"</sup>"_s;
    }
    return text.replace(u'-', QChar(0x2212));
}

QFont font(Edition edition)
{
    // Sized in pixels: the page's layout, with the readings on its first
    // screen, is drawn for a fixed area. Hinted only vertically, letters
    // keep their drawn widths, so the lines break at the same words on every
    // machine and at every screen scale.
    QFont font;
    if (edition == Edition::Persian) {
        // Nazli (Debian's fonts-farsiweb) has the Persian letters and the
        // Latin ones; Persian text runs a little small for its pixel size.
        font.setFamily(QStringLiteral("Nazli"));
        font.setPixelSize(15);
    } else {
        font.setFamily(QStringLiteral("Arial"));
        font.setPixelSize(13);
    }
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QLocale locale(Edition edition)
{
    return edition == Edition::Persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

Qt::LayoutDirection direction(Edition edition)
{
    return edition == Edition::Persian ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace helpPage
