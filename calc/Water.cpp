#include "calc/Water.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "calc/Coefficients.h"
#include "calc/Corrosion.h"
#include "calc/Formulas.h"
#include "calc/IonPairs.h"
#include "calc/MonotoneRoot.h"
#include "runtime/NaturalLog.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace calc {

namespace {

using standardMethods::ConcentrationConstants;
using standardMethods::Conditions;
using standardMethods::Refusal;

constexpr double Ln10 = std::numbers::ln10;

double alkalinityEquivalents(double mgPerLitre)
{
    return mgPerLitre / coefficient(SmCoefficient::AlkalinityMgPerEquivalent);
}

// What holds the carbonate fixed: a closed water its total, C_T; a water
// open to the air its dissolved carbon dioxide, [H2CO3*].
enum class System : unsigned char { Closed, Open };

// The charge balance at [H+] = h: how far the alkalinity the water would
// have there lies above `alkalinity` (eq/L), and how that changes with
// ln [H+]. Closed, with D = [H+]^2 + K1'[H+] + K1'K2' and
// N = K1'[H+] + 2 K1'K2', a1 + 2 a2 = N/D of C_T; open, the bicarbonate and
// carbonate are N/[H+]^2 of [H2CO3*].
Excess balanceAt(const ConcentrationConstants &k, System system, double alkalinity,
                 double carbonate, const FreeChlorine &chlorine, double h)
{
    const double k1h = k.K1 * h;
    const double k1k2 = k.K1 * k.K2;
    const double n = k1h + 2.0 * k1k2;
    const double oh = k.Kw / h;
    Excess balance;
    if (system == System::Open) {
        const double h2 = h * h;
        balance = {carbonate * n / h2 + oh - h - alkalinity,
                   -carbonate * (k1h + 4.0 * k1k2) / h2 - oh - h};
    } else {
        const double d = h * h + k1h + k1k2;
        balance = {carbonate * n / d + oh - h - alkalinity,
                   -carbonate * k1h * (h * h + 4.0 * k.K2 * h + k1k2) / (d * d) - oh - h};
    }
    // The hypochlorite, Cl_T Ka'/(Ka' + [H+]), added last, so that a water
    // without free chlorine balances to the same bits as before there was
    // any.
    if (chlorine.total != 0) {
        const double d = chlorine.Ka + h;
        balance.excess += chlorine.total * chlorine.Ka / d;
        balance.slope -= chlorine.total * chlorine.Ka * h / (d * d);
    }
    return balance;
}

// ln [H+] of the balance, for carbonate >= 0. The excess falls as [H+]
// rises.
double balanceLogConcentration(const ConcentrationConstants &k, System system, double alkalinity,
                               double carbonate, const FreeChlorine &chlorine, double guess)
{
    const auto at = [&](double u) {
        return balanceAt(k, system, alkalinity, carbonate, chlorine, std::exp(u));
    };
    const auto bracket = [&]() -> LogBracket {
        // Below: where Kw'/[H+] - [H+] alone makes up the alkalinity, which
        // the carbonate can only add to. Each form free of cancellation.
        const double root = std::sqrt(alkalinity * alkalinity + 4.0 * k.Kw);
        const double low
            = alkalinity >= 0 ? 2.0 * k.Kw / (alkalinity + root) : 0.5 * (root - alkalinity);
        // Above: closed, C_T makes at most 2 C_T of alkalinity and free
        // chlorine at most Cl_T; open, at [H+] = |Alk| + sqrt(Kw')
        // + sqrt(K1'[H2CO3*]) + cbrt(2 K1'K2'[H2CO3*]) + Cl_T each of the
        // four terms that add alkalinity is at most its own term of that
        // sum, so the excess is at most -|Alk| - Alk <= 0. Cl_T is added
        // last, to leave the bits of a water without it as they were.
        const double high
            = system == System::Open
                  ? std::abs(alkalinity) + std::sqrt(k.Kw) + std::sqrt(k.K1 * carbonate)
                        + std::cbrt(2.0 * k.K1 * k.K2 * carbonate) + chlorine.total
                  : std::max(2.0 * carbonate + chlorine.total - alkalinity, 0.0) + std::sqrt(k.Kw);
        return {runtime::naturalLog(low), runtime::naturalLog(high)};
    };
    return monotoneRoot(at, bracket, guess);
}

} // namespace

ClassicReadings classicReadings(const Measurements &m)
{
    using namespace formula;
    // A number as its box would hold it, and read back from there.
    auto shown = [](double value) { return runtime::Num(runtime::StrText(value).view()); };
    ClassicReadings readings;
    try {
        const double pH = shown(m.pH);
        const double alkalinity = shown(m.alkalinity);
        const double pHs = saturationPh(termA(shown(m.tds)), termB(shown(m.celsius)),
                                        termC(shown(m.calcium)), termD(alkalinity));
        const double pHeq = equilibriumPh(alkalinity);
        // The indices from pHs and pHeq as their boxes show them.
        const double pHsShown = shown(pHs);
        readings.ryznar = ryznar(pHsShown, pH);
        readings.langelier = langelier(pH, pHsShown);
        readings.puckorius = puckorius(pHsShown, shown(pHeq));
        readings.equilibriumPh = pHeq;
        readings.saturationPh = pHs;
    } catch (const runtime::RunTimeError &) {
        return {};
    }
    return readings;
}

double balancePh(const Conditions &conditions, double alkalinity, double carbonate, double guess,
                 const FreeChlorine &chlorine)
{
    const double u = balanceLogConcentration(conditions.k, System::Closed, alkalinity, carbonate,
                                             chlorine, (conditions.pfm - guess) * Ln10);
    return conditions.pfm - u / Ln10;
}

double openBalancePh(const Conditions &conditions, double alkalinity, double dissolvedCo2,
                     double guess, const FreeChlorine &chlorine)
{
    const double u = balanceLogConcentration(conditions.k, System::Open, alkalinity, dissolvedCo2,
                                             chlorine, (conditions.pfm - guess) * Ln10);
    return conditions.pfm - u / Ln10;
}

double henryConstant(double celsius)
{
    // Plummer & Busenberg (1982), Geochim. Cosmochim. Acta 46, 1011,
    // table 1: log K_H in mol/(kg atm), T in K; -1.468 at 25 °C.
    const double t = celsius + coefficient(SmCoefficient::KelvinZero);
    const double logK
        = 108.3865 + 0.01985076 * t - 6919.53 / t - 40.45154 * std::log10(t) + 669365.0 / (t * t);
    return std::exp(logK * Ln10);
}

double hypochlorousPka(double celsius)
{
    using C = IonCoefficient;
    const double t = celsius + coefficient(SmCoefficient::KelvinZero);
    return coefficient(C::HypochlorousReciprocal) / t - coefficient(C::HypochlorousConstant)
           + coefficient(C::HypochlorousLinear) * t;
}

namespace {

// Free chlorine at a temperature and the pfm of an ionic strength: a
// monovalent ion's activity coefficient on each side of HOCl's acidity.
// Its constant only where there is any.
FreeChlorine freeChlorineAt(double celsius, double pfm, double total)
{
    if (total == 0)
        return {};
    return {total, std::exp((2.0 * pfm - hypochlorousPka(celsius)) * Ln10)};
}

} // namespace

FreeChlorine freeChlorineOf(const Water &water)
{
    return freeChlorineAt(water.celsius, water.conditions.pfm, water.contents.chlorine);
}

Measurements Water::measurements() const
{
    return {celsius,
            pH,
            contents.tds,
            contents.calcium,
            contents.alkalinity,
            contents.chloride * coefficient(IonCoefficient::ChlorideGramsPerMole) * 1000.0,
            contents.sulfate * coefficient(IonCoefficient::SulfateGramsPerMole) * 1000.0};
}

WaterResult inAir(const Water &water, double microatmospheres)
{
    if (water.model == Model::IonPairs)
        return ionPairs::inAir(water, microatmospheres);
    WaterResult result;
    if (!(microatmospheres > 0 && std::isfinite(microatmospheres))) {
        result.refusal = Refusal::Bicarbonate;
        return result;
    }
    // The neutral species' activity coefficient is taken as 1.
    const double co2 = henryConstant(water.celsius) * microatmospheres * 1e-6;
    const Conditions &conditions = water.conditions;
    const double pH = openBalancePh(conditions, alkalinityEquivalents(water.contents.alkalinity),
                                    co2, water.pH, freeChlorineOf(water));
    if (!(pH >= standardMethods::MinPh)) {
        result.refusal = Refusal::BelowEndPoint;
        return result;
    }
    const ConcentrationConstants &k = conditions.k;
    const double h = std::exp((conditions.pfm - pH) * Ln10);
    Contents contents = water.contents;
    contents.carbonate = co2 * (1.0 + k.K1 / h + k.K1 * k.K2 / (h * h));
    result.water = {water.celsius, pH, contents, conditions};
    return result;
}

WaterResult sampleWater(const Measurements &sample, Model model)
{
    if (model == Model::IonPairs)
        return ionPairs::sampleWater(sample);
    WaterResult result;
    result.refusal = standardMethods::rangeRefusal(sample.celsius, sample.tds);
    if (result.ok())
        result.refusal = ionRefusal(sample);
    if (!result.ok())
        return result;
    const Conditions conditions
        = standardMethods::conditionsAt(standardMethods::constantsAt(sample.celsius), sample.tds);
    // The sample's other limits are the Standard Methods calculation's:
    // where it finds bicarbonate, C_T is above 0.
    result.refusal
        = standardMethods::calculate(conditions, sample.pH, sample.calcium, sample.alkalinity,
                                     standardMethods::Extent::SaturationIndex)
              .refusal;
    if (!result.ok())
        return result;

    const ConcentrationConstants &k = conditions.k;
    const double h = std::exp((conditions.pfm - sample.pH) * Ln10);
    const double k1h = k.K1 * h;
    const double k1k2 = k.K1 * k.K2;
    // C_T = (Alk - Kw'/[H+] + [H+]) / (a1 + 2 a2).
    const double carbonate = (alkalinityEquivalents(sample.alkalinity) - k.Kw / h + h)
                             * (h * h + k1h + k1k2) / (k1h + 2.0 * k1k2);
    result.water = {sample.celsius, sample.pH, measuredContents(sample), conditions};
    result.water.contents.carbonate = carbonate;
    return result;
}

Refusal ionRefusal(const Measurements &sample)
{
    auto refused = [](double mgPerLitre) {
        return known(mgPerLitre) && !(mgPerLitre >= 0 && std::isfinite(mgPerLitre));
    };
    return refused(sample.chloride)  ? Refusal::Chloride
           : refused(sample.sulfate) ? Refusal::Sulfate
                                     : Refusal::None;
}

Contents measuredContents(const Measurements &sample)
{
    return {sample.tds,
            sample.calcium,
            sample.alkalinity,
            0.0,
            sample.chloride / (coefficient(IonCoefficient::ChlorideGramsPerMole) * 1000.0),
            sample.sulfate / (coefficient(IonCoefficient::SulfateGramsPerMole) * 1000.0)};
}

namespace {

// The contents at the celsius of `conditions`, their pH solved from `guess`.
WaterResult solved(double celsius, const Contents &contents, const Conditions &conditions,
                   double guess)
{
    WaterResult result;
    const double pH
        = balancePh(conditions, alkalinityEquivalents(contents.alkalinity), contents.carbonate,
                    guess, freeChlorineAt(celsius, conditions.pfm, contents.chlorine));
    if (!(pH >= standardMethods::MinPh)) {
        result.refusal = Refusal::BelowEndPoint;
        return result;
    }
    result.water = {celsius, pH, contents, conditions};
    return result;
}

} // namespace

WaterResult withContents(const Water &water, const Contents &contents)
{
    if (water.model == Model::IonPairs)
        return ionPairs::withContents(water, contents);
    WaterResult result;
    result.refusal = standardMethods::rangeRefusal(water.celsius, contents.tds);
    if (!(contents.calcium > 0 && std::isfinite(contents.calcium)))
        result.refusal = Refusal::Calcium;
    else if (!(contents.alkalinity > 0 && std::isfinite(contents.alkalinity)))
        result.refusal = Refusal::Alkalinity;
    else if (!(contents.carbonate > 0 && std::isfinite(contents.carbonate)))
        result.refusal = Refusal::Bicarbonate;
    if (!result.ok())
        return result;
    const Conditions conditions
        = contents.tds == water.contents.tds
              ? water.conditions
              : standardMethods::conditionsAt(water.conditions.constants, contents.tds);
    return solved(water.celsius, contents, conditions, water.pH);
}

WaterResult atTemperature(const Water &water, double celsius)
{
    if (water.model == Model::IonPairs)
        return ionPairs::atTemperature(water, celsius);
    if (celsius == water.celsius)
        return {water};
    WaterResult result;
    result.refusal = standardMethods::rangeRefusal(celsius, water.contents.tds);
    if (!result.ok())
        return result;
    return solved(
        celsius, water.contents,
        standardMethods::conditionsAt(standardMethods::constantsAt(celsius), water.contents.tds),
        water.pH);
}

Readings readingsOf(const Water &water)
{
    const Measurements m = water.measurements();
    Readings readings{m, classicReadings(m),
                      standardMethods::calculate(water.conditions, m.pH, m.calcium, m.alkalinity),
                      ionReadingsOf(water)};
    if (water.model == Model::IonPairs) {
        const ionPairs::Readings pairs = ionPairs::readingsOf(water);
        readings.pairs = {pairs.saturationIndex, pairs.ccpp, pairs.equilibriumPh};
    }
    return readings;
}

IonReadings ionReadingsOf(const Water &water)
{
    IonReadings ions;
    const std::optional<corrosion::Readings> read = corrosion::readingsOf(water);
    if (!read)
        return ions;
    ions.larsonSkold = read->larsonSkold;
    ions.csmr = read->csmr.value_or(ClassicReadings::NoValue);
    double gypsum = read->gypsumSaturationIndex;
    if (water.model == Model::IonPairs) {
        // Of the free ions of the pairs: the bicarbonate and carbonate
        // that calcium does not hold.
        const ionPairs::Conditions k = ionPairs::conditionsOf(water);
        const ionPairs::Species s
            = ionPairs::speciesAt(k, water.pH, ionPairs::totalsOf(water.contents));
        ions.larsonSkold = (water.contents.chloride + 2.0 * water.contents.sulfate)
                           / (s.bicarbonate + 2.0 * s.carbonate);
        gypsum = ionPairs::gypsumSaturationIndex(k, s);
    }
    if (std::isfinite(gypsum))
        ions.gypsumSaturationIndex = gypsum;
    return ions;
}

std::string_view refusalWords(Refusal refusal)
{
    constexpr std::string_view Prefix = "Standard Methods: ";
    std::string_view text = standardMethods::reasonText(refusal);
    if (text.starts_with(Prefix))
        text.remove_prefix(Prefix.size());
    return text;
}

} // namespace calc
