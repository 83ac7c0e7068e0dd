#pragma once

#include <cmath>
#include <limits>

// The one root search of calc/'s equilibria: a function of u, the natural
// logarithm of a concentration (or its relative change from a root nearby,
// where that saves the exp), that falls as u rises, so that every point
// tried tells on which side of it the root lies. Newton's method in u, held inside a
// bracket known in advance by halving it. The charge balance of a water
// (calc/Water.cpp) and the ion-pair model's balances (calc/IonPairs.cpp)
// are this search, configured by the function and its bracket.
namespace calc {

// The function at a point: how far above its root value it lies, and how
// that changes with u.
struct Excess
{
    double excess;
    double slope;
};

// In u, 0.43 of that in a base-10 logarithm: the last Newton step, and the
// narrowest bracket relative to 1 + |u|.
inline constexpr double RootNewtonTolerance = 1e-8;
inline constexpr double RootBracketTolerance = 1e-15;
// Far more than any water needs (Newton's method takes a handful of steps,
// halving the widest bracket about fifty): it only makes sure the search
// ends.
inline constexpr int RootMaxSteps = 200;

// The bracket in u, worked out only when a step needs it.
struct LogBracket
{
    double lo;
    double hi;
};

// u at the root: `at(u)` gives the Excess, falling in u; `bracket()` the
// bounds known in advance; `guess` the u to start from, or NaN for the
// middle of the bracket. Never fails and never loops: it returns the last
// point tried after RootMaxSteps at the latest.
template <typename At, typename Bracket>
double monotoneRoot(At at, Bracket bracketOf, double guess)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    double lo = -Infinity;
    double hi = Infinity;
    // From a guess nearby, Newton's method seldom needs the bracket.
    bool bracketed = false;
    auto bracket = [&] {
        if (bracketed)
            return;
        bracketed = true;
        const LogBracket known = bracketOf();
        lo = std::max(lo, known.lo);
        hi = std::min(hi, known.hi);
    };
    double u = guess;
    if (!std::isfinite(u)) {
        bracket();
        u = 0.5 * (lo + hi);
    }
    for (int step = 0; step < RootMaxSteps; ++step) {
        const Excess point = at(u);
        if (point.excess > 0) {
            lo = u;
        } else if (point.excess < 0) {
            hi = u;
        } else if (point.excess == 0) {
            return u;
        }
        double next = u - point.excess / point.slope;
        // A Newton step this small leaves an error of about its square,
        // wherever it lands.
        if (std::abs(next - u) <= RootNewtonTolerance)
            return next;
        // Far from the root one term dominates, and Newton's steps in u are
        // about 1 long however far it is: a step that long, or one beyond
        // the points tried, looks at the bracket first.
        bool newton = next > lo && next < hi;
        if (!newton || std::abs(next - u) > 1.0) {
            bracket();
            newton = next > lo && next < hi;
            if (!newton)
                next = 0.5 * (lo + hi);
        }
        // Halving ends a few units in the last place from the root.
        if (!newton && hi - lo <= RootBracketTolerance * (1.0 + std::abs(next)))
            return next;
        u = next;
    }
    return u;
}

} // namespace calc
