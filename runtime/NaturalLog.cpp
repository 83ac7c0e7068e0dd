#include "runtime/NaturalLog.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "runtime/NaturalLogTable.h"

// How it works. x = 2^e m with m in [1, 2). Step i of m (its top eight
// fraction bits) has a reciprocal r = k/512 near 1/m, so that
//   ln x = E ln 2 + ln(1/r') + ln(1 + z),   z = m r - 1,   |z| < 2^-8,
// with E = e and r' = r, or, where m >= sqrt 2, E = e + 1 and r' = 2r: then
// arguments near 1 from below cancel nothing. z is computed exactly (see
// reduce()). The fast path sums these terms in double-double, about 2^-66
// relative, and keeps the result when the rounding of every value within
// its error bound gives the same double (Ziv's rounding test). Otherwise
// the accurate path sums the same terms again as exact floating-point
// expansions (Shewchuk, "Adaptive precision floating-point arithmetic and
// fast robust geometric predicates", 1997), cut to a few parts after each
// step, about 2^-135 relative, and rounds the result from its three largest
// parts exactly. That is enough: the arguments whose logarithm lies nearest
// to a midpoint between two doubles need about 118 bits (Lefevre and
// Muller's search for the worst cases of the logarithm in double precision).
// The constants are MPFR's, written by tests/log/log_table.cpp.

namespace runtime {

using namespace naturallog;

namespace {

struct Pair
{
    double hi;
    double lo;
};

// The exact sum a + b = hi + lo (Knuth's TwoSum).
Pair twoSum(double a, double b)
{
    const double s = a + b;
    const double bVirtual = s - a;
    const double aVirtual = s - bVirtual;
    return {s, (a - aVirtual) + (b - bVirtual)};
}

// The same when |a| >= |b| or a is zero (Dekker's Fast2Sum).
Pair fastTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a split into two halves of 26 bits at most (Veltkamp's splitting, with
// 2^27 + 1).
Pair split(double a)
{
    const double t = 134217729.0 * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// The exact product a b = hi + lo without a fused multiply-add (Dekker's
// TwoProduct).
Pair twoProduct(double a, double b)
{
    const double p = a * b;
    const Pair as = split(a);
    const Pair bs = split(b);
    const double error = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, error};
}

// The bits of a double and back (std::bit_cast, which not every C++
// library has).
std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double fromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Reduced
{
    int exponent; // E
    int step;     // i
    double z;     // m r - 1, exact
};

Reduced reduce(double x)
{
    std::uint64_t bits = bitsOf(x);
    int exponent = static_cast<int>(bits >> 52) - 1023;
    if (bits < (std::uint64_t{1} << 52)) { // subnormal: scaled by 2^52, exactly
        bits = bitsOf(x * 0x1p52);
        exponent = static_cast<int>(bits >> 52) - 1023 - 52;
    }
    const int step = static_cast<int>((bits >> 44) & 255);
    const std::uint64_t mBits
        = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
    // m r is a multiple of 2^-61 (m of 2^-52, r of 2^-9) and within 2^-8 of
    // 1, so z = m r - 1 is a double. It is computed exactly: mHigh (m
    // without its last 9 bits, 44 significant bits) times r (9 bits at most)
    // is exact, and near enough to 1 for the subtraction to be exact
    // (Sterbenz's lemma); mLow times r is exact; their sum is z itself.
    const double m = fromBits(mBits);
    const double mHigh = fromBits(mBits & ~std::uint64_t{0x1ff});
    const double mLow = m - mHigh;
    const double r = Steps[step].k * 0x1p-9;
    const double z = (mHigh * r - 1.0) + mLow * r;
    return {exponent + (step >= FirstHalvedStep ? 1 : 0), step, z};
}

// An expansion: a value as the exact sum of its parts, smallest first, no
// two overlapping in their bits, no zero parts. The accurate path's longest
// is a scaled expansion of four parts plus three.
class Expansion
{
public:
    Expansion() = default;
    // A constant of the table, largest part first.
    explicit Expansion(const double (&parts)[3])
    {
        for (int i = 2; i >= 0; --i)
            push(parts[i]);
    }

    // This plus b, exactly (Shewchuk's Grow-Expansion, without zeros).
    Expansion plus(double b) const
    {
        Expansion sum;
        double q = b;
        for (int i = 0; i < m_size; ++i) {
            const Pair s = twoSum(q, m_part[i]);
            q = s.hi;
            sum.push(s.lo);
        }
        sum.push(q);
        return sum;
    }

    Expansion plus(const Expansion &other) const
    {
        Expansion sum = *this;
        for (int i = 0; i < other.m_size; ++i)
            sum = sum.plus(other.m_part[i]);
        return sum;
    }

    // This times b, exactly (Shewchuk's Scale-Expansion, without zeros).
    Expansion times(double b) const
    {
        Expansion product;
        if (m_size == 0)
            return product;
        Pair p = twoProduct(m_part[0], b);
        product.push(p.lo);
        double q = p.hi;
        for (int i = 1; i < m_size; ++i) {
            p = twoProduct(m_part[i], b);
            const Pair s = twoSum(q, p.lo);
            product.push(s.lo);
            const Pair t = fastTwoSum(p.hi, s.hi);
            product.push(t.lo);
            q = t.hi;
        }
        product.push(q);
        return product;
    }

    // The same value with each part as large as it can be (Shewchuk's
    // Compress), cut to its `keep` largest parts: after Compress the largest
    // part is the value to within an ulp of its own, and so on down, so the
    // parts cut away weigh less than 2^-150 of the value for keep >= 3.
    Expansion compressed(int keep) const
    {
        if (m_size == 0)
            return {};
        std::array<double, Capacity> g{};
        int bottom = m_size - 1;
        double q = m_part[bottom];
        for (int i = m_size - 2; i >= 0; --i) {
            const Pair s = fastTwoSum(q, m_part[i]);
            if (s.lo != 0.0) {
                g[bottom--] = s.hi;
                q = s.lo;
            } else {
                q = s.hi;
            }
        }
        g[bottom] = q;
        Expansion h;
        for (int i = bottom + 1; i < m_size; ++i) {
            const Pair s = fastTwoSum(g[i], q);
            q = s.hi;
            h.push(s.lo);
        }
        h.push(q);
        if (h.m_size > keep) {
            const int drop = h.m_size - keep;
            for (int i = 0; i < keep; ++i)
                h.m_part[i] = h.m_part[i + drop];
            h.m_size = keep;
        }
        return h;
    }

    // The part from the top: 0 the largest; 0.0 past the end.
    double fromTop(int i) const { return i < m_size ? m_part[m_size - 1 - i] : 0.0; }

private:
    static constexpr int Capacity = 24;

    void push(double part)
    {
        if (part != 0.0)
            m_part[m_size++] = part;
    }

    std::array<double, Capacity> m_part{};
    int m_size = 0;
};

// The double nearest to h + m + l, exactly, where h, m and l are the three
// largest parts of a compressed expansion.
double roundToNearest(double h, double m, double l)
{
    const Pair hm = twoSum(h, m); // r = RN(h + m), and its error t
    const double r = hm.hi;
    const Pair rest = twoSum(hm.lo, l); // the exact distance from r: t + l
    const double halfUp = (std::nextafter(r, INFINITY) - r) * 0.5;
    const double halfDown = (r - std::nextafter(r, -INFINITY)) * 0.5;
    if (rest.hi > halfUp || (rest.hi == halfUp && rest.lo > 0.0))
        return std::nextafter(r, INFINITY);
    if (rest.hi < -halfDown || (rest.hi == -halfDown && rest.lo < 0.0))
        return std::nextafter(r, -INFINITY);
    return r;
}

// The logarithm of the arguments outside the positive finite doubles.
std::optional<double> specialValue(double x)
{
    // One unsigned compare: the bits of +0 wrap round to the largest.
    if (bitsOf(x) - 1 < bitsOf(DBL_MAX))
        return std::nullopt;
    if (x == 0.0)
        return -INFINITY;
    if (x == INFINITY)
        return x;
    return std::numeric_limits<double>::quiet_NaN(); // negative or NaN
}

} // namespace

namespace naturallog {

double accurate(double x)
{
    if (const std::optional<double> special = specialValue(x))
        return *special;
    const Reduced reduced = reduce(x);
    const Step &step = Steps[reduced.step];

    // ln(1 + z) = z (c_1 + c_2 z + ... + c_18 z^17): the first term left out
    // is below 2^-148 of the sum for |z| < 2^-8.
    Expansion sum(Series[SeriesTerms - 1]);
    for (int k = SeriesTerms - 2; k >= 0; --k)
        sum = sum.times(reduced.z).plus(Expansion(Series[k])).compressed(3);
    sum = sum.times(reduced.z);

    sum = sum.plus(Expansion(step.minusLogR));
    sum = sum.plus(Expansion(Ln2).times(reduced.exponent));
    const Expansion total = sum.compressed(3);
    return roundToNearest(total.fromTop(0), total.fromTop(1), total.fromTop(2));
}

} // namespace naturallog

double naturalLog(double x)
{
    if (const std::optional<double> special = specialValue(x))
        return *special;
    const Reduced reduced = reduce(x);
    const double z = reduced.z;
    const Step &step = Steps[reduced.step];

    // ln(1 + z) = z - z^2/2 + z^3 q(z), q(z) = c_3 + c_4 z + ... + c_9 z^6:
    // z - z^2/2 exactly in two parts, z^3 q in double (q in Estrin's scheme,
    // for a shorter chain of dependent operations), within 2^-67.9 |z|: six
    // roundings of 2^-53 on a term below |z|^3 / 3 < 2^-17.5 |z|; the first
    // term left out, c_10 z^10, is below 2^-83 |z|.
    const auto c = [](int k) { return Series[k - 1][0]; };
    const Pair square = twoProduct(z, z);
    const double z2 = square.hi;
    const double z4 = z2 * z2;
    const double q
        = ((c(3) + c(4) * z) + z2 * (c(5) + c(6) * z)) + z4 * ((c(7) + c(8) * z) + z2 * c(9));
    const double cube = (square.hi * z) * q;
    const Pair series = fastTwoSum(z, -0.5 * square.hi);
    const double seriesLow = series.lo + (cube - 0.5 * square.lo);

    // E ln 2 + ln(1/r') + ln(1 + z). E Ln2[0] is exact (42 bits times 11);
    // the large parts are summed exactly, the small ones in double.
    const double exponent = reduced.exponent;
    const Pair a = twoSum(exponent * Ln2[0], step.minusLogR[0]);
    const Pair b = twoSum(a.hi, series.hi);
    const double low = (((a.lo + b.lo) + seriesLow) + step.minusLogR[1]) + exponent * Ln2[1];
    const Pair y = fastTwoSum(b.hi, low);

    // The error is below 2^-67.8 |y|: ln 2 and the table in two parts, and
    // the roundings of the small parts, add less than 2^-84, and the terms
    // never cancel by more than a bit, since |ln x| >= 2^-8.01 > |z| whenever
    // E or the table term is not zero. The bound taken, 2^-66 |y|, leaves a
    // margin of more than three (the largest error measured against MPFR is
    // 2^-68.7 |y|); about one argument in 6,000 goes on to the accurate path.
    const double error = 0x1p-66 * std::fabs(y.hi);
    const double up = y.hi + (y.lo + error);
    const double down = y.hi + (y.lo - error);
    if (up == down)
        return up;
    return accurate(x);
}

} // namespace runtime
