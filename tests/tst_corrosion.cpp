#include <cmath>

#include <QTest>

#include "calc/Bands.h"
#include "calc/Coefficients.h"
#include "calc/Corrosion.h"
#include "calc/Dosing.h"
#include "calc/Train.h"
#include "calc/Water.h"

// Chloride, sulfate and free chlorine: the Larson-Skold index, the CSMR and
// gypsum against published and independently computed values, the
// coagulants, calcium chloride and chlorine as doses against their
// stoichiometry and published coagulation cases, and the properties that
// tie them to the rest of the model.

using namespace calc;
using namespace Qt::StringLiterals;
namespace corrosion = calc::corrosion;
namespace dosing = calc::dosing;
namespace train = calc::train;
using Refusal = standardMethods::Refusal;

Q_DECLARE_METATYPE(calc::Measurements)

namespace {

// Molar masses as the published tables of this feature write them:
// PHREEQC's wateq4f.dat for the ions.
constexpr double ClMass = 35.453;
constexpr double So4Mass = 96.0616;
// g of CaCO3 per equivalent of alkalinity.
constexpr double CaCO3PerEquivalent = 50.04345;

Water sample(const Measurements &m)
{
    const WaterResult result = sampleWater(m);
    if (!result.ok())
        qFatal("the sample is refused");
    return result.water;
}

const dosing::Chemical &chemical(const char *name)
{
    const dosing::ChemicalLookup lookup = dosing::chemicalNamed(name);
    if (!lookup.chemical)
        qFatal("no chemical %s: %s", name, lookup.refusal.c_str());
    return *lookup.chemical;
}

bool near(double value, double expected, double within)
{
    return std::abs(value - expected) <= within;
}

QByteArray text(double value)
{
    return QByteArray::number(value, 'g', 17);
}

double mgPerLitre(double molPerLitre, double gramsPerMole)
{
    return molPerLitre * gramsPerMole * 1000.0;
}

} // namespace

class TestCorrosion : public QObject
{
    Q_OBJECT

private slots:
    void larsonSkoldAndCsmr_data();
    void larsonSkoldAndCsmr();
    void unknownAndNoSulfate();
    void gypsum_data();
    void gypsum();
    void bandEdges_data();
    void bandEdges();
    void perMilligram_data();
    void perMilligram();
    void coagulation_data();
    void coagulation();
    void chlorine_data();
    void chlorine();
    void chlorineThroughSteps();
    void everyBalanceWithChlorine();
    void blendAndCycles();
    void traceDoseIsTheSample();
    void names_data();
    void names();
};

// The waters of an R water-treatment library's tests, pH 8, 25 °C, TDS
// 300, Ca 100: Larson-Skold to four significant digits as worked apart
// from the program (an independent computation at 40 digits), and to the
// library's own figures within 0.2 %, its activity model differing
// slightly. The third water tells the speciation's denominator from the
// total alkalinity's, which would give 73.6. The CSMR in mg/L, and each
// band after its source.
void TestCorrosion::larsonSkoldAndCsmr_data()
{
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<double>("chloride");
    QTest::addColumn<double>("sulfate");
    QTest::addColumn<double>("larsonSkold");
    QTest::addColumn<double>("library");
    QTest::addColumn<double>("csmr");
    QTest::addColumn<QString>("larsonSkoldWords");
    QTest::addColumn<QString>("csmrWords");

    const QString unlikely
        = u"chloride and sulfate unlikely to interfere with protective film formation"_s;
    // clang-format off
    QTest::newRow("chloride") << 200.0 << 100.0 << 1.0   << 0.7112 << 0.711 << 100.0      << unlikely << u"moderate concern for galvanic lead release"_s;
    QTest::newRow("sulfate")  << 200.0 << 2.0   << 150.0 << 0.7958 << 0.796 << 2.0 / 150 << unlikely << u"low concern for galvanic lead release"_s;
    QTest::newRow("little alkalinity") << 5.0 << 150.0 << 150.0 << 74.42 << 74.34 << 1.0
        << u"high rates of localized corrosion expected"_s << u"high concern for galvanic lead release"_s;
    // clang-format on
}

void TestCorrosion::larsonSkoldAndCsmr()
{
    QFETCH(double, alkalinity);
    QFETCH(double, chloride);
    QFETCH(double, sulfate);
    QFETCH(double, larsonSkold);
    QFETCH(double, library);
    QFETCH(double, csmr);
    QFETCH(QString, larsonSkoldWords);
    QFETCH(QString, csmrWords);

    const Water water = sample({25, 8.0, 300, 100, alkalinity, chloride, sulfate});
    const std::optional<corrosion::Readings> readings = corrosion::readingsOf(water);
    QVERIFY(readings);
    const double ls = readings->larsonSkold;
    // Four significant digits.
    QVERIFY2(
        near(ls, larsonSkold, 0.5e-4 * std::pow(10.0, std::floor(std::log10(larsonSkold)) + 1)),
        text(ls));
    QVERIFY2(std::abs(ls / library - 1) < 2e-3, text(ls));
    QVERIFY(readings->csmr);
    QVERIFY2(near(*readings->csmr, csmr, 1e-12 * csmr), text(*readings->csmr));

    const bands::Band *lsBand = bands::bandOf(bands::Index::LarsonSkold, ls);
    QVERIFY(lsBand);
    QCOMPARE(QString::fromUtf8(lsBand->words.data(), qsizetype(lsBand->words.size())),
             larsonSkoldWords);
    const bands::Band *csmrBand = bands::bandOf(bands::csmrIndex(alkalinity), *readings->csmr);
    QVERIFY(csmrBand);
    QCOMPARE(QString::fromUtf8(csmrBand->words.data(), qsizetype(csmrBand->words.size())),
             csmrWords);
}

// Without either of chloride and sulfate there are no readings, and no
// refusal; with no sulfate the CSMR has no value and gypsum none to form;
// a measured value below 0 is refused.
void TestCorrosion::unknownAndNoSulfate()
{
    const Measurements base{25, 7.5, 300, 150, 120};
    for (const auto &[chloride, sulfate] :
         {std::pair{Unknown, Unknown}, std::pair{50.0, Unknown}, std::pair{Unknown, 50.0}}) {
        const WaterResult water = sampleWater({25, 7.5, 300, 150, 120, chloride, sulfate});
        QVERIFY(water.ok());
        QVERIFY(!corrosion::readingsOf(water.water));
        // The classic and Standard Methods readings are those of the five.
        QCOMPARE(readingsOf(water.water).standard.saturationIndex,
                 readingsOf(sample(base)).standard.saturationIndex);
    }

    const Water noSulfate = sample({25, 7.5, 300, 150, 120, 50.0, 0.0});
    const std::optional<corrosion::Readings> readings = corrosion::readingsOf(noSulfate);
    QVERIFY(readings);
    QVERIFY(!readings->csmr);
    QVERIFY(readings->larsonSkold > 0 && std::isfinite(readings->larsonSkold));
    QVERIFY(std::isinf(readings->gypsumSaturationIndex) && readings->gypsumSaturationIndex < 0);
    QVERIFY(QByteArray(corrosion::CsmrUndefined.data()).contains("no sulfate"));

    QCOMPARE(sampleWater({25, 7.5, 300, 150, 120, -1.0, 10.0}).refusal, Refusal::Chloride);
    QCOMPARE(sampleWater({25, 7.5, 300, 150, 120, 10.0, -1.0}).refusal, Refusal::Sulfate);
    QCOMPARE(sampleWater({25, 7.5, 300, 150, 120, 10.0, qInf()}).refusal, Refusal::Sulfate);
    QCOMPARE(QString::fromUtf8(refusalWords(Refusal::Chloride).data()),
             u"the chloride is below 0 or not finite"_s);
}

// log Ksp of gypsum is -4.58 at 25 °C (PHREEQC's wateq4f.dat); the
// saturation index of waters from cold and fresh to a hot cooling water,
// against an independent computation at 40 digits of the same model
// (Davies coefficients, no ion pairs) to 1e-9.
void TestCorrosion::gypsum_data()
{
    QTest::addColumn<Measurements>("water");
    QTest::addColumn<double>("saturationIndex");

    QTest::newRow("cooling water, supersaturated")
        << Measurements{25, 7.5, 2500, 1500, 150, 300, 1500} << 0.2094898198;
    QTest::newRow("hot, below saturation")
        << Measurements{60, 7.5, 3000, 800, 150, 300, 1200} << -0.1914390824;
    QTest::newRow("cold and fresh")
        << Measurements{10, 7.5, 300, 100, 100, 20, 150} << -1.524062231;
}

void TestCorrosion::gypsum()
{
    QFETCH(Measurements, water);
    QFETCH(double, saturationIndex);

    QVERIFY(near(corrosion::gypsumLogKsp(25), -4.58, 0.005));
    const std::optional<corrosion::Readings> readings = corrosion::readingsOf(sample(water));
    QVERIFY(readings);
    QVERIFY2(near(readings->gypsumSaturationIndex, saturationIndex, 1e-9),
             text(readings->gypsumSaturationIndex));
    const bands::Band *band
        = bands::bandOf(bands::Index::GypsumSaturationIndex, readings->gypsumSaturationIndex);
    QVERIFY(band);
    QCOMPARE(band->tendency,
             saturationIndex > 0 ? bands::Tendency::Scaling : bands::Tendency::Balanced);
}

// A value on the edge between two bands belongs to the band that starts
// there; the CSMR's table turns on 50 mg/L of alkalinity as CaCO3.
void TestCorrosion::bandEdges_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("words");

    using bands::Index;
    const QString moderate = u"moderate concern for galvanic lead release"_s;
    // clang-format off
    QTest::newRow("LS 0.8")  << int(Index::LarsonSkold) << 0.8 << u"may interfere; higher corrosion rates than expected"_s;
    QTest::newRow("LS 1.2")  << int(Index::LarsonSkold) << 1.2 << u"high rates of localized corrosion expected"_s;
    QTest::newRow("CSMR 0.2") << int(bands::csmrIndex(50)) << 0.2 << moderate;
    QTest::newRow("CSMR 0.5, alkalinity 50") << int(bands::csmrIndex(50)) << 0.5 << moderate;
    QTest::newRow("CSMR 0.5, alkalinity 49.9") << int(bands::csmrIndex(49.9)) << 0.5 << u"high concern for galvanic lead release"_s;
    QTest::newRow("CSMR 0.49, alkalinity 10") << int(bands::csmrIndex(10)) << 0.49 << moderate;
    QTest::newRow("gypsum 0") << int(Index::GypsumSaturationIndex) << 0.0 << u"saturated with gypsum"_s;
    // clang-format on
}

void TestCorrosion::bandEdges()
{
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(QString, words);
    const bands::Band *band = bands::bandOf(static_cast<bands::Index>(index), value);
    QVERIFY(band);
    QCOMPARE(QString::fromUtf8(band->words.data(), qsizetype(band->words.size())), words);
}

// What a mg/L of each product does, from its stoichiometry: the
// alkalinity it takes (the published CaCO3-equivalents, to three
// decimals), the calcium, chloride and sulfate it adds, and the dissolved
// solids by each product's rule.
void TestCorrosion::perMilligram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("alkalinity"); // mg/L as CaCO3, to 0.0005
    QTest::addColumn<double>("calcium");    // mg/L as CaCO3, to 0.0005
    QTest::addColumn<double>("chloride");   // mg/L as Cl
    QTest::addColumn<double>("sulfate");    // mg/L as SO4
    QTest::addColumn<double>("tds");        // mg/L

    // clang-format off
    QTest::newRow("alum 14-hydrate") << u"alum 14-hydrate"_s << -0.505 << 0.0   << 0.0                 << 3 * So4Mass / 594.4   << 3 * So4Mass / 594.4;
    QTest::newRow("alum 18-hydrate") << u"Al2(SO4)3·18H2O"_s << -0.451 << 0.0   << 0.0                 << 3 * So4Mass / 666.4   << 3 * So4Mass / 666.4;
    QTest::newRow("ferric chloride") << u"ferric chloride"_s << -0.926 << 0.0   << 3 * ClMass / 162.2  << 0.0                   << 3 * ClMass / 162.2;
    QTest::newRow("ferric sulfate")  << u"Fe2(SO4)3"_s       << -0.751 << 0.0   << 0.0                 << 3 * So4Mass / 399.88  << 3 * So4Mass / 399.88;
    QTest::newRow("calcium chloride") << u"CaCl2"_s          << 0.0    << 0.902 << 2 * ClMass / 110.98 << 0.0                   << 1.0;
    QTest::newRow("chlorine gas")    << u"chlorine"_s        << -0.706 << 0.0   << ClMass / 70.906     << 0.0                   << ClMass / 70.906;
    QTest::newRow("hypochlorite")    << u"NaOCl"_s           << 0.706  << 0.0   << 0.0                 << 0.0                   << 74.44 / 70.906;
    QTest::newRow("hydrochloric acid") << u"HCl"_s           << -1.373 << 0.0   << ClMass / 36.461     << 0.0                   << 1.0;
    QTest::newRow("sulfuric acid")   << u"H2SO4"_s           << -1.020 << 0.0   << 0.0                 << So4Mass / 98.079      << 1.0;
    // clang-format on
}

void TestCorrosion::perMilligram()
{
    QFETCH(QString, name);
    QFETCH(double, alkalinity);
    QFETCH(double, calcium);
    QFETCH(double, chloride);
    QFETCH(double, sulfate);
    QFETCH(double, tds);

    const Contents before = sample({20, 7.5, 300, 100, 100, 10, 20}).contents;
    const Contents after = dosing::dosed(before, chemical(name.toUtf8().constData()), 1.0);
    QVERIFY2(near(after.alkalinity - before.alkalinity, alkalinity, 0.0005),
             text(after.alkalinity - before.alkalinity));
    QVERIFY2(near(after.calcium - before.calcium, calcium, 0.0005),
             text(after.calcium - before.calcium));
    QVERIFY2(near(mgPerLitre(after.chloride - before.chloride, ClMass), chloride, 5e-4 * chloride),
             text(mgPerLitre(after.chloride - before.chloride, ClMass)));
    QVERIFY2(near(mgPerLitre(after.sulfate - before.sulfate, So4Mass), sulfate, 5e-4 * sulfate),
             text(mgPerLitre(after.sulfate - before.sulfate, So4Mass)));
    QVERIFY2(near(after.tds - before.tds, tds, 5e-4 * tds), text(after.tds - before.tds));
    QCOMPARE(after.carbonate, before.carbonate);

    // Into a water whose chloride and sulfate are not known, they stay so.
    const Contents unknown = dosing::dosed(sample({20, 7.5, 300, 100, 100}).contents,
                                           chemical(name.toUtf8().constData()), 1.0);
    QVERIFY(!known(unknown.chloride) && !known(unknown.sulfate));
}

// A water-treatment model's published coagulation cases at 20 °C. Their
// waters hold other ions, which five measurements cannot give, so the pH
// is compared within 0.1 and the alkalinity within 1 mg/L as CaCO3 of the
// rounded figures. The source gives no dissolved solids or hardness: these
// are plausible ones for each water (TDS 200 and Ca 100 for the
// alkaline water, TDS 100 and Ca 40 for the soft one). Each through the
// steps as a command line writes them, with the sulfate the alum adds
// (3 SO4 per mole) in the water after.
void TestCorrosion::coagulation_data()
{
    QTest::addColumn<Measurements>("water");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("pH");
    QTest::addColumn<double>("alkalinity");
    QTest::addColumn<double>("sulfateAdded"); // mg/L as SO4

    QTest::newRow("alum 30 on alkaline water")
        << Measurements{20, 7.5, 200, 100, 100, 20, 30} << QStringList{u"dose Al2(SO4)3·14H2O=30"_s}
        << 6.9 << 85.0 << 30 * 3 * So4Mass / 594.4;
    QTest::newRow("alum 30 on soft water")
        << Measurements{20, 6.7, 100, 40, 20, 10, 10} << QStringList{u"dose alum.14H2O=30"_s} << 5.7
        << 5.0 << 30 * 3 * So4Mass / 594.4;
    QTest::newRow("alum 50, then sulfuric acid 20")
        << Measurements{20, 7.5, 200, 100, 100, 20, 30}
        << QStringList{u"dose Al2(SO4)3.14H2O=50"_s, u"dose H2SO4=20"_s} << 6.4 << 55.0
        << 50 * 3 * So4Mass / 594.4 + 20 * So4Mass / 98.079;
}

void TestCorrosion::coagulation()
{
    QFETCH(Measurements, water);
    QFETCH(QStringList, steps);
    QFETCH(double, pH);
    QFETCH(double, alkalinity);
    QFETCH(double, sulfateAdded);

    Water after = sample(water);
    for (const QString &line : steps) {
        const train::StepLookup step = train::stepNamed(line.toStdString());
        QVERIFY2(step.step, step.refusal.c_str());
        const train::StepResult result = train::apply(after, *step.step);
        QVERIFY2(result.ok(), result.reason.c_str());
        after = result.water.water;
    }
    QVERIFY2(near(after.pH, pH, 0.1), text(after.pH));
    QVERIFY2(near(after.contents.alkalinity, alkalinity, 1.0), text(after.contents.alkalinity));
    const Measurements m = after.measurements();
    QVERIFY2(near(m.sulfate, water.sulfate + sulfateAdded, 0.01), text(m.sulfate));
    QVERIFY2(near(m.chloride, water.chloride, 1e-9), text(m.chloride));
    // And the CSMR after it, in the same water.
    const std::optional<corrosion::Readings> readings = corrosion::readingsOf(after);
    QVERIFY(readings && readings->csmr);
    QVERIFY(near(*readings->csmr, water.chloride / (water.sulfate + sulfateAdded), 1e-3));
}

// Free chlorine's weak acid: pKa 7.54 at 25 °C (Morris 1966). The pH
// after a dose of sodium hypochlorite or chlorine gas against an
// independent computation at 40 digits (bisection of the same charge
// balance) to 1e-6, the total alkalinity moved by 0.706 mg/L as CaCO3 per
// mg/L as Cl2, and the charge balance with the hypochlorite worked out
// here afresh.
void TestCorrosion::chlorine_data()
{
    QTest::addColumn<Measurements>("water");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("dose");
    QTest::addColumn<double>("pH");

    // clang-format off
    QTest::newRow("NaOCl 5 at pH 7")  << Measurements{25, 7.0, 200, 100, 100} << u"NaOCl"_s  << 5.0  << 7.067772308;
    QTest::newRow("Cl2 5 at pH 7")    << Measurements{25, 7.0, 200, 100, 100} << u"Cl2"_s    << 5.0  << 6.901009547;
    QTest::newRow("NaOCl 20 at pH 8") << Measurements{20, 8.0, 300, 120, 60}  << u"sodium hypochlorite"_s << 20.0 << 8.455031562;
    QTest::newRow("Cl2 10 on soft water") << Measurements{20, 6.5, 100, 40, 20} << u"chlorine gas"_s << 10.0 << 6.125550187;
    // clang-format on
}

void TestCorrosion::chlorine()
{
    QFETCH(Measurements, water);
    QFETCH(QString, name);
    QFETCH(double, dose);
    QFETCH(double, pH);

    QVERIFY(near(hypochlorousPka(25), 7.54, 0.005));
    const dosing::Chemical &dosed = chemical(name.toUtf8().constData());
    const dosing::DoseResult result = dosing::afterDose(sample(water), dosed, dose);
    QVERIFY(result.ok());
    const Water &after = result.water;
    QVERIFY2(near(after.pH, pH, 1e-6), text(after.pH));
    QVERIFY(near(after.contents.alkalinity - water.alkalinity,
                 dosed.alkalinity * dose * CaCO3PerEquivalent / 70.906, 1e-9));
    QVERIFY(near(after.contents.chlorine, dose / 70906.0, 1e-15));

    // Alk = C_T (a1 + 2 a2) + Cl_T Ka'/(Ka' + [H+]) + Kw'/[H+] - [H+].
    const standardMethods::Conditions &c = after.conditions;
    const double h = std::pow(10.0, c.pfm - after.pH);
    const double ka = std::pow(10.0, 2 * c.pfm - hypochlorousPka(after.celsius));
    const double bound = after.contents.carbonate * (c.k.K1 * h + 2 * c.k.K1 * c.k.K2)
                         / (h * h + c.k.K1 * h + c.k.K1 * c.k.K2);
    const double hypochlorite = after.contents.chlorine * ka / (ka + h);
    const double excess = bound + hypochlorite + c.k.Kw / h - h
                          - after.contents.alkalinity / (CaCO3PerEquivalent * 1000);
    QVERIFY2(std::abs(excess) < 1e-12 * bound, text(excess));
    // The readings are those of the total alkalinity, as a lab measures it.
    QCOMPARE(readingsOf(after).measurements.alkalinity, after.contents.alkalinity);
}

// The air leaves the hypochlorite in the water, and its pH is the open
// system's with it; a change of temperature keeps it too, and back at the
// water's own temperature the pH is the water's.
void TestCorrosion::chlorineThroughSteps()
{
    const Water water = sample({25, 7.2, 300, 120, 80});
    const Water chlorinated = dosing::afterDose(water, chemical("NaOCl"), 10).water;
    const WaterResult air = inAir(chlorinated);
    QVERIFY(air.ok());
    QCOMPARE(air.water.contents.chlorine, chlorinated.contents.chlorine);
    QCOMPARE(air.water.contents.alkalinity, chlorinated.contents.alkalinity);
    // Alk = [H2CO3*] (K1'/[H+] + 2 K1'K2'/[H+]^2) + OCl- + Kw'/[H+] - [H+].
    const standardMethods::Conditions &c = air.water.conditions;
    const double co2 = henryConstant(25) * AirCo2 * 1e-6;
    const double h = std::pow(10.0, c.pfm - air.water.pH);
    const double ka = std::pow(10.0, 2 * c.pfm - hypochlorousPka(25));
    const double carbonate = co2 * (c.k.K1 / h + 2 * c.k.K1 * c.k.K2 / (h * h));
    const double excess = carbonate + air.water.contents.chlorine * ka / (ka + h) + c.k.Kw / h - h
                          - air.water.contents.alkalinity / (CaCO3PerEquivalent * 1000);
    QVERIFY2(std::abs(excess) < 1e-12 * carbonate, text(excess));
    // Without the chlorine's weak acid the same water would stand higher:
    // some of its alkalinity is hypochlorite, not carbonate.
    Water without = air.water;
    without.contents.chlorine = 0;
    QVERIFY(inAir(without).water.pH > air.water.pH);

    const WaterResult hot = atTemperature(chlorinated, 60);
    QVERIFY(hot.ok());
    QCOMPARE(hot.water.contents.chlorine, chlorinated.contents.chlorine);
    const WaterResult back = atTemperature(hot.water, 25);
    QVERIFY2(near(back.water.pH, chlorinated.pH, 1e-9), text(back.water.pH));
}

// From a trace of free chlorine to absurd amounts, with a negative
// alkalinity and without carbonate, at both ends of the temperature range,
// closed and open to the air, from any first guess (open, from a pH of 14
// at most: the air's step starts from a water's own pH): the pH solved is
// a number at which the charge balance, hypochlorite included, holds to
// the rounding of its largest term.
void TestCorrosion::everyBalanceWithChlorine()
{
    int solved = 0;
    for (const double celsius : {0.0, 25.0, 90.0}) {
        const standardMethods::Conditions c
            = standardMethods::conditionsAt(standardMethods::constantsAt(celsius), 500);
        const FreeChlorine chlorine{0, std::pow(10.0, 2 * c.pfm - hypochlorousPka(celsius))};
        for (const double total : {1e-9, 1e-5, 1e-3, 1.0}) {
            for (const double alkalinity : {-1e-3, 0.0, 1e-5, 2e-3, 1.0}) {
                for (const double carbonate : {0.0, 1e-5, 2e-3}) {
                    for (const double guess : {std::nan(""), -30.0, 7.0, 14.0, 60.0}) {
                        for (const bool open : {false, true}) {
                            if (open && guess > 14)
                                continue;
                            const FreeChlorine free{total, chlorine.Ka};
                            const double pH
                                = open ? openBalancePh(c, alkalinity, carbonate, guess, free)
                                       : balancePh(c, alkalinity, carbonate, guess, free);
                            const QByteArray water = "T " + text(celsius) + " Cl_T " + text(total)
                                                     + " Alk " + text(alkalinity)
                                                     + (open ? " CO2 " : " C_T ") + text(carbonate)
                                                     + " from " + text(guess) + ": pH " + text(pH);
                            QVERIFY2(std::isfinite(pH), water.constData());
                            const double h = std::pow(10.0, c.pfm - pH);
                            const double k1h = c.k.K1 * h;
                            const double k1k2 = c.k.K1 * c.k.K2;
                            const double bound
                                = open ? carbonate * (k1h + 2 * k1k2) / (h * h)
                                       : carbonate * (k1h + 2 * k1k2) / (h * h + k1h + k1k2);
                            const double hypochlorite = total * free.Ka / (free.Ka + h);
                            const double oh = c.k.Kw / h;
                            const double excess = bound + hypochlorite + oh - h - alkalinity;
                            const double largest
                                = std::max({bound, hypochlorite, oh, h, std::abs(alkalinity)});
                            QVERIFY2(std::abs(excess) <= 1e-12 * largest,
                                     (water + " leaves " + text(excess)).constData());
                            ++solved;
                        }
                    }
                }
            }
        }
    }
    QCOMPARE(solved, 3 * 4 * 5 * 3 * (5 * 2 - 1));
}

// Chloride and sulfate ride through a blend and cycles by the same weights
// as calcium, through the solver; a blend with a water whose chloride and
// sulfate are not known leaves them unknown, unless none of it goes in;
// a blend step reads them in mg/L after the five.
void TestCorrosion::blendAndCycles()
{
    const Water a = sample({15, 7.5, 300, 200, 150, 80, 40});
    const Water b = sample({25, 8.2, 500, 60, 90, 20, 120});
    for (const double share : {0.0, 0.3, 0.75, 1.0}) {
        const WaterResult mixed = train::blend(a, b, share);
        QVERIFY(mixed.ok());
        const Contents &m = mixed.water.contents;
        const double weight
            = (m.calcium - a.contents.calcium) / (b.contents.calcium - a.contents.calcium);
        QVERIFY2(near(weight, share, 1e-12), text(weight));
        QVERIFY(
            near((m.chloride - a.contents.chloride) / (b.contents.chloride - a.contents.chloride),
                 weight, 1e-12));
        QVERIFY(near((m.sulfate - a.contents.sulfate) / (b.contents.sulfate - a.contents.sulfate),
                     weight, 1e-12));
    }
    const Water unknown = sample({25, 8.2, 500, 60, 90});
    const WaterResult withUnknown = train::blend(a, unknown, 0.3);
    QVERIFY(withUnknown.ok());
    QVERIFY(!known(withUnknown.water.contents.chloride));
    QVERIFY(!corrosion::readingsOf(withUnknown.water));
    const WaterResult noneOfIt = train::blend(a, unknown, 0.0);
    QCOMPARE(noneOfIt.water.contents.chloride, a.contents.chloride);
    QCOMPARE(noneOfIt.water.contents.sulfate, a.contents.sulfate);

    for (const double cycles : {1.0, 2.5, 6.0}) {
        const WaterResult tower = train::concentrated(a, cycles);
        QVERIFY(tower.ok());
        const Contents &t = tower.water.contents;
        const double factor = t.calcium / a.contents.calcium;
        QVERIFY(near(factor, cycles, 1e-12));
        QVERIFY(near(t.chloride / a.contents.chloride, factor, 1e-12));
        QVERIFY(near(t.sulfate / a.contents.sulfate, factor, 1e-12));
    }

    // 30 % of a water of 20 mg/L chloride and 120 of sulfate into one of
    // 80 and 40: 62 and 64 mg/L.
    const train::StepLookup step = train::stepNamed("blend 30% with 25,8.2,500,60,90,20,120");
    QVERIFY2(step.step, step.refusal.c_str());
    const train::StepResult blended = train::apply(a, *step.step);
    QVERIFY(blended.ok());
    const Measurements m = blended.water.water.measurements();
    QVERIFY2(near(m.chloride, 62, 1e-9), text(m.chloride));
    QVERIFY2(near(m.sulfate, 64, 1e-9), text(m.sulfate));
    // Five numbers leave them unknown; six, or a chloride below 0, are
    // refused.
    const train::StepLookup five = train::stepNamed("blend 30% with 25,8.2,500,60,90");
    QVERIFY(five.step && !known(five.step->second.chloride));
    QVERIFY(!train::stepNamed("blend 30% with 25,8.2,500,60,90,20").step);
    const train::StepLookup negative = train::stepNamed("blend 30% with 25,8.2,500,60,90,-1,5");
    QVERIFY(!negative.step);
    QVERIFY2(negative.refusal.find("chloride") != std::string::npos, negative.refusal.c_str());
}

// A dose too small to move anything, of every chemical, solved for: the
// sample's own three readings.
void TestCorrosion::traceDoseIsTheSample()
{
    const Water water = sample({25, 7.8, 400, 150, 120, 60, 80});
    const std::optional<corrosion::Readings> own = corrosion::readingsOf(water);
    QVERIFY(own);
    for (const dosing::Chemical &each : dosing::Chemicals) {
        const QByteArray what(each.formula.data(), qsizetype(each.formula.size()));
        const dosing::DoseResult trace = dosing::afterDose(water, each, 1e-9);
        QVERIFY2(trace.ok(), what.constData());
        const std::optional<corrosion::Readings> after = corrosion::readingsOf(trace.water);
        QVERIFY(after && after->csmr);
        QVERIFY2(near(after->larsonSkold, own->larsonSkold, 1e-8 * own->larsonSkold),
                 (what + " " + text(after->larsonSkold)).constData());
        QVERIFY2(near(*after->csmr, *own->csmr, 1e-8 * *own->csmr), what.constData());
        QVERIFY2(near(after->gypsumSaturationIndex, own->gypsumSaturationIndex, 1e-8),
                 what.constData());
    }
}

// The names each new chemical is read by, and the names refused because
// they mean two: both hydrates of alum, both ferric salts.
void TestCorrosion::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("formula");   // empty: refused
    QTest::addColumn<QStringList>("words"); // each in the refusal

    // clang-format off
    QTest::newRow("middle dot")   << u"Al2(SO4)3·14H2O"_s << u"Al2(SO4)3.14H2O"_s << QStringList{};
    QTest::newRow("point")        << u"al2(so4)3.18h2o"_s << u"Al2(SO4)3.18H2O"_s << QStringList{};
    QTest::newRow("alum·14H2O")   << u"Alum·14H2O"_s      << u"Al2(SO4)3.14H2O"_s << QStringList{};
    QTest::newRow("ferric chloride") << u"Ferric_Chloride"_s << u"FeCl3"_s << QStringList{};
    QTest::newRow("ferric sulphate") << u"ferric sulphate"_s << u"Fe2(SO4)3"_s << QStringList{};
    QTest::newRow("calcium chloride") << u"calcium chloride"_s << u"CaCl2"_s << QStringList{};
    QTest::newRow("hypochlorite") << u"sodium hypochlorite"_s << u"NaOCl"_s << QStringList{};
    QTest::newRow("chlorine")     << u"chlorine"_s << u"Cl2"_s << QStringList{};
    QTest::newRow("alum")         << u"alum"_s << QString() << QStringList{u"Al2(SO4)3.14H2O"_s, u"Al2(SO4)3.18H2O"_s, u"12 %"_s};
    QTest::newRow("aluminium sulphate") << u"Aluminium Sulphate"_s << QString() << QStringList{u"14-hydrate"_s, u"18-hydrate"_s};
    QTest::newRow("anhydrous alum") << u"Al2(SO4)3"_s << QString() << QStringList{u"name the hydrate"_s};
    QTest::newRow("ferric")       << u"ferric"_s << QString() << QStringList{u"ferric chloride, FeCl3"_s, u"ferric sulfate, Fe2(SO4)3"_s};
    // clang-format on
}

void TestCorrosion::names()
{
    QFETCH(QString, name);
    QFETCH(QString, formula);
    QFETCH(QStringList, words);

    const dosing::ChemicalLookup lookup = dosing::chemicalNamed(name.toStdString());
    if (formula.isEmpty()) {
        QVERIFY(!lookup.chemical);
        for (const QString &word : words)
            QVERIFY2(QString::fromStdString(lookup.refusal).contains(word), lookup.refusal.c_str());
        return;
    }
    QVERIFY2(lookup.chemical, lookup.refusal.c_str());
    QCOMPARE(QString::fromUtf8(lookup.chemical->formula.data(),
                               qsizetype(lookup.chemical->formula.size())),
             formula);
    // A dose of hypochlorite is written as chlorine, and says so.
    train::Step step;
    step.kind = train::Step::Kind::Dose;
    step.chemical = lookup.chemical;
    const QString heading = QString::fromStdString(train::solvedName(step));
    QCOMPARE(heading, formula + (formula == u"NaOCl"_s ? u" (mg/L as Cl2)"_s : u" (mg/L)"_s));
}

QTEST_GUILESS_MAIN(TestCorrosion)
#include "tst_corrosion.moc"
