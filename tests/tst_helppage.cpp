#include <map>
#include <tuple>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>

#include "calc/Bands.h"
#include "calc/Coefficients.h"
#include "calc/Corrosion.h"
#include "calc/Dosing.h"
#include "calc/Formulas.h"
#include "calc/IndexCalculator.h"
#include "calc/IonPairs.h"
#include "calc/PairCoefficients.h"
#include "calc/StandardMethods.h"
#include "calc/Train.h"
#include "runtime/Log.h"
#include "runtime/NumberText.h"
#include "tests/MemoryFieldStore.h"
#include "tests/Samples.h"
#include "ui/Form2.h"
#include "ui/HelpPage.h"

using namespace Qt::StringLiterals;
using helpPage::Edition;

Q_DECLARE_METATYPE(helpPage::Edition)

// What the help page says, in both editions: the formulas as the
// calculation computes them, the worked example's numbers, the edition the
// desktop's language picks, and text the page's own font can draw.
class TestHelpPage : public QObject
{
    Q_OBJECT

private slots:
    void formulasNameTheCoefficients_data();
    void formulasNameTheCoefficients();
    void coefficientTexts();
    void workedExample_data();
    void workedExample();
    void standardMethodsFormulas_data();
    void standardMethodsFormulas();
    void standardMethodsExample_data();
    void standardMethodsExample();
    void dosingSection_data();
    void dosingSection();
    void trainSection_data();
    void trainSection();
    void chemicalRowsAsDosed_data();
    void chemicalRowsAsDosed();
    void ionAndPairFormulas_data();
    void ionAndPairFormulas();
    void ionsSection_data();
    void ionsSection();
    void pairsSection_data();
    void pairsSection();
    void bandSources_data();
    void bandSources();
    void gradedTablesFromBands_data();
    void gradedTablesFromBands();
    void glyphsInFont_data();
    void glyphsInFont();
    void wordsStayJoined();
    void minusBeforeItsNumber_data();
    void minusBeforeItsNumber();
    void editionForLanguages_data();
    void editionForLanguages();
    void desktopLanguage();
};

namespace {

void addEditionRows()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("English") << Edition::English;
    QTest::newRow("Persian") << Edition::Persian;
}

template <typename Entry>
QString coefficientName(const Entry &entry)
{
    return QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
}

// The part of the edition's source between two markers.
QString sourceBetween(Edition edition, const QString &begin, const QString &end)
{
    QFile file(helpPage::resourcePath(edition));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString source = QString::fromUtf8(file.readAll());
    const qsizetype from = source.indexOf(begin);
    const qsizetype to = source.indexOf(end);
    return from >= 0 && to > from ? source.mid(from, to - from) : QString();
}

// The {Name}s a piece of the page's source names, and the numbers it holds
// besides, in order.
const QRegularExpression Placeholder(u"\\{(\\w+)\\}"_s);

QSet<QString> namedIn(const QString &source)
{
    QSet<QString> named;
    for (const QRegularExpressionMatch &match : Placeholder.globalMatch(source))
        named << match.captured(1);
    return named;
}

QStringList otherNumbersIn(QString source)
{
    source.remove(Placeholder);
    // A tag parts what it stands between: CO<sub>3</sub><sup>2-</sup>.
    source.replace(QRegularExpression(u"<[^>]*>"_s), u" "_s);
    QStringList numbers;
    for (const QRegularExpressionMatch &match :
         QRegularExpression(u"\\d+(\\.\\d+)?"_s).globalMatch(source))
        numbers << match.captured();
    return numbers;
}

// The page's document as a help window shows it.
struct ShownPage
{
    explicit ShownPage(Edition edition)
        : form((helpPage::choose(edition), std::make_unique<Form2>()))
        , page(form->findChild<QTextBrowser *>(u"helpText"_s))
    {
    }
    std::unique_ptr<Form2> form;
    QTextBrowser *page;
};

// Every fragment of the document, block by block.
template <typename Visit>
void forEachFragment(const QTextDocument *document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            visit(block, it.fragment());
    }
}

// Every number of the document in an anchor named with the prefix, against
// the values it should show rounded to its printed digits: empty when each
// is right and each value is printed at least once, or what is wrong. The
// rich text engine names the first character of an anchor only, and the
// number runs on from there.
QString namedNumbersMismatch(const QTextDocument *document, const QString &prefix,
                             const std::map<QString, double> &expected)
{
    QList<std::pair<QString, QString>> printed;
    QString problem;
    const QRegularExpression number(u"\\d+(\\.\\d+)?"_s);
    forEachFragment(document, [&](const QTextBlock &block, const QTextFragment &fragment) {
        const QStringList names = fragment.charFormat().anchorNames();
        if (names.size() != 1 || !names[0].startsWith(prefix))
            return;
        const QRegularExpressionMatch match = number.match(
            block.text(), fragment.position() - block.position(), QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch())
            printed.append({names[0], match.captured()});
        else
            problem = u"no number at "_s + names[0];
    });
    if (!problem.isEmpty())
        return problem;

    QSet<QString> found;
    for (const auto &[name, text] : std::as_const(printed)) {
        const auto value = expected.find(name);
        if (value == expected.end())
            return u"a number nothing checks: "_s + name;
        const qsizetype point = text.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
        if (QString::number(value->second, 'f', decimals) != text)
            return name + u": page "_s + text + u", calculation "_s
                   + QString::number(value->second, 'g', 17);
        found << name;
    }
    for (const auto &[name, value] : expected) {
        if (!found.contains(name))
            return u"not on the page: "_s + name;
    }
    return QString();
}

} // namespace

void TestHelpPage::formulasNameTheCoefficients_data()
{
    addEditionRows();
}

// The formulas hold no number of their own: every coefficient of the
// calculation's table stands in them by name, nothing else does, and the
// page shows each one as that table's value. (The one other number, the 2
// of "2 pHs", is pHs + pHs in the calculation, no coefficient.)
void TestHelpPage::formulasNameTheCoefficients()
{
    QFETCH(Edition, edition);

    const QString formulas
        = sourceBetween(edition, u"<!-- formulas -->"_s, u"<!-- /formulas -->"_s);
    QVERIFY(!formulas.isEmpty());

    QSet<QString> table;
    for (const calc::CoefficientEntry &entry : calc::Coefficients)
        table << coefficientName(entry);
    QCOMPARE(namedIn(formulas), table);
    QCOMPARE(otherNumbersIn(formulas), QStringList(2, u"2"_s));

    // As shown: each coefficient in the formula lines, and no name left.
    ShownPage shown(edition);
    const QString text = shown.page->toPlainText();
    QVERIFY(!text.contains(Placeholder));
    const QString pHsLine
        = u"pHs = ("_s + helpPage::coefficientText(9.3) + u" + A + B) − (C + D)"_s;
    QVERIFY2(text.contains(pHsLine), qPrintable(pHsLine));
    for (const calc::CoefficientEntry &entry : calc::Coefficients)
        QVERIFY2(text.contains(helpPage::coefficientText(entry.value)), entry.name.data());
}

// The page writes each coefficient so that it reads back as exactly the
// double the calculation uses.
// Both editions' graded tables are written from calc/Bands, which Corvane
// Treatment reads its readings in words from: the rows as each page has
// always printed them, the Persian with its own words, its cells from the
// right and a left-to-right mark before a minus sign.
void TestHelpPage::gradedTablesFromBands_data()
{
    QTest::addColumn<helpPage::Edition>("edition");
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("English")
        << helpPage::Edition::English
        << samples::strings({
               "<tr><td>below 5.5</td><td>heavy scale</td></tr>\n"
               "<tr><td>5.5 to under 6.2</td><td>scale forms</td></tr>\n"
               "<tr><td>6.2 to under 6.8</td><td>no difficulties</td></tr>\n"
               "<tr><td>6.8 to under 8.5</td><td>aggressive water</td></tr>\n"
               "<tr><td>8.5 and above</td><td>very aggressive water</td></tr>\n</table>",
               "<tr><td>−2 to under −0.5</td><td>serious corrosion</td></tr>\n"
               "<tr><td>−0.5 to under 0</td><td>slightly corrosive, no scale</td></tr>\n"
               "<tr><td>exactly 0</td><td>balanced, but pitting corrosion is possible</td></tr>\n"
               "<tr><td>above 0 to under 0.5</td><td>slightly scale-forming and "
               "corrosive</td></tr>\n"
               "<tr><td>0.5 to 2</td><td>scale-forming, not corrosive</td></tr>\n</table>",
               "<tr><td>below 6</td><td>the water tends to form scale</td></tr>\n"
               "<tr><td>6 and above</td><td>no scale forms</td></tr>\n</table>",
               "<tr><td>below 0.8</td><td>chloride and sulfate unlikely to interfere with "
               "protective film formation</td></tr>\n"
               "<tr><td>0.8 to under 1.2</td><td>may interfere; higher corrosion rates than "
               "expected</td></tr>\n"
               "<tr><td>1.2 and above</td><td>high rates of localized corrosion "
               "expected</td></tr>\n</table>",
               "<tr><td>below 0.2</td><td>low concern for galvanic lead release</td></tr>\n"
               "<tr><td>0.2 to under 0.5</td><td>moderate concern for galvanic lead "
               "release</td></tr>\n"
               "<tr><td>0.5 and above</td><td>high concern for galvanic lead release</td></tr>\n"
               "</table>",
               "<tr><td>below 0</td><td>undersaturated with gypsum</td></tr>\n"
               "<tr><td>exactly 0</td><td>saturated with gypsum</td></tr>\n"
               "<tr><td>above 0</td><td>supersaturated with gypsum: it can deposit</td></tr>\n"
               "</table>",
           });
    QTest::newRow("Persian")
        << helpPage::Edition::Persian
        << samples::strings({
               "<tr><td>رسوب سنگین</td><td>کمتر از 5.5</td></tr>\n"
               "<tr><td>رسوب تشکیل می\u200Cشود</td><td>از 5.5 تا کمتر از 6.2</td></tr>\n"
               "<tr><td>بدون مشکل</td><td>از 6.2 تا کمتر از 6.8</td></tr>\n"
               "<tr><td>آب تهاجمی</td><td>از 6.8 تا کمتر از 8.5</td></tr>\n"
               "<tr><td>آب بسیار تهاجمی</td><td>8.5 و بیشتر</td></tr>\n</table>",
               "<tr><td>خوردگی جدی</td><td>از \u200E−2 تا کمتر از \u200E−0.5</td></tr>\n"
               "<tr><td>کمی خورنده، بدون رسوب</td><td>از \u200E−0.5 تا کمتر از 0</td></tr>\n"
               "<tr><td>متعادل، ولی خوردگی حفره\u200Cای ممکن است</td><td>درست 0</td></tr>\n"
               "<tr><td>کمی رسوب\u200Cگذار و خورنده</td><td>بیشتر از 0 تا کمتر از 0.5</td></tr>\n"
               "<tr><td>رسوب\u200Cگذار، غیرخورنده</td><td>از 0.5 تا 2</td></tr>\n</table>",
               "<tr><td>آب به تشکیل رسوب گرایش دارد</td><td>کمتر از 6</td></tr>\n"
               "<tr><td>رسوبی تشکیل نمی\u200Cشود</td><td>6 و بیشتر</td></tr>\n</table>",
               "<tr><td>نگرانی کم از آزادشدن گالوانیک سرب</td><td>کمتر از 0.2</td></tr>\n"
               "<tr><td>نگرانی متوسط از آزادشدن گالوانیک سرب</td><td>از 0.2 تا کمتر از "
               "0.5</td></tr>\n"
               "<tr><td>نگرانی زیاد از آزادشدن گالوانیک سرب</td><td>0.5 و بیشتر</td></tr>\n"
               "</table>",
               "<tr><td>زیراشباع از ژیپس</td><td>کمتر از 0</td></tr>\n"
               "<tr><td>اشباع از ژیپس</td><td>درست 0</td></tr>\n"
               "<tr><td>فوق\u200Cاشباع از ژیپس: ممکن است رسوب کند</td><td>بیشتر از "
               "0</td></tr>\n</table>",
           });
}

void TestHelpPage::gradedTablesFromBands()
{
    QFETCH(helpPage::Edition, edition);
    QFETCH(QStringList, tables);
    const QString page = helpPage::html(edition);
    QVERIFY(!page.contains(u"{BandRows"_s));
    QVERIFY(!page.contains(u"{BandSource"_s));
    for (const QString &table : tables)
        QVERIFY2(page.contains(table), qPrintable(table));
}

void TestHelpPage::coefficientTexts()
{
    auto readBack = [](QString text) {
        text.replace(u" · 10<sup>"_s, u"e"_s).remove(u"</sup>"_s);
        return runtime::Num(text.replace(QChar(0x2212), u'-'));
    };
    for (const calc::CoefficientEntry &entry : calc::Coefficients) {
        const QString text = helpPage::coefficientText(entry.value);
        QVERIFY2(!text.contains(u'-'), qPrintable(text));
        QCOMPARE(readBack(text), entry.value);
    }
    for (const calc::SmCoefficientEntry &entry : calc::SmCoefficients) {
        const QString text = helpPage::coefficientText(entry.value);
        QVERIFY2(!text.contains(u'-') && !text.contains(u'e'), qPrintable(text));
        QCOMPARE(readBack(text), entry.value);
    }
    QCOMPARE(helpPage::coefficientText(-13.12), u"\u221213.12"_s);
    QCOMPARE(helpPage::coefficientText(2.5e-5), u"2.5 · 10<sup>\u22125</sup>"_s);
    QCOMPARE(helpPage::fillCoefficients(u"B = {TemperatureFactor} x + {Unknown}"_s),
             u"B = \u221213.12 x + {Unknown}"_s);
}

void TestHelpPage::workedExample_data()
{
    addEditionRows();
}

// Every number of the worked example is the calculation's own, rounded to
// the digits the page prints: the logarithms and the terms A to D, the sums
// and pHs and pHeq, as the calculation's formulas give them for the
// example's inputs; the texts of the pHs and pHeq boxes and the three
// indices, as the calculation writes them into its boxes.
void TestHelpPage::workedExample()
{
    QFETCH(Edition, edition);
    using namespace calc::formula;
    auto lg = [](double x) { return runtime::Log(x) / runtime::Log(10.0); };

    // 25 °C, pH 7.5, TDS 500, hardness 200, alkalinity 150.
    MemoryFieldStore store;
    for (qsizetype i = 0; i < samples::InputBoxes.size(); ++i)
        store.setText(samples::InputBoxes[i], samples::WorkedExample[i]);
    IndexCalculator::run(store);
    auto box = [&store](const char *name) {
        return runtime::Num(store.text(QString::fromLatin1(name)));
    };

    const double a = termA(500), b = termB(25), c = termC(200), d = termD(150);
    const std::map<QString, double> expected = {
        {u"ex-logTds"_s, lg(500)},
        {u"ex-A"_s, a},
        {u"ex-logKelvin"_s, lg(298)},
        {u"ex-B"_s, b},
        {u"ex-logCa"_s, lg(200)},
        {u"ex-C"_s, c},
        {u"ex-D"_s, d},
        {u"ex-first"_s, (9.3 + a) + b},
        {u"ex-second"_s, c + d},
        {u"ex-pHs"_s, saturationPh(a, b, c, d)},
        {u"ex-slopeD"_s, calc::coefficient(calc::Coefficient::EquilibriumSlope) * d},
        {u"ex-pHeq"_s, equilibriumPh(150)},
        {u"ex-pHsShown"_s, box("Text7")},
        {u"ex-pHeqShown"_s, box("Text8")},
        {u"ex-Ryznar"_s, box("Text9")},
        {u"ex-Langelier"_s, box("Text10")},
        {u"ex-Puckorius"_s, box("Text11")},
    };

    ShownPage shown(edition);
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"ex-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The design's rounded results, and the box texts to the last digit.
    QCOMPARE(QString::number(box("Text9"), 'f', 2), u"7.46"_s);
    QVERIFY(shown.page->toPlainText().contains(samples::WorkedExampleShown[0]));
    QVERIFY(shown.page->toPlainText().contains(samples::WorkedExampleShown[4]));
}

void TestHelpPage::standardMethodsFormulas_data()
{
    addEditionRows();
}

// The Standard Methods formulas name the coefficients of their own table,
// every one of them and nothing else, and the page shows each as that
// table's value. Their other numbers are no coefficients: charges, the
// stoichiometry of carbonate, the subscript of the sample as measured, the
// power of (E T) and the square root written as a power.
void TestHelpPage::standardMethodsFormulas()
{
    QFETCH(Edition, edition);

    const QString formulas = sourceBetween(edition, u"<!-- standard-methods formulas -->"_s,
                                           u"<!-- /standard-methods formulas -->"_s);
    QVERIFY(!formulas.isEmpty());
    QSet<QString> table;
    for (const calc::SmCoefficientEntry &entry : calc::SmCoefficients)
        table << coefficientName(entry);
    QCOMPARE(namedIn(formulas), table);
    const QSet<QString> structural
        = {u"0"_s, u"1"_s, u"1.5"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"8"_s};
    for (const QString &number : otherNumbersIn(formulas))
        QVERIFY2(structural.contains(number), qPrintable(number));

    ShownPage shown(edition);
    const QString text = shown.page->toPlainText();
    QVERIFY(!text.contains(Placeholder));
    for (const calc::SmCoefficientEntry &entry : calc::SmCoefficients) {
        QString shownValue = helpPage::coefficientText(entry.value);
        shownValue.remove(QRegularExpression(u"<[^>]*>"_s));
        QVERIFY2(text.contains(shownValue), entry.name.data());
    }
    // The signs stand in the formulas, the magnitudes in the table.
    QVERIFY(text.contains(u"log K1 = −356.3094 − 0.06091964 TK + 21834.37/TK"_s));
}

void TestHelpPage::standardMethodsExample_data()
{
    addEditionRows();
}

// The worked example done both ways: every number of the Standard Methods
// column and its reading is the calculation's own, rounded as printed, and
// the classic column beside it shows the classic results.
void TestHelpPage::standardMethodsExample()
{
    QFETCH(Edition, edition);
    using namespace calc::standardMethods;

    const Constants at25 = constantsAt(25);
    const double I = ionicStrength(500);
    const Result r = calculate(25, 7.5, 500, 200, 150);
    QVERIFY(r.ok());
    const std::map<QString, double> expected = {
        {u"sm-pK2"_s, at25.pK2},
        {u"sm-pKs"_s, at25.pKs},
        {u"sm-A"_s, at25.A},
        {u"sm-I"_s, I},
        {u"sm-pfm"_s, daviesPfm(at25.A, I)},
        {u"sm-pHs"_s, r.saturationPh},
        {u"sm-SI"_s, r.saturationIndex},
        {u"sm-pHeq"_s, r.equilibriumPh},
        {u"sm-CCPP"_s, r.ccpp},
        {u"sm-AI"_s, r.aggressiveIndex},
    };
    ShownPage shown(edition);
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"sm-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestHelpPage::dosingSection_data()
{
    addEditionRows();
}

// The dosing section: its table shows every chemical of the calculation's
// table with its molar mass, its search's limits are the calculation's,
// and every number of its worked example is the calculation's own,
// rounded as printed (a negative one printed after its minus sign).
void TestHelpPage::dosingSection()
{
    QFETCH(Edition, edition);
    using namespace calc;
    using calc::Reading;

    ShownPage shown(edition);
    const QString text = shown.page->toPlainText();
    for (const dosing::Chemical &chemical : dosing::Chemicals) {
        // The point before a hydrate's water as a middle dot.
        const QString formula = QString::fromUtf8(chemical.formula.data(), chemical.formula.size())
                                    .replace(u'.', QChar(0x00B7));
        const QString name = QString::fromUtf8(chemical.name.data(), chemical.name.size());
        QVERIFY2(text.contains(formula) && text.contains(name), qPrintable(formula));
        QVERIFY2(text.contains(helpPage::coefficientText(chemical.gramsPerMole)),
                 qPrintable(formula));
    }
    for (const double limit :
         {standardMethods::MinPh, dosing::FirstDose, dosing::MaxDose, double(dosing::ScanDoses)})
        QVERIFY(text.contains(helpPage::coefficientText(limit)));
    // The tolerance as a power of ten, its exponent in rich text.
    const QString tolerance = helpPage::coefficientText(dosing::DoseTolerance)
                                  .remove(QRegularExpression(u"^1 · |<[^>]*>"_s));
    QVERIFY2(text.contains(tolerance + u" "_s), qPrintable(tolerance));

    const Water water = sampleWater({25, 7.0, 200, 100, 100}).water;
    const Readings sample = readingsOf(water);
    std::map<QString, double> expected = {
        {u"dose-CT"_s, water.contents.carbonate * 1000},
        {u"dose-SI0"_s, -sample.standard.saturationIndex},
        {u"dose-CCPP0"_s, -sample.standard.ccpp},
    };
    const std::pair<const char *, const char *> chemicals[]
        = {{"NaOH", "NaOH"}, {"lime", "Ca(OH)2"}, {"soda", "Na2CO3"}};
    for (const auto &[key, name] : chemicals) {
        const dosing::Chemical &chemical = *dosing::chemicalNamed(name).chemical;
        const QString prefix = u"dose-"_s + QLatin1String(key);
        for (const auto &[target, quantity, value] :
             {std::tuple{u"-SI"_s, Reading::SaturationIndex, 0.0},
              std::tuple{u"-CCPP"_s, Reading::Ccpp, 4.0}}) {
            const dosing::DoseResult result
                = dosing::doseToTarget(water, chemical, quantity, value);
            QVERIFY(result.ok());
            expected[prefix + target] = result.dose;
            expected[prefix + target + u"-pH"_s] = result.water.pH;
        }
    }
    const Water hot = atTemperature(water, 60).water;
    expected[u"dose-hot-pH"_s] = hot.pH;
    expected[u"dose-hot-SI"_s] = -readingsOf(hot).standard.saturationIndex;
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"dose-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestHelpPage::trainSection_data()
{
    addEditionRows();
}

// The treatment train's section: its formula's constants and every number
// of its examples are the calculation's own, rounded as printed.
void TestHelpPage::trainSection()
{
    QFETCH(Edition, edition);
    using namespace calc;
    using calc::Reading;

    ShownPage shown(edition);
    const QString text = shown.page->toPlainText();
    for (const char *constant : {"108.3865", "0.01985076", "6919.53", "40.45154", "669365"})
        QVERIFY2(text.contains(QLatin1String(constant)), constant);

    const Water soft = sampleWater({25, 7.0, 200, 100, 100}).water;
    const Water hard = sampleWater({25, 9.0, 400, 50, 50}).water;
    const Water makeUp = sampleWater({20, 7.8, 300, 80, 90}).water;
    const Water basin = atTemperature(makeUp, 30).water;
    const train::TargetResult tower = train::cyclesToTarget(basin, Reading::SaturationIndex, 1.5);
    QVERIFY(tower.ok());
    const std::map<QString, double> expected = {
        {u"train-blend-pH"_s, train::blend(soft, hard, 0.5).water.pH},
        {u"train-logKH"_s, -std::log10(henryConstant(25))},
        {u"train-air-pH"_s, inAir(soft).water.pH},
        {u"train-cycles"_s, tower.value},
        {u"train-tower-pH"_s, tower.water.pH},
        {u"train-hx-SI"_s,
         readingsOf(atTemperature(tower.water, 50).water).standard.saturationIndex},
    };
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"train-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

namespace {

// A cell of the table of chemicals as a number: a signed count, the share
// of the dose that counts as dissolved solids ("+ dose" all of it), or 0.
double cellValue(QString cell)
{
    cell.remove(QRegularExpression(u"<[^>]*>"_s)).remove(QChar(0x200E));
    cell.replace(QChar(0x2212), u'-');
    const QRegularExpressionMatch number = QRegularExpression(u"[-+]?\\d+(\\.\\d+)?"_s).match(cell);
    const bool dose = cell.contains(u"dose"_s) || cell.contains(u"دوز"_s);
    if (dose && !number.hasMatch())
        return 1.0;
    return number.hasMatch() ? number.captured().toDouble() : qQNaN();
}

} // namespace

void TestHelpPage::chemicalRowsAsDosed_data()
{
    addEditionRows();
}

// Each row of the table of chemicals says what a dose of it does to the
// water, as the calculation doses it: a millimole of each, into a water
// whose chloride and sulfate are known, adds q of each total and its share
// of the dissolved solids. A coagulant's solids are its anions only, and
// the hydrate's water is no subscript.
void TestHelpPage::chemicalRowsAsDosed()
{
    QFETCH(Edition, edition);
    using namespace calc;
    const QStringList rows
        = helpPage::fillDosing(u"{ChemicalRows}"_s, edition).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), qsizetype(dosing::Chemicals.size()));

    const Contents before{300, 100, 100, 2e-3, 1e-3, 1e-3, 0};
    const double alkalinityPerEq = coefficient(SmCoefficient::AlkalinityMgPerEquivalent);
    const double calciumPerMole = coefficient(SmCoefficient::CalciumMgPerMole);
    for (std::size_t i = 0; i < dosing::Chemicals.size(); ++i) {
        const dosing::Chemical &chemical = dosing::Chemicals[i];
        QStringList cells = rows[qsizetype(i)].split(u"</td><td>"_s);
        QCOMPARE(cells.size(), 9);
        if (edition == Edition::Persian)
            std::reverse(cells.begin(), cells.end());
        const Contents after = dosing::dosed(before, chemical, chemical.gramsPerMole);
        const double expected[] = {
            (after.alkalinity - before.alkalinity) / alkalinityPerEq * 1000,
            (after.carbonate - before.carbonate) * 1000,
            (after.calcium - before.calcium) / calciumPerMole * 1000,
            (after.chloride - before.chloride) * 1000,
            (after.sulfate - before.sulfate) * 1000,
            (after.chlorine - before.chlorine) * 1000,
        };
        const QString formula
            = QString::fromUtf8(chemical.formula.data(), qsizetype(chemical.formula.size()));
        for (int q = 0; q < 6; ++q) {
            const double shown = cellValue(cells[q + 2]);
            QVERIFY2(qAbs(shown - expected[q]) < 1e-9,
                     qPrintable(formula + u" column "_s + QString::number(q + 3) + u": "_s
                                + cells[q + 2]));
        }
        const double solids = (after.tds - before.tds) / chemical.gramsPerMole;
        QVERIFY2(cellValue(cells[8]) == QString::number(solids, 'g', 3).toDouble(),
                 qPrintable(formula + u": "_s + cells[8]));
    }
    QVERIFY(rows.join(u""_s).contains(
        u"Al<sub>2</sub>(SO<sub>4</sub>)<sub>3</sub>·14H<sub>2</sub>O"_s));
}

void TestHelpPage::ionAndPairFormulas_data()
{
    addEditionRows();
}

// The chloride-and-sulfate formulas name the coefficients of their table
// (the masses of chlorine and hypochlorite are the table of chemicals'),
// the pair formulas those of theirs, and the page shows each value. The
// pair model's gypsum and hypochlorous acid are the constants the page
// prints once, in the section before.
void TestHelpPage::ionAndPairFormulas()
{
    QFETCH(Edition, edition);
    const QRegularExpression anyPlaceholder(u"\\{\\+?(\\w+)\\}"_s);
    auto named = [&anyPlaceholder](const QString &source) {
        QSet<QString> names;
        for (const QRegularExpressionMatch &match : anyPlaceholder.globalMatch(source))
            names << match.captured(1);
        return names;
    };
    const QSet<QString> structural
        = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"8"_s, u"10"_s, u"1000"_s};

    const QString ions
        = sourceBetween(edition, u"<!-- ion formulas -->"_s, u"<!-- /ion formulas -->"_s);
    QSet<QString> ionTable;
    for (const calc::IonCoefficientEntry &entry : calc::IonCoefficients)
        ionTable << coefficientName(entry);
    ionTable -= {u"ChlorineGramsPerMole"_s, u"SodiumHypochloriteGramsPerMole"_s};
    QCOMPARE(named(ions), ionTable);

    const QString pairs
        = sourceBetween(edition, u"<!-- pair formulas -->"_s, u"<!-- /pair formulas -->"_s);
    QSet<QString> pairTable;
    for (const calc::PairCoefficientEntry &entry : calc::PairCoefficients) {
        const QString name = coefficientName(entry);
        if (!name.startsWith(u"Gypsum"_s) && !name.startsWith(u"Hypochlorous"_s)) {
            pairTable << name;
            continue;
        }
        const QString ionName
            = name.startsWith(u"Gypsum"_s)
                  ? QStringList{u"GypsumConstant"_s, u"-"_s, u"GypsumReciprocal"_s, u"GypsumLog"_s}
                        .at(name.back().digitValue() - 1)
                  : name;
        auto ion = std::find_if(calc::IonCoefficients.begin(), calc::IonCoefficients.end(),
                                [&](const auto &e) { return coefficientName(e) == ionName; });
        QVERIFY2(ion != calc::IonCoefficients.end(), qPrintable(name));
        QCOMPARE(qAbs(entry.value), ion->value);
    }
    QCOMPARE(named(pairs), pairTable);
    // The formula lines themselves, not the notes between them.
    const QRegularExpression formulaLine(u"<p class=\"(formula|more)\"[^>]*>.*</p>"_s);
    for (const QString &formulas : {ions, pairs}) {
        for (const QRegularExpressionMatch &line : formulaLine.globalMatch(formulas)) {
            const QString numbers = line.captured().remove(anyPlaceholder);
            for (const QString &number : otherNumbersIn(numbers))
                QVERIFY2(structural.contains(number), qPrintable(line.captured()));
        }
    }

    ShownPage shown(edition);
    const QString text = shown.page->toPlainText();
    QVERIFY(!text.contains(anyPlaceholder));
    QVERIFY(text.contains(u"log Ksp = 68.2401 − 3221.51/TK − 25.0627 log TK"_s));
    QVERIFY(text.contains(u"pKa = 3000/TK − 10.0686 + 0.0253 TK"_s));
    QVERIFY(text.contains(u"log K = 1209.12 + 0.31294 TK − 34765.05/TK − 478.782 log TK"_s));
    QVERIFY(text.contains(u"log K = −1228.732 − 0.299444 TK + 35512.75/TK + 485.818 log TK"_s));
    QVERIFY(text.contains(u"log K = −12.78"_s));
    QVERIFY(text.contains(u"H = 6.9036 kJ/mol, R = 0.0083147 kJ/(mol·K), T0 = 298.15 K"_s));
}

void TestHelpPage::ionsSection_data()
{
    addEditionRows();
}

// The chloride-and-sulfate example: every number is the calculation's,
// rounded as printed. The water is one of an R water-treatment library's
// tests, whose published Larson-Skold index is 0.711; its soft variant
// (74.34 there, its activity model differing) tells the bicarbonate and
// carbonate of the index from the total alkalinity.
void TestHelpPage::ionsSection()
{
    QFETCH(Edition, edition);
    using namespace calc;
    const double perEq = coefficient(SmCoefficient::AlkalinityMgPerEquivalent);

    const WaterResult sample = sampleWater({25, 8.0, 300, 100, 200, 100, 1});
    QVERIFY(sample.ok());
    const Water &water = sample.water;
    const Readings readings = readingsOf(water);
    QCOMPARE(QString::number(readings.ions.larsonSkold, 'f', 3), u"0.711"_s);
    const double h = std::pow(10.0, water.conditions.pfm - water.pH);
    const double k1 = water.conditions.k.K1, k2 = water.conditions.k.K2;
    const double carbonate
        = water.contents.carbonate * (k1 * h + 2 * k1 * k2) / (h * h + k1 * h + k1 * k2);

    const dosing::DoseResult alum
        = dosing::afterDose(water, *dosing::chemicalNamed("Al2(SO4)3.14H2O").chemical, 30);
    QVERIFY(alum.ok());
    const Readings afterAlum = readingsOf(alum.water);
    const Contents plain{300, 100, 100, 2e-3};
    const double alkalinityPerCl2
        = plain.alkalinity
          - dosing::dosed(plain, *dosing::chemicalNamed("Cl2").chemical, 1).alkalinity;

    const Water soft = sampleWater({25, 8.0, 300, 100, 5, 150, 150}).water;
    const double softChemistry = soft.contents.chloride + 2 * soft.contents.sulfate;

    const std::map<QString, double> expected = {
        {u"ions-logKsp"_s, -corrosion::gypsumLogKsp(25)},
        {u"ions-pKa"_s, hypochlorousPka(25)},
        {u"ions-alkPerCl2"_s, alkalinityPerCl2},
        {u"ions-Cl"_s, water.contents.chloride * 1000},
        {u"ions-SO4"_s, 2 * water.contents.sulfate * 1000},
        {u"ions-carbonate"_s, carbonate * 1000},
        {u"ions-Alk"_s, 200 / perEq * 1000},
        {u"ions-LS"_s, readings.ions.larsonSkold},
        {u"ions-CSMR"_s, readings.ions.csmr},
        {u"ions-gypsum"_s, -readings.ions.gypsumSaturationIndex},
        {u"ions-alumDose"_s, alum.dose},
        {u"ions-alum-SO4"_s, alum.water.measurements().sulfate},
        {u"ions-alum-Alk"_s, alum.water.contents.alkalinity},
        {u"ions-alum-pH"_s, alum.water.pH},
        {u"ions-alum-CSMR"_s, afterAlum.ions.csmr},
        {u"ions-alum-LS"_s, afterAlum.ions.larsonSkold},
        {u"ions-soft-LS"_s, readingsOf(soft).ions.larsonSkold},
        {u"ions-soft-total"_s, softChemistry / (5 / perEq)},
    };
    ShownPage shown(edition);
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"ions-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestHelpPage::pairsSection_data()
{
    addEditionRows();
}

// The ion-pair example, K07 of the model's tests: every number is the
// calculation's, rounded as printed, and those of its table are what
// PHREEQC 3 with wateq4f.dat, set to the same model, gives.
void TestHelpPage::pairsSection()
{
    QFETCH(Edition, edition);
    using namespace calc;
    namespace ip = calc::ionPairs;

    Measurements k07{30, 6.60, 1500, 500, 400};
    k07.sulfate = 500;
    const WaterResult sample = sampleWater(k07, Model::IonPairs);
    QVERIFY(sample.ok());
    const ip::Readings pairs = ip::readingsOf(sample.water);
    const dosing::Chemical &naoh = *dosing::chemicalNamed("NaOH").chemical;
    const dosing::DoseResult pairsDosed = dosing::afterDose(sample.water, naoh, 20);
    QVERIFY(pairsDosed.ok());

    const standardMethods::Result sm = standardMethods::calculate(30, 6.60, 1500, 500, 400);

    // The carbonate pairs alone: CaHCO3+ and CaCO3(aq).
    const ip::Conditions carbonateOnly = ip::conditionsAt(30, 1500, {true, true, false, false});
    ip::Totals totals = ip::totalsOf(sample.water.contents);
    const std::optional<ip::Species> carbonateSpecies
        = ip::sampleSpecies(carbonateOnly, 6.60, totals);
    QVERIFY(carbonateSpecies);
    totals.carbonate = ip::carbonateTotal(*carbonateSpecies);
    const double carbonateCcpp
        = ip::calciteEquilibrium(carbonateOnly, totals, *carbonateSpecies).ccpp;

    const std::optional<ip::Species> species = ip::sampleSpecies(
        ip::conditionsOf(sample.water), 6.60, ip::totalsOf(sample.water.contents));
    QVERIFY(species);

    // K07 as PHREEQC gives it.
    QCOMPARE(QString::number(pairs.saturationIndex, 'f', 3), u"-0.082"_s);
    QCOMPARE(QString::number(pairs.ccpp, 'f', 2), u"-19.61"_s);
    QCOMPARE(QString::number(pairsDosed.water.pH, 'f', 3), u"6.693"_s);

    const ip::Constants at25 = ip::constantsAt(25);
    const std::map<QString, double> expected = {
        {u"pairs-logKHCO3"_s, at25.logCalciumBicarbonate},
        {u"pairs-logKCO3"_s, at25.logCalciumCarbonate},
        {u"pairs-sm-SI"_s, sm.saturationIndex},
        {u"pairs-sm-CCPP"_s, sm.ccpp},
        {u"pairs-carbonate-CCPP"_s, -carbonateCcpp},
        {u"pairs-SI"_s, -pairs.saturationIndex},
        {u"pairs-CCPP"_s, -pairs.ccpp},
        {u"pairs-CaSO4"_s, 100 * species->calciumSulfate / ip::calciumTotal(*species)},
    };
    ShownPage shown(edition);
    const QString mismatch = namedNumbersMismatch(shown.page->document(), u"pairs-"_s, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestHelpPage::bandSources_data()
{
    addEditionRows();
}

// Where the bands of the newer tables come from is calc/Bands' own source:
// word for word in English; in Persian with the same names and years.
void TestHelpPage::bandSources()
{
    QFETCH(Edition, edition);
    using namespace calc::bands;
    const QString page = helpPage::html(edition);
    const std::pair<QString, Index> tables[] = {{u"LarsonSkold"_s, Index::LarsonSkold},
                                                {u"Csmr"_s, Index::Csmr},
                                                {u"CsmrLowAlkalinity"_s, Index::CsmrLowAlkalinity},
                                                {u"Gypsum"_s, Index::GypsumSaturationIndex}};
    const QRegularExpression nameOrYear(u"[A-Z][a-z]+|\\d+"_s);
    for (const auto &[name, index] : tables) {
        const std::string_view source = tableOf(index).source;
        const QString english = QString::fromUtf8(source.data(), qsizetype(source.size()))
                                    .replace(u"CaCO3"_s, u"CaCO<sub>3</sub>"_s);
        QString filled = helpPage::fillBands(u"{BandSource:"_s + name + u'}', edition);
        QVERIFY2(!filled.startsWith(u'{'), qPrintable(name));
        if (edition == Edition::English) {
            QCOMPARE(filled, english);
        } else {
            QStringList want, have;
            for (const auto &m : nameOrYear.globalMatch(english))
                if (m.captured() != u"Ca"_s && m.captured() != u"CO"_s)
                    want << m.captured();
            for (const auto &m : nameOrYear.globalMatch(filled))
                if (m.captured() != u"Ca"_s && m.captured() != u"CO"_s)
                    have << m.captured();
            QCOMPARE(have, want);
        }
        QVERIFY(page.contains(filled));
    }
}

void TestHelpPage::glyphsInFont_data()
{
    addEditionRows();
}

// Every character of the page, in the font the page sets it in, has a glyph
// in that very font: no box for a missing glyph, and no other font standing
// in. The Persian edition's font is Nazli (fonts-farsiweb); without it the
// desktop would put some other Arabic-script font in its place. In a browser
// it is DejaVu Sans, which Qt for WebAssembly carries.
void TestHelpPage::glyphsInFont()
{
    QFETCH(Edition, edition);

    ShownPage shown(edition);
    const QTextDocument *document = shown.page->document();
    const QString family = QFontInfo(helpPage::font(edition)).family();
#ifdef Q_OS_WASM
    const QString persianFamily = u"DejaVu Sans"_s;
#else
    const QString persianFamily = u"Nazli"_s;
#endif
    if (edition == Edition::Persian)
        QCOMPARE(family, persianFamily);
    int checked = 0;
    forEachFragment(document, [&](const QTextBlock &, const QTextFragment &fragment) {
        const QFont font = fragment.charFormat().font().resolve(document->defaultFont());
        QCOMPARE(QFontInfo(font).family(), family);
        // QFontMetrics says whether the character can be drawn at all, with
        // the fallback fonts; the raw font whether the page's own font has
        // it.
        const QFontMetrics metrics(font);
        const QRawFont raw = QRawFont::fromFont(font);
        // Family names match without regard to case; in a browser the raw
        // font reports the name in lower case.
        QCOMPARE(raw.familyName().toCaseFolded(), family.toCaseFolded());
        const QString text = fragment.text();
        for (const char32_t c : QStringView(text).toUcs4()) {
            // Object replacement and separators stand for rules and breaks,
            // not for text.
            if (c == 0xfffc || c == 0x2028 || c == 0x2029)
                continue;
            const QString where = u"U+%1 in \"%2\""_s.arg(uint(c), 4, 16, QChar(u'0')).arg(text);
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(where));
            QVERIFY2(raw.supportsCharacter(c), qPrintable(where));
            ++checked;
        }
    });
    QVERIFY(checked > 1000);
}

// Persian letters join within a word only when they are shaped together,
// and the rich text engine shapes each stretch of one format apart: no
// change of format may fall inside a Persian word (as a link's or a named
// anchor's would).
void TestHelpPage::wordsStayJoined()
{
    ShownPage shown(Edition::Persian);
    auto persianLetter = [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Arabic; };
    int boundaries = 0;
    for (QTextBlock block = shown.page->document()->begin(); block.isValid();
         block = block.next()) {
        const QString text = block.text();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int at = it.fragment().position() - block.position();
            if (at <= 0 || at >= text.size())
                continue;
            ++boundaries;
            QVERIFY2(!(persianLetter(text[at - 1]) && persianLetter(text[at])),
                     qPrintable(text.mid(qMax(0, at - 10), 20)));
        }
    }
    QVERIFY(boundaries > 10);
}

void TestHelpPage::minusBeforeItsNumber_data()
{
    addEditionRows();
}

// A minus sign stands to the left of its number, in the formulas and in
// right-to-left Persian text alike: numbers read left to right everywhere.
void TestHelpPage::minusBeforeItsNumber()
{
    QFETCH(Edition, edition);

    ShownPage shown(edition);
    shown.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.form.get()));
    // The whole page laid out, not only its first screen.
    shown.page->document()->documentLayout()->documentSize();
    int signs = 0;
    for (QTextBlock block = shown.page->document()->begin(); block.isValid();
         block = block.next()) {
        const QString text = block.text();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QChar(0x2212) || !text[i + 1].isDigit())
                continue;
            const QTextLine line = block.layout()->lineForTextPosition(int(i));
            QVERIFY(line.isValid());
            QVERIFY2(line.cursorToX(int(i)) < line.cursorToX(int(i + 1)),
                     qPrintable(text.mid(qMax<qsizetype>(0, i - 8), 16)));
            ++signs;
        }
    }
    QVERIFY(signs >= 4);
}

void TestHelpPage::editionForLanguages_data()
{
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<Edition>("edition");

    QTest::newRow("Persian, Iran") << QStringList{u"fa-IR"_s, u"fa"_s} << Edition::Persian;
    QTest::newRow("Persian, Afghanistan") << QStringList{u"fa-AF"_s} << Edition::Persian;
    QTest::newRow("Persian as in LANGUAGE") << QStringList{u"fa_IR"_s} << Edition::Persian;
    QTest::newRow("English") << QStringList{u"en-US"_s, u"en"_s} << Edition::English;
    QTest::newRow("German, then Persian") << QStringList{u"de-DE"_s, u"fa"_s} << Edition::Persian;
    QTest::newRow("English, then Persian") << QStringList{u"en-GB"_s, u"fa"_s} << Edition::English;
    QTest::newRow("German only") << QStringList{u"de-DE"_s} << Edition::English;
    QTest::newRow("Arabic, also right to left") << QStringList{u"ar-EG"_s} << Edition::English;
    QTest::newRow("none") << QStringList() << Edition::English;
}

// The first of the desktop's languages that has an edition picks it.
void TestHelpPage::editionForLanguages()
{
    QFETCH(QStringList, uiLanguages);
    QFETCH(Edition, edition);
    QCOMPARE(helpPage::editionFor(uiLanguages), edition);
}

// The first help window of a run shows the edition of the desktop's
// language. Run in processes of its own, with a Persian and an English
// desktop (CORVANE_DESKTOP_EDITION names the one expected), so that no
// choice made earlier in the run stands in the way.
void TestHelpPage::desktopLanguage()
{
    const QString expected = qEnvironmentVariable("CORVANE_DESKTOP_EDITION");
    if (expected.isEmpty())
        QSKIP("runs in the desktop-language test processes");
    const Form2 form;
    QCOMPARE(form.edition(), expected == u"fa"_s ? Edition::Persian : Edition::English);
    QCOMPARE(helpPage::chosenEdition(), form.edition());
}

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
