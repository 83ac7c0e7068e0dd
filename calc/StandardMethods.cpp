#include "calc/StandardMethods.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "calc/Coefficients.h"
#include "runtime/NaturalLog.h"

namespace calc::standardMethods {

namespace {

using C = SmCoefficient;

constexpr double Ln10 = 2.30258509299404568402;

// 10^x through exp: the constants and [H+] need no more than its accuracy,
// and it is the cheaper call. exp is the C library's, so its last bits, and
// with them those of everything after a constant or [H+], can differ
// between platforms.
double exp10(double x)
{
    return std::exp(x * Ln10);
}

// The natural logarithm is the correctly rounded one of runtime/, the same
// bits on every platform, where each C library has its own; it costs no
// more than the C library's. The Aggressive Index, logarithms alone, takes
// its base-10 logarithms from it as ln x / ln 10, as the classic
// calculation does, and so is the same everywhere. The constants' log10 T
// and pHs' logarithms keep the C library's log10, a rounding nearer: the
// exp after them makes those results differ between platforms anyway.
double ln(double x)
{
    return runtime::naturalLog(x);
}

// -a - bT + c/T + d log10 T, the form the constants are fitted in.
double fit(C a, C b, C c, C d, double T, double logT)
{
    return -coefficient(a) - coefficient(b) * T + coefficient(c) / T + coefficient(d) * logT;
}

Result refused(Refusal refusal)
{
    Result result;
    result.refusal = refusal;
    return result;
}

// The water at equilibrium with calcite, found by the hydrogen ion
// concentration [H+] = e^u that it reaches. Depositing or dissolving calcium
// carbonate keeps the water's acidity and 2[Ca++] - Alk, so that at
// equilibrium 2Ks'/[CO3--] = Alk(u) + 2[Ca++]0 - Alk0 (both sides are twice
// the calcium left). The search solves
//   F(u) = ln(2Ks'/[CO3--]) - ln(Alk(u) + 2[Ca++]0 - Alk0) = 0
// in logarithms, where both sides are nearly straight in u and Newton's
// method needs few steps. F rises with u, that is, falls as the pH rises:
// from -infinity at a vanishing [H+] to +infinity where the right side is
// no longer positive or the acidity leaves no bicarbonate.
class EquilibriumSearch
{
public:
    struct Point
    {
        double f;
        double slope; // dF/du; not finite where F is not
        double alkalinity;
    };

    EquilibriumSearch(const ConcentrationConstants &k, double acidity, double conserved)
        : m_k(k)
        , m_acidity(acidity)
        , m_conserved(conserved)
    {
    }

    // At [H+] = h.
    Point atConcentration(double h) const
    {
        const double oh = m_k.Kw / h;
        const double s = h - oh;
        const double n = m_acidity - s; // p [HCO3-]
        if (!(n > 0))
            return {Infinity, Infinity, Infinity};
        const double p = 1.0 + 2.0 * h / m_k.K1;
        const double hco3 = n / p;
        const double t = 1.0 + 2.0 * m_k.K2 / h;
        const double alkalinity = t * hco3 - s;
        const double right = alkalinity + m_conserved;
        if (!(right > 0))
            return {Infinity, Infinity, alkalinity};
        const double left = 2.0 * m_k.Ks * h / (m_k.K2 * hco3); // 2Ks'/[CO3--]

        // Derivatives by u = ln [H+].
        const double dHco3 = (-(h + oh) - hco3 * (p - 1.0)) / p;
        const double dAlkalinity = -(t - 1.0) * hco3 + t * dHco3 - (h + oh);
        return {ln(left / right), (1.0 - dHco3 / hco3) - dAlkalinity / right, alkalinity};
    }

    Point at(double u) const { return atConcentration(std::exp(u)); }

    struct Root
    {
        double u;
        double alkalinity;
    };

    // Newton's method from the sample's own u0, inside a bracket that it
    // narrows at every step; where a Newton step would leave the bracket it
    // halves the bracket instead, or widens it downwards while its lower
    // end is still unknown. Ends after MaxSteps at the latest.
    std::optional<Root> solve(double u0, double h0) const
    {
        Point point = atConcentration(h0);
        if (point.f == 0)
            return Root{u0, point.alkalinity};
        double lo = -Infinity; // F < 0 below the root
        double hi = Infinity;  // F > 0 above it
        // The root's side where F < 0, where the water is a water: where
        // F cannot be resolved any further this is the answer.
        Root below{lo, Infinity};
        if (point.f > 0) {
            hi = u0;
        } else {
            lo = u0;
            below = {u0, point.alkalinity};
            // At [H+] = max(acidity, 0) + sqrt(Kw') no bicarbonate is left.
            hi = ln(std::max(m_acidity, 0.0) + std::sqrt(m_k.Kw));
        }
        auto found = [&below](double u, const Point &at) -> std::optional<Root> {
            if (std::isfinite(at.f))
                return Root{u, at.alkalinity};
            if (std::isfinite(below.u))
                return below;
            return std::nullopt;
        };
        double u = u0;
        double widen = Ln10;
        for (int step = 0; step < MaxSteps; ++step) {
            double next = u - point.f / point.slope;
            // Once Newton's step is this small, the point it reaches is
            // exact to about the square of the step, if it is a water.
            const bool converged = std::abs(next - u) <= StepTolerance;
            if (!converged && !(next > lo && next < hi)) {
                if (std::isfinite(lo)) {
                    next = 0.5 * (lo + hi);
                } else {
                    next = hi - widen;
                    widen *= 2.0;
                }
            }
            const Point nextPoint = at(next);
            if (converged && std::isfinite(nextPoint.f))
                return Root{next, nextPoint.alkalinity};
            // A converged step may land just outside the bracket: only a
            // point inside narrows it.
            if (nextPoint.f > 0) {
                hi = std::min(hi, next);
            } else if (nextPoint.f < 0) {
                if (next > lo) {
                    lo = next;
                    below = {next, nextPoint.alkalinity};
                }
            } else if (nextPoint.f == 0) {
                return Root{next, nextPoint.alkalinity};
            } else {
                return std::nullopt; // not a number
            }
            // Where only halving is left, it stops a few units in the last
            // place from the root.
            if (hi - lo <= WidthTolerance * (1.0 + std::abs(next)))
                return found(next, nextPoint);
            u = next;
            point = nextPoint;
        }
        return std::nullopt;
    }

private:
    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    // In ln [H+]: 1e-9 is 4e-10 in pH, and the step after it is exact to
    // rounding.
    static constexpr double StepTolerance = 1e-9;
    static constexpr double WidthTolerance = 1e-15;
    // Far more than any water needs (Newton takes about five steps, halving
    // the widest bracket about sixty): it only makes sure that the search
    // ends.
    static constexpr int MaxSteps = 200;

    ConcentrationConstants m_k;
    double m_acidity;
    double m_conserved;
};

} // namespace

std::string_view reasonText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::Temperature:
        return "Standard Methods: the temperature is outside 0 to 90 degrees Celsius";
    case Refusal::DissolvedSolids:
        return "Standard Methods: the dissolved solids are outside 0 to 20000 mg/L";
    case Refusal::Calcium:
        return "Standard Methods: the calcium hardness is not above 0";
    case Refusal::Alkalinity:
        return "Standard Methods: the alkalinity is not above 0";
    case Refusal::Ph:
        return "Standard Methods: the pH is out of the calculation's reach";
    case Refusal::BelowEndPoint:
        return "Standard Methods: the pH is below 4.5, the end point of the alkalinity "
               "titration, where a water has no M-alkalinity";
    case Refusal::Bicarbonate:
        return "Standard Methods: at this pH the alkalinity leaves no bicarbonate";
    case Refusal::Equilibrium:
        return "Standard Methods: no equilibrium pH found";
    // A sample's, before any calculation.
    case Refusal::Chloride:
        return "the chloride is below 0 or not finite";
    case Refusal::Sulfate:
        return "the sulfate is below 0 or not finite";
    }
    return {};
}

Constants constantsAt(double celsius)
{
    const double T = celsius + coefficient(C::KelvinZero);
    const double logT = std::log10(T);
    const double T2 = T * T;
    const double logK1 = fit(C::K1Constant, C::K1Linear, C::K1Reciprocal, C::K1Log, T, logT)
                         - coefficient(C::K1ReciprocalSquare) / T2;
    const double logK2 = fit(C::K2Constant, C::K2Linear, C::K2Reciprocal, C::K2Log, T, logT)
                         - coefficient(C::K2ReciprocalSquare) / T2;
    const double logKs = fit(C::KsConstant, C::KsLinear, C::KsReciprocal, C::KsLog, T, logT);
    const double pKw = coefficient(C::KwReciprocal) / T + coefficient(C::KwLinear) * T
                       - coefficient(C::KwConstant);
    const double epsilon
        = coefficient(C::DielectricNumerator) / (T + coefficient(C::DielectricOffset))
          - coefficient(C::DielectricConstant);
    // (epsilon T)^-1.5 without pow.
    const double x = epsilon * T;
    const double A = coefficient(C::DebyeHuckelFactor) / (x * std::sqrt(x));
    return {-logK1, -logK2, -logKs, pKw, A};
}

double ionicStrength(double tds)
{
    return coefficient(C::IonicStrengthPerTds) * tds;
}

double daviesPfm(double A, double ionicStrength)
{
    const double root = std::sqrt(ionicStrength);
    return A * (root / (1.0 + root) - coefficient(C::DaviesSlope) * ionicStrength);
}

ConcentrationConstants concentrationConstants(const Constants &constants, double pfm)
{
    return {exp10(2.0 * pfm - constants.pK1), exp10(4.0 * pfm - constants.pK2),
            exp10(2.0 * pfm - constants.pKw), exp10(8.0 * pfm - constants.pKs)};
}

double aggressiveIndex(double pH, double calcium, double alkalinity)
{
    // Two logarithms rather than one of the product, which could overflow.
    return pH + (ln(calcium) / Ln10 + ln(alkalinity) / Ln10);
}

Conditions conditionsAt(const Constants &constants, double tds)
{
    const double pfm = daviesPfm(constants.A, ionicStrength(tds));
    return {constants, pfm, concentrationConstants(constants, pfm)};
}

Refusal rangeRefusal(double celsius, double tds)
{
    // Written so that NaN fails every test.
    if (!(celsius >= MinCelsius && celsius <= MaxCelsius))
        return Refusal::Temperature;
    if (!(tds >= 0 && tds <= MaxTds))
        return Refusal::DissolvedSolids;
    return Refusal::None;
}

Result calculate(double celsius, double pH, double tds, double calcium, double alkalinity)
{
    const Refusal outOfRange = rangeRefusal(celsius, tds);
    if (outOfRange != Refusal::None)
        return refused(outOfRange);
    return calculate(conditionsAt(constantsAt(celsius), tds), pH, calcium, alkalinity);
}

Result calculate(const Conditions &conditions, double pH, double calcium, double alkalinity,
                 Extent extent)
{
    if (!(calcium > 0 && std::isfinite(calcium)))
        return refused(Refusal::Calcium);
    if (!(alkalinity > 0 && std::isfinite(alkalinity)))
        return refused(Refusal::Alkalinity);
    if (!std::isfinite(pH))
        return refused(Refusal::Ph);

    const Constants &constants = conditions.constants;
    const double pfm = conditions.pfm;
    const ConcentrationConstants &k = conditions.k;

    const double u0 = (pfm - pH) * Ln10; // ln [H+]
    const double h = std::exp(u0);
    const double oh = k.Kw / h;
    if (!(h > 0 && std::isfinite(h) && std::isfinite(oh)))
        return refused(Refusal::Ph);
    if (!(pH >= MinPh))
        return refused(Refusal::BelowEndPoint);

    const double ca = calcium / coefficient(C::CalciumMgPerMole);
    const double alk = alkalinity / coefficient(C::AlkalinityMgPerEquivalent);
    const double s = h - oh;
    const double t = 1.0 + 2.0 * k.K2 / h;
    const double hco3 = (alk + s) / t;
    if (!(hco3 > 0))
        return refused(Refusal::Bicarbonate);

    Result result;
    result.saturationPh
        = constants.pK2 - constants.pKs - std::log10(ca) - std::log10(hco3) + 5.0 * pfm;
    result.saturationIndex = pH - result.saturationPh;
    result.aggressiveIndex = aggressiveIndex(pH, calcium, alkalinity);
    if (extent == Extent::SaturationIndex)
        return result;

    // p = (2[H+] + K1')/K1'; the acidity is p [HCO3-] + s.
    const double p = 1.0 + 2.0 * h / k.K1;
    const double acidity = p * hco3 + s;
    if (!std::isfinite(acidity))
        return refused(Refusal::Ph);

    const EquilibriumSearch search(k, acidity, 2.0 * ca - alk);
    const std::optional<EquilibriumSearch::Root> root = search.solve(u0, h);
    if (!root)
        return refused(Refusal::Equilibrium);

    result.ccpp = coefficient(C::AlkalinityMgPerEquivalent) * (alk - root->alkalinity);
    result.equilibriumPh = pfm - root->u / Ln10;
    if (!std::isfinite(result.ccpp) || !std::isfinite(result.equilibriumPh))
        return refused(Refusal::Equilibrium);
    return result;
}

} // namespace calc::standardMethods
