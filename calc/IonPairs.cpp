#include "calc/IonPairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "calc/Coefficients.h"
#include "calc/MonotoneRoot.h"
#include "calc/PairCoefficients.h"
#include "calc/Scan.h"

namespace calc::ionPairs {

namespace {

namespace sm = standardMethods;
using C = PairCoefficient;
using sm::Refusal;

constexpr double Ln10 = std::numbers::ln10;

double exp10(double x)
{
    return std::exp(x * Ln10);
}

// The positive root of a x^2 + b x + c = 0 for a >= 0 and c <= 0, in the
// form free of cancellation.
double positiveRoot(double a, double b, double c)
{
    const double d = std::sqrt(b * b - 4.0 * a * c);
    return b >= 0 ? -2.0 * c / (b + d) : (d - b) / (2.0 * a);
}

// The bicarbonate x where the sulfate pair makes a balance more than a
// quadratic: the search of calc/MonotoneRoot.h from x0, the root without
// that pair, in v = x/x0 - 1, where its steps are relative as in a
// logarithm but cost no exp and log. `at(x)` gives the excess, falling as
// x rises, and its derivative by x; the root lies between lo and hi.
template <typename At>
double bicarbonateRoot(At at, double x0, double lo, double hi, double guess)
{
    const double v = monotoneRoot(
        [&](double w) {
            const Excess e = at(x0 * (1.0 + w));
            return Excess{e.excess, e.slope * x0};
        },
        [&] {
            return LogBracket{lo / x0 - 1.0, hi / x0 - 1.0};
        },
        guess / x0 - 1.0);
    return x0 * (1.0 + v);
}

// The terms of the model at one [H+] = h, x standing for [HCO3-] and c for
// the free [Ca++].
struct AtHydrogen
{
    double u; // ln h
    double h;
    double p;      // free carbonate per x: h/K1' + 1 + K2'/h
    double q;      // carbonate in pairs per c x: Kb' + Kc' K2'/h
    double q2;     // the alkalinity of those pairs per c x: Kb' + 2 Kc' K2'/h
    double ko;     // [CaOH+] per c: Ko'/h
    double a;      // calcium outside the carbonate and sulfate pairs per c: 1 + ko
    double t;      // the alkalinity of the free carbonate ions per x: 1 + 2 K2'/h
    double oh;     // Kw'/h
    double ocl;    // [OCl-]
    double oclLog; // d[OCl-]/du
};

AtHydrogen atHydrogen(const Conditions &k, double u, double chlorine)
{
    const sm::ConcentrationConstants &c = k.carbonate.k;
    AtHydrogen m;
    m.u = u;
    m.h = std::exp(u);
    const double k2h = c.K2 / m.h;
    m.p = m.h / c.K1 + 1.0 + k2h;
    m.q = k.calciumBicarbonate + k.calciumCarbonate * k2h;
    m.q2 = k.calciumBicarbonate + 2.0 * k.calciumCarbonate * k2h;
    m.ko = k.calciumHydroxide / m.h;
    m.a = 1.0 + m.ko;
    m.t = 1.0 + 2.0 * k2h;
    m.oh = c.Kw / m.h;
    const double ka = k.hypochlorous + m.h;
    m.ocl = chlorine * k.hypochlorous / ka;
    m.oclLog = -m.ocl * m.h / ka;
    return m;
}

// The free calcium of the calcium balance c b + [CaSO4] = Ca_T, where
// b = a + q x is the calcium outside the sulfate pair per c: with the
// sulfate pair a quadratic in c. `slope` is dc/db, and `sulfateSlope`
// d[CaSO4]/dc.
struct FreeCalcium
{
    double c;
    double slope;
    double sulfateSlope;
};

FreeCalcium freeCalcium(const Conditions &k, double b, const Totals &totals)
{
    const double ks = k.calciumSulfate;
    if (!(ks * totals.sulfate > 0)) {
        const double c = totals.calcium / b;
        return {c, -c / b, 0.0};
    }
    const double c
        = positiveRoot(b * ks, b + ks * (totals.sulfate - totals.calcium), -totals.calcium);
    const double r = 1.0 + ks * c;
    const double sulfateSlope = totals.sulfate * ks / (r * r);
    return {c, -c / (b + sulfateSlope), sulfateSlope};
}

Species speciesOf(const Conditions &k, const AtHydrogen &m, double x, double c,
                  const Totals &totals)
{
    const sm::ConcentrationConstants &kc = k.carbonate.k;
    Species s;
    s.pH = k.carbonate.pfm - m.u / Ln10;
    s.hydrogen = m.h;
    s.hydroxide = m.oh;
    s.carbonDioxide = m.h * x / kc.K1;
    s.bicarbonate = x;
    s.carbonate = kc.K2 * x / m.h;
    s.calcium = c;
    s.calciumBicarbonate = k.calciumBicarbonate * c * x;
    s.calciumCarbonate = k.calciumCarbonate * c * s.carbonate;
    s.calciumHydroxide = m.ko * c;
    s.sulfate = totals.sulfate / (1.0 + k.calciumSulfate * c);
    s.calciumSulfate = k.calciumSulfate * c * s.sulfate;
    s.hypochlorite = m.ocl;
    return s;
}

// [HCO3-] and free calcium.
struct Inner
{
    double x;
    FreeCalcium calcium;
};

// At a given [H+], the bicarbonate of the carbonate balance
// x (p + q c(x)) = C_T, c(x) from the calcium balance: x (p + q c) rises
// with x, and lies between C_T/(p + q Ca_T/a) and C_T/p. Without the
// sulfate pair a quadratic in x; with it, Newton's method from that root
// times `ratio`, which an outer search keeps from one [H+] to the next.
Inner closedInner(const Conditions &k, const AtHydrogen &m, const Totals &totals, double &ratio)
{
    const double x0 = positiveRoot(m.p * m.q, m.p * m.a + m.q * (totals.calcium - totals.carbonate),
                                   -m.a * totals.carbonate);
    if (!(k.calciumSulfate * totals.sulfate > 0 && m.q > 0 && x0 > 0))
        return {x0, freeCalcium(k, m.a + m.q * x0, totals)};
    const auto at = [&](double x) -> Excess {
        const FreeCalcium ca = freeCalcium(k, m.a + m.q * x, totals);
        return {totals.carbonate - x * (m.p + m.q * ca.c),
                -(m.p + m.q * ca.c + m.q * m.q * x * ca.slope)};
    };
    const double x = bicarbonateRoot(at, x0, totals.carbonate / (m.p + m.q * totals.calcium / m.a),
                                     totals.carbonate / m.p, x0 * ratio);
    ratio = x / x0;
    return {x, freeCalcium(k, m.a + m.q * x, totals)};
}

Inner closedInner(const Conditions &k, const AtHydrogen &m, const Totals &totals)
{
    double ratio = 1.0;
    return closedInner(k, m, totals, ratio);
}

// The alkalinity at [H+] with x and c; and dA/du, with x and c following
// [H+] at the rates xu and cu given.
double alkalinityAt(const AtHydrogen &m, double x, double c)
{
    return x * m.t + c * x * m.q2 + m.ko * c + m.oh - m.h + m.ocl;
}

double alkalinitySlope(const Conditions &k, const AtHydrogen &m, double x, double c, double xu,
                       double cu)
{
    const double k2h = k.carbonate.k.K2 / m.h;
    const double partial = -2.0 * k2h * x - 2.0 * k.calciumCarbonate * k2h * c * x - m.ko * c - m.oh
                           - m.h + m.oclLog;
    return partial + (m.t + c * m.q2) * xu + (x * m.q2 + m.ko) * cu;
}

// dq/du (and da/du is -ko).
double qSlope(const Conditions &k, const AtHydrogen &m)
{
    return -k.calciumCarbonate * k.carbonate.k.K2 / m.h;
}

// At most the alkalinity that calcium can carry beyond the carbonate it
// holds, and the chlorine: for the brackets of the charge balance.
double pairAlkalinityBound(const Conditions &k, const Totals &totals, bool closed)
{
    const bool carbonatePairs = k.calciumBicarbonate > 0 || k.calciumCarbonate > 0;
    const double calcium
        = closed ? (k.calciumHydroxide > 0 ? totals.calcium : 0.0)
                 : (carbonatePairs || k.calciumHydroxide > 0 ? 2.0 * totals.calcium : 0.0);
    return calcium + totals.chlorine;
}

double lowConcentration(const sm::ConcentrationConstants &kc, double alkalinity)
{
    // Where Kw'/[H+] - [H+] alone makes up the alkalinity, which every other
    // term can only add to.
    const double root = std::sqrt(alkalinity * alkalinity + 4.0 * kc.Kw);
    return alkalinity >= 0 ? 2.0 * kc.Kw / (alkalinity + root) : 0.5 * (root - alkalinity);
}

double guessU(const Conditions &k, double pH)
{
    return (k.carbonate.pfm - pH) * Ln10;
}

} // namespace

Constants constantsAt(double celsius)
{
    const double T = celsius + coefficient(SmCoefficient::KelvinZero);
    const double logT = std::log10(T);
    const auto fit = [&](C a1, C a2, C a3, C a4) {
        return coefficient(a1) + coefficient(a2) * T + coefficient(a3) / T + coefficient(a4) * logT;
    };
    const double tRef = coefficient(C::ReferenceKelvin);
    return {
        fit(C::CalciumBicarbonateA1, C::CalciumBicarbonateA2, C::CalciumBicarbonateA3,
            C::CalciumBicarbonateA4),
        fit(C::CalciumCarbonateA1, C::CalciumCarbonateA2, C::CalciumCarbonateA3,
            C::CalciumCarbonateA4),
        coefficient(C::CalciumHydroxideLogK),
        coefficient(C::CalciumSulfateLogK25)
            - coefficient(C::CalciumSulfateEnthalpy) * (tRef - T)
                  / (Ln10 * coefficient(C::GasConstant) * T * tRef),
        coefficient(C::GypsumA1) + coefficient(C::GypsumA3) / T + coefficient(C::GypsumA4) * logT,
        coefficient(C::HypochlorousReciprocal) / T - coefficient(C::HypochlorousConstant)
            + coefficient(C::HypochlorousLinear) * T,
    };
}

Conditions conditionsAt(const sm::Conditions &conditions, double celsius, Pairs pairs)
{
    const double pfm = conditions.pfm;
    const Constants c = constantsAt(celsius);
    // Activity coefficients 10^-pfm for one charge, 10^-4pfm for two.
    return {conditions,
            c,
            pairs.calciumBicarbonate ? exp10(c.logCalciumBicarbonate - 4.0 * pfm) : 0.0,
            pairs.calciumCarbonate ? exp10(c.logCalciumCarbonate - 8.0 * pfm) : 0.0,
            pairs.calciumHydroxide ? exp10(c.logCalciumHydroxide - 2.0 * pfm) : 0.0,
            pairs.calciumSulfate ? exp10(c.logCalciumSulfate - 8.0 * pfm) : 0.0,
            exp10(c.logGypsum + 8.0 * pfm),
            exp10(2.0 * pfm - c.pKaHypochlorous)};
}

Conditions conditionsAt(double celsius, double tds, Pairs pairs)
{
    return conditionsAt(sm::conditionsAt(sm::constantsAt(celsius), tds), celsius, pairs);
}

double calciumTotal(const Species &s)
{
    return s.calcium + s.calciumBicarbonate + s.calciumCarbonate + s.calciumHydroxide
           + s.calciumSulfate;
}

double carbonateTotal(const Species &s)
{
    return s.carbonDioxide + s.bicarbonate + s.carbonate + s.calciumBicarbonate
           + s.calciumCarbonate;
}

double alkalinityOf(const Species &s)
{
    return s.bicarbonate + 2.0 * s.carbonate + s.calciumBicarbonate + 2.0 * s.calciumCarbonate
           + s.calciumHydroxide + s.hydroxide - s.hydrogen + s.hypochlorite;
}

std::optional<Species> sampleSpecies(const Conditions &k, double pH, const Totals &totals)
{
    const AtHydrogen m = atHydrogen(k, guessU(k, pH), totals.chlorine);
    // What the bicarbonate and the pairs carry of the alkalinity:
    // x t + c (x q2 + ko), which rises with x from ko c(0) at x = 0.
    const double r = totals.alkalinity - m.oh + m.h - m.ocl;
    const FreeCalcium none = freeCalcium(k, m.a, totals);
    if (!(r - m.ko * none.c > 0) || !std::isfinite(r))
        return std::nullopt;
    // Without the sulfate pair a quadratic in x.
    double x = positiveRoot(m.t * m.q, m.t * m.a + totals.calcium * m.q2 - r * m.q,
                            totals.calcium * m.ko - r * m.a);
    if (k.calciumSulfate * totals.sulfate > 0) {
        const auto at = [&](double xv) -> Excess {
            const FreeCalcium ca = freeCalcium(k, m.a + m.q * xv, totals);
            return {r - (xv * m.t + ca.c * (xv * m.q2 + m.ko)),
                    -(m.t + m.q2 * ca.c + (xv * m.q2 + m.ko) * ca.slope * m.q)};
        };
        const double most = totals.calcium / m.a;
        const double low = (r - m.ko * most) / (m.t + m.q2 * most);
        x = bicarbonateRoot(at, x, std::max(low, 0.0), r / m.t, x);
    }
    return speciesOf(k, m, x, freeCalcium(k, m.a + m.q * x, totals).c, totals);
}

Species speciesAt(const Conditions &k, double pH, const Totals &totals)
{
    const AtHydrogen m = atHydrogen(k, guessU(k, pH), totals.chlorine);
    const Inner inner = closedInner(k, m, totals);
    return speciesOf(k, m, inner.x, inner.calcium.c, totals);
}

Species closedSpecies(const Conditions &k, const Totals &totals, double guess)
{
    const sm::ConcentrationConstants &kc = k.carbonate.k;
    double ratio = 1.0;
    const auto at = [&](double u) -> Excess {
        const AtHydrogen m = atHydrogen(k, u, totals.chlorine);
        const Inner inner = closedInner(k, m, totals, ratio);
        const double x = inner.x;
        const double c = inner.calcium.c;
        const double g = inner.calcium.slope;
        // Both balances followed along u: dx/du from the carbonate balance,
        // dc/du = g db/du from the calcium balance.
        const double dq = qSlope(k, m);
        const double hp = m.h / kc.K1 - kc.K2 / m.h;
        const double bu = -m.ko + x * dq; // db/du at fixed x
        const double xu = -x * (hp + c * dq + m.q * g * bu) / (m.p + m.q * c + x * m.q * m.q * g);
        const double cu = g * (bu + m.q * xu);
        return {alkalinityAt(m, x, c) - totals.alkalinity, alkalinitySlope(k, m, x, c, xu, cu)};
    };
    const auto bracket = [&]() -> LogBracket {
        // Above: C_T makes at most 2 C_T of alkalinity, the calcium and the
        // chlorine at most their bound.
        const double high = std::max(2.0 * totals.carbonate + pairAlkalinityBound(k, totals, true)
                                         - totals.alkalinity,
                                     0.0)
                            + std::sqrt(kc.Kw);
        return {std::log(lowConcentration(kc, totals.alkalinity)), std::log(high)};
    };
    const double u = monotoneRoot(at, bracket, guessU(k, guess));
    const AtHydrogen m = atHydrogen(k, u, totals.chlorine);
    const Inner inner = closedInner(k, m, totals, ratio);
    return speciesOf(k, m, inner.x, inner.calcium.c, totals);
}

Species openSpecies(const Conditions &k, const Totals &totals, double dissolvedCo2, double guess)
{
    const sm::ConcentrationConstants &kc = k.carbonate.k;
    const auto at = [&](double u) -> Excess {
        const AtHydrogen m = atHydrogen(k, u, totals.chlorine);
        const double x = dissolvedCo2 * kc.K1 / m.h;
        const FreeCalcium ca = freeCalcium(k, m.a + m.q * x, totals);
        const double xu = -x;
        const double cu = ca.slope * (-m.ko + x * qSlope(k, m) + m.q * xu);
        return {alkalinityAt(m, x, ca.c) - totals.alkalinity,
                alkalinitySlope(k, m, x, ca.c, xu, cu)};
    };
    const auto bracket = [&]() -> LogBracket {
        // At this [H+] each term that adds alkalinity is at most its own
        // term of the sum (calc/Water.cpp), the pairs and chlorine theirs.
        const double high = std::abs(totals.alkalinity) + std::sqrt(kc.Kw)
                            + std::sqrt(kc.K1 * dissolvedCo2)
                            + std::cbrt(2.0 * kc.K1 * kc.K2 * dissolvedCo2)
                            + pairAlkalinityBound(k, totals, false);
        return {std::log(lowConcentration(kc, totals.alkalinity)), std::log(high)};
    };
    const double u = monotoneRoot(at, bracket, guessU(k, guess));
    const AtHydrogen m = atHydrogen(k, u, totals.chlorine);
    const double x = dissolvedCo2 * kc.K1 / m.h;
    return speciesOf(k, m, x, freeCalcium(k, m.a + m.q * x, totals).c, totals);
}

double saturationIndex(const Conditions &k, const Species &s)
{
    return std::log10(s.calcium * s.carbonate / k.carbonate.k.Ks);
}

double gypsumSaturationIndex(const Conditions &k, const Species &s)
{
    if (!(s.sulfate > 0))
        return Readings::NoValue;
    return std::log10(s.calcium * s.sulfate / k.gypsum);
}

// Depositing or dissolving calcite keeps Ca_T - C_T and Alk - 2 Ca_T. At
// SI = 0 the free calcium is c = Ks' h/(K2' x); at a given [H+] the first
// invariant fixes x: c a + [CaSO4] - x p falls as x rises, a quadratic in
// x without sulfate. The second is the outer root, in logarithms as
// calc/StandardMethods' search has it, where both sides are nearly straight
// in ln [H+]: F = ln(Alk(u) - (Alk - 2 Ca_T)) - ln(2 Ca_T(u)), which falls
// as [H+] rises, to minus infinity where its first side is no longer
// positive.
Equilibrium calciteEquilibrium(const Conditions &k, const Totals &totals, const Species &start)
{
    const sm::ConcentrationConstants &kc = k.carbonate.k;
    const double d0 = totals.calcium - totals.carbonate;
    const double v0 = totals.alkalinity - 2.0 * totals.calcium;
    const double sulfate = k.calciumSulfate > 0 ? totals.sulfate : 0.0;
    // x over the root without sulfate, from one [H+] to the next.
    double ratio = 1.0;
    struct Point
    {
        AtHydrogen m;
        double x;
        double c;
        double sulfateSlope;
    };
    const auto solve = [&](double u) {
        const AtHydrogen m = atHydrogen(k, u, totals.chlorine);
        const double held = m.a * kc.Ks * m.h / kc.K2; // c a x
        const double x0 = positiveRoot(m.p, d0, -held);
        double x = x0;
        if (sulfate > 0) {
            const double ks = k.calciumSulfate;
            const auto at = [&](double xv) -> Excess {
                const double c = kc.Ks * m.h / (kc.K2 * xv);
                const double r = 1.0 + ks * c;
                const double paired = sulfate * ks * c / r;
                const double slope = sulfate * ks / (r * r);
                return {c * m.a + paired - xv * m.p - d0, -c / xv * (m.a + slope) - m.p};
            };
            // [CaSO4] lies between 0 and S_T.
            x = bicarbonateRoot(at, x0, x0, positiveRoot(m.p, d0 - sulfate, -held), x0 * ratio);
            ratio = x / x0;
        }
        const double c = kc.Ks * m.h / (kc.K2 * x);
        const double r = 1.0 + k.calciumSulfate * c;
        return Point{m, x, c, sulfate * k.calciumSulfate / (r * r)};
    };
    const auto at = [&](double u) -> Excess {
        constexpr double Infinity = std::numeric_limits<double>::infinity();
        const Point p = solve(u);
        const AtHydrogen &m = p.m;
        const double x = p.x;
        const double c = p.c;
        const double cx = c * x; // rises as h
        const double right = alkalinityAt(m, x, c) - v0;
        if (!(right > 0))
            return {-Infinity, Infinity};
        const double calcium
            = c * (m.a + m.q * x) + sulfate * k.calciumSulfate * c / (1.0 + k.calciumSulfate * c);
        // x_u/x, from the first invariant held along u; c_u = c (1 - xi).
        const double hp = m.h / kc.K1 - kc.K2 / m.h;
        const double ca = c * (m.a + p.sulfateSlope);
        const double xi = (ca - c * m.ko - x * hp) / (ca + x * m.p);
        const double cu = c * (1.0 - xi);
        const double dq = qSlope(k, m);
        const double k2h = kc.K2 / m.h;
        const double alkalinityU = xi * x * m.t - 2.0 * k2h * x + cx * m.q2
                                   - 2.0 * k.calciumCarbonate * k2h * cx - m.ko * c + m.ko * cu
                                   - m.oh - m.h + m.oclLog;
        const double calciumU = cu * (m.a + p.sulfateSlope) - c * m.ko + cx * m.q + cx * dq;
        return {std::log(right / (2.0 * calcium)), alkalinityU / right - calciumU / calcium};
    };
    // No water lies outside pH 0 to 20 or so: where the root does, the end
    // of the bracket comes back, and the caller sees it.
    const auto bracket = [&]() -> LogBracket { return {std::log(1e-20), 0.0}; };
    const double u = monotoneRoot(at, bracket, std::log(start.hydrogen));
    const Point p = solve(u);
    const double carbonate = p.x * (p.m.p + p.m.q * p.c);
    return {coefficient(SmCoefficient::CalciumMgPerMole) * (totals.carbonate - carbonate),
            k.carbonate.pfm - u / Ln10};
}

// --- The model on calc's water.

Totals totalsOf(const Contents &contents)
{
    return {contents.calcium / coefficient(SmCoefficient::CalciumMgPerMole),
            contents.alkalinity / coefficient(SmCoefficient::AlkalinityMgPerEquivalent),
            contents.carbonate, known(contents.sulfate) ? contents.sulfate : 0.0,
            contents.chlorine};
}

Conditions conditionsOf(const Water &water, Pairs pairs)
{
    return conditionsAt(water.conditions, water.celsius, pairs);
}

namespace {

WaterResult refused(Refusal refusal)
{
    WaterResult result;
    result.refusal = refusal;
    return result;
}

// A closed water's pH solved at conditions, from a guess.
WaterResult solved(double celsius, const Contents &contents, const sm::Conditions &conditions,
                   double guess)
{
    const Species s = closedSpecies(conditionsAt(conditions, celsius), totalsOf(contents), guess);
    if (!(s.pH >= sm::MinPh))
        return refused(Refusal::BelowEndPoint);
    return {{celsius, s.pH, contents, conditions, Model::IonPairs}};
}

} // namespace

WaterResult sampleWater(const Measurements &sample)
{
    // The sample's limits are the Standard Methods ones.
    Refusal refusal = sm::rangeRefusal(sample.celsius, sample.tds);
    if (refusal != Refusal::None)
        return refused(refusal);
    // The Standard Methods calculation's other limits, but for the
    // bicarbonate, which is the pairs' own below.
    if (!(sample.calcium > 0 && std::isfinite(sample.calcium)))
        return refused(Refusal::Calcium);
    if (!(sample.alkalinity > 0 && std::isfinite(sample.alkalinity)))
        return refused(Refusal::Alkalinity);
    const sm::Conditions conditions = sm::conditionsAt(sm::constantsAt(sample.celsius), sample.tds);
    const double h = std::exp((conditions.pfm - sample.pH) * Ln10);
    if (!(h > 0 && std::isfinite(h) && std::isfinite(conditions.k.Kw / h)))
        return refused(Refusal::Ph);
    if (!(sample.pH >= sm::MinPh))
        return refused(Refusal::BelowEndPoint);
    if (const Refusal ions = ionRefusal(sample); ions != Refusal::None)
        return refused(ions);
    Contents contents = measuredContents(sample);
    const std::optional<Species> s
        = sampleSpecies(conditionsAt(conditions, sample.celsius), sample.pH, totalsOf(contents));
    if (!s)
        return refused(Refusal::Bicarbonate);
    contents.carbonate = carbonateTotal(*s);
    return {{sample.celsius, sample.pH, contents, conditions, Model::IonPairs}};
}

WaterResult withContents(const Water &water, const Contents &contents)
{
    Refusal refusal = sm::rangeRefusal(water.celsius, contents.tds);
    if (!(contents.calcium > 0 && std::isfinite(contents.calcium)))
        refusal = Refusal::Calcium;
    else if (!(contents.alkalinity > 0 && std::isfinite(contents.alkalinity)))
        refusal = Refusal::Alkalinity;
    else if (!(contents.carbonate > 0 && std::isfinite(contents.carbonate)))
        refusal = Refusal::Bicarbonate;
    if (refusal != Refusal::None)
        return refused(refusal);
    const sm::Conditions conditions
        = contents.tds == water.contents.tds
              ? water.conditions
              : sm::conditionsAt(water.conditions.constants, contents.tds);
    return solved(water.celsius, contents, conditions, water.pH);
}

WaterResult solvedAt(const Water &water, const Contents &contents, double guess)
{
    return solved(water.celsius, contents, water.conditions, guess);
}

WaterResult atTemperature(const Water &water, double celsius)
{
    if (celsius == water.celsius)
        return {water};
    const Refusal refusal = sm::rangeRefusal(celsius, water.contents.tds);
    if (refusal != Refusal::None)
        return refused(refusal);
    return solved(celsius, water.contents,
                  sm::conditionsAt(sm::constantsAt(celsius), water.contents.tds), water.pH);
}

WaterResult inAir(const Water &water, double microatmospheres)
{
    if (!(microatmospheres > 0 && std::isfinite(microatmospheres)))
        return refused(Refusal::Bicarbonate);
    // The neutral species' activity coefficient is 1.
    const double co2 = henryConstant(water.celsius) * microatmospheres * 1e-6;
    const Species s = openSpecies(conditionsOf(water), totalsOf(water.contents), co2, water.pH);
    if (!(s.pH >= sm::MinPh))
        return refused(Refusal::BelowEndPoint);
    Contents contents = water.contents;
    contents.carbonate = carbonateTotal(s);
    return {{water.celsius, s.pH, contents, water.conditions, Model::IonPairs}};
}

Readings readingsOf(const Water &water, sm::Extent extent)
{
    Readings readings;
    if (!(water.pH >= sm::MinPh)) {
        readings.refusal = std::isfinite(water.pH) ? Refusal::BelowEndPoint : Refusal::Ph;
        return readings;
    }
    const Conditions k = conditionsOf(water);
    const Totals totals = totalsOf(water.contents);
    const Species s = speciesAt(k, water.pH, totals);
    readings.saturationIndex = saturationIndex(k, s);
    readings.gypsumSaturationIndex = gypsumSaturationIndex(k, s);
    if (extent == sm::Extent::All) {
        const Equilibrium e = calciteEquilibrium(k, totals, s);
        readings.ccpp = e.ccpp;
        readings.equilibriumPh = e.pH;
        if (!std::isfinite(e.ccpp) || !(e.pH >= sm::MinPh)) {
            Readings none;
            none.refusal = Refusal::Equilibrium;
            return none;
        }
    }
    if (!std::isfinite(readings.saturationIndex)) {
        Readings none;
        none.refusal = Refusal::Bicarbonate;
        return none;
    }
    return readings;
}

} // namespace calc::ionPairs
