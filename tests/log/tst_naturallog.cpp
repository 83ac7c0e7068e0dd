// The natural logarithm against MPFR, which rounds correctly by
// construction: more than ten million arguments, every result the same
// double, and the special values and refused arguments.

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <QString>
#include <QTest>

#include <mpfr.h>

#include "runtime/Log.h"
#include "runtime/NaturalLog.h"
#include "runtime/RunTimeError.h"

#ifndef CORVANE_ARGUMENT_SHARE
#define CORVANE_ARGUMENT_SHARE 1
#endif

using runtime::naturalLog;
using Arguments = std::vector<double>;

namespace {

// The correctly rounded logarithm, from MPFR: its result at 53 bits, rounded
// to nearest, is the double nearest to ln x (ln x is never subnormal).
double reference(double x, mpfr_t work)
{
    mpfr_set_d(work, x, MPFR_RNDN);
    mpfr_log(work, work, MPFR_RNDN);
    return mpfr_get_d(work, MPFR_RNDN);
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The arguments whose logarithm differs from MPFR's, at most the first few
// of them, written out; both processor cores share the work.
QString misrounded(const Arguments &arguments, const std::function<double(double)> &log)
{
    constexpr int Threads = 2;
    std::vector<QString> found(Threads);
    std::vector<long> counts(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            mpfr_t work;
            mpfr_init2(work, 53);
            for (std::size_t i = t; i < arguments.size(); i += Threads) {
                const double x = arguments[i];
                const double ours = log(x);
                const double theirs = reference(x, work);
                if (!sameBits(ours, theirs) && counts[t]++ < 5)
                    found[t] += QString::asprintf("ln(%a) gave %a, not %a; ", x, ours, theirs);
            }
            mpfr_clear(work);
            mpfr_free_cache();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    long total = 0;
    QString all;
    for (int t = 0; t < Threads; ++t) {
        total += counts[t];
        all += found[t];
    }
    return total == 0 ? QString() : QString::number(total) + QStringLiteral(" misrounded: ") + all;
}

constexpr long share(long count)
{
    return count / CORVANE_ARGUMENT_SHARE;
}

// Positive finite doubles drawn evenly from their bit patterns: every
// exponent, the subnormals among them, as often as any other.
Arguments randomDoubles(long count)
{
    std::mt19937_64 random(20261214);
    Arguments arguments;
    arguments.reserve(count);
    while (static_cast<long>(arguments.size()) < count) {
        const std::uint64_t bits = random() & 0x7fffffffffffffff;
        const double x = std::bit_cast<double>(bits);
        if (x > 0.0 && std::isfinite(x))
            arguments.push_back(x);
    }
    return arguments;
}

// T + 273 (the classic temperature term) and T + 273.15 (the Standard
// Methods' kelvins) for every temperature from 0 to 90 °C at two and three
// decimals, each T the double the text reads as, added as the calculation
// adds it.
Arguments temperatures()
{
    Arguments arguments;
    for (const double scale : {100.0, 1000.0}) {
        for (long k = 0; k <= static_cast<long>(90 * scale); ++k) {
            const double celsius = k / scale;
            arguments.push_back(celsius + 273.0);
            arguments.push_back(celsius + 273.15);
        }
    }
    return arguments;
}

// What labs write for TDS, hardness and alkalinity (and conductivity):
// k / 10^d, the double nearest to the decimal as the text reader makes it,
// from 1 to a million with no decimals, up to 200,000 with one, 20,000 with
// two and 1,000 with three.
Arguments labValues(long perDecimals)
{
    Arguments arguments;
    const double scales[] = {1.0, 10.0, 100.0, 1000.0};
    const long counts[] = {perDecimals / 2, perDecimals, perDecimals, perDecimals / 2};
    for (int d = 0; d < 4; ++d) {
        for (long k = 1; k <= counts[d]; ++k)
            arguments.push_back(k / scales[d]);
    }
    return arguments;
}

// The doubles nearest to 1 on both sides, where the logarithm is tiny and
// the published hard cases crowd; and every power of two with its two
// neighbours, from the smallest subnormal to the largest double.
Arguments nearOneAndPowersOfTwo(long count)
{
    Arguments arguments;
    for (long k = 1; k <= count / 2; ++k) {
        arguments.push_back(1.0 + k * 0x1p-52);
        arguments.push_back(1.0 - k * 0x1p-53);
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double power = std::ldexp(1.0, e);
        arguments.push_back(power);
        arguments.push_back(std::nextafter(power, 0.0));
        arguments.push_back(std::nextafter(power, INFINITY));
    }
    arguments.erase(std::remove_if(arguments.begin(), arguments.end(),
                                   [](double x) { return !(x > 0.0 && std::isfinite(x)); }),
                    arguments.end());
    return arguments;
}

// Published hard-to-round arguments of the logarithm, whose ln lies within
// about 2^-118 of a midpoint between two doubles (from V. Lefèvre's list of
// hard cases of exp and log in double precision, "hrcases-explog"), and
// 339.48 (66.48 °C + 273), where a common libm's fused multiply-add path
// misrounds.
const Arguments HardCases = {0x1.a6ae5142326b5p+0,  0x1.1e852e6951306p+1,  0x1.f9350fee893ddp+0,
                             0x1.000976581ce4ep+1,  0x1.3fa2991e8c0c2p+1,  0x1.dacc581d105a4p+1,
                             0x1.2d26e1ebebee6p+2,  0x1.94a11eb4a79dfp+2,  0x1.39e3e05fe5f35p+3,
                             0x1.0af4fba7063b8p+4,  0x1.e54f1f689ebebp+4,  0x1.49d218d102f06p+5,
                             0x1.b511b4be9cc84p+6,  0x1.08fa8af9c8957p+7,  0x1.15956b273c365p+8,
                             0x1.07598f4a78f02p+9,  0x1.38a3dbb5a6a4fp+10, 0x1.1e88509f96c39p+11,
                             0x1.a455a70c31d8p+13,  0x1.f63e8a05c6055p+14, 0x1.467cb238723a1p+15,
                             0x1.561031d4db97cp+16, 0x1.51335f6f0989cp+18, 0x1.7d822b508bb3bp+20,
                             0x1.5106c15d1fc3fp+22, 0x1.8992bd496d364p+25, 0x1.70945ecdc0194p+28,
                             0x1.187473f1019f6p+31, 0x1.69f42533c22b5p+32, 0x1.01501f8776111p+35,
                             0x1.b61a3bd0deacp+39,  0x1.a6004162f2b8cp+45, 0x1.f73a4fd8f0b8p-1,
                             0x1.ef0111aa28296p-1,  0x1.f84848ff8bfc2p-1,  0x1.fbf3401069a1cp-1,
                             0x1.ff78281f6daf5p-1,  0x1.fff7e0647da9ap-1,  0x1.ffff35fb1ab18p-1,
                             0x1.ffffb08c63752p-1,  0x1.fffffc11b0eedp-1,  0x1.ffffffecb8a54p-1,
                             0x1.fffffffffff7fp-1,  0x1.ffffffffffd27p-1,  0x1.ffffffffff82dp-1,
                             0x1.009723d759ea2p+0,  0x1.000db08cd3d03p+0,  0x1.0000c97bf04d4p+0,
                             0x1.000058d911886p+0,  0x1.000000c8909d1p+0,  0x1.0000000852f22p+0,
                             0x1.00000000020b5p+0,  0x1.0000000007f4bp+0,  0x1.0000000000081p+0,
                             0x1.1b164b15515a6p+0,  0x1.6947bfa5ff4ffp+0,  339.48};

} // namespace

class TestNaturalLog : public QObject
{
    Q_OBJECT

private slots:
    void specialValues_data();
    void specialValues();
    void refusedArguments_data();
    void refusedArguments();
    void againstMpfr_data();
    void againstMpfr();
    void accuratePathAgainstMpfr();
};

void TestNaturalLog::specialValues_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected"); // NaN: MPFR's value
    const double fromMpfr = std::nan("");
    // ln 1 = +0 exactly; the rest of IEEE 754's special values.
    QTest::newRow("one") << 1.0 << 0.0;
    QTest::newRow("infinity") << double(INFINITY) << double(INFINITY);
    QTest::newRow("zero") << 0.0 << -double(INFINITY);
    QTest::newRow("minus zero") << -0.0 << -double(INFINITY);
    QTest::newRow("largest double") << DBL_MAX << fromMpfr;
    QTest::newRow("smallest normal") << DBL_MIN << fromMpfr;
    QTest::newRow("largest subnormal") << std::nextafter(DBL_MIN, 0.0) << fromMpfr;
    QTest::newRow("a subnormal") << 0x1.23456789abcdep-1040 << fromMpfr;
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << fromMpfr;
    QTest::newRow("two") << 2.0 << fromMpfr;
    QTest::newRow("ten") << 10.0 << fromMpfr;
}

// Both paths give exactly the value, ln 1 with a plus sign.
void TestNaturalLog::specialValues()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    if (std::isnan(expected)) {
        mpfr_t work;
        mpfr_init2(work, 53);
        expected = reference(x, work);
        mpfr_clear(work);
    }
    QVERIFY2(sameBits(naturalLog(x), expected), qPrintable(QString::asprintf("%a", naturalLog(x))));
    QVERIFY(sameBits(runtime::naturallog::accurate(x), expected));
    if (x > 0.0)
        QVERIFY(sameBits(runtime::Log(x), expected));
}

void TestNaturalLog::refusedArguments_data()
{
    QTest::addColumn<double>("x");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("minus zero") << -0.0;
    QTest::newRow("negative") << -1.0;
    QTest::newRow("negative subnormal") << -std::numeric_limits<double>::denorm_min();
    QTest::newRow("minus infinity") << -double(INFINITY);
    QTest::newRow("NaN") << std::nan("");
}

// The calculation's logarithm refuses what it always refused, with error 5;
// below it the logarithm gives IEEE 754's values.
void TestNaturalLog::refusedArguments()
{
    QFETCH(double, x);
    QCOMPARE(naturalLog(x), x == 0.0 ? -double(INFINITY) : std::nan(""));
    try {
        runtime::Log(x);
        QFAIL("Log accepted the argument");
    } catch (const runtime::RunTimeError &error) {
        QCOMPARE(error.number(), runtime::RunTimeError::InvalidArgument);
    }
}

void TestNaturalLog::againstMpfr_data()
{
    QTest::addColumn<Arguments>("arguments");
    QTest::newRow("random doubles") << randomDoubles(share(4'000'000));
    QTest::newRow("temperatures") << temperatures();
    QTest::newRow("lab values") << labValues(share(2'000'000));
    QTest::newRow("near one and powers of two") << nearOneAndPowersOfTwo(share(400'000));
    QTest::newRow("hard cases") << HardCases;
}

// The fast path with its rounding test, and the accurate path where the
// test sends arguments on: the same double as MPFR, every time.
void TestNaturalLog::againstMpfr()
{
    QFETCH(Arguments, arguments);
    const QString wrong = misrounded(arguments, naturalLog);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// The accurate path alone, on a share of every kind of argument, since the
// fast path hands it too few to test it through.
void TestNaturalLog::accuratePathAgainstMpfr()
{
    Arguments arguments = randomDoubles(share(200'000));
    const Arguments sets[] = {temperatures(), labValues(share(50'000)),
                              nearOneAndPowersOfTwo(share(20'000)), HardCases};
    for (const Arguments &set : sets)
        arguments.insert(arguments.end(), set.begin(), set.end());
    const QString wrong = misrounded(arguments, runtime::naturallog::accurate);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_GUILESS_MAIN(TestNaturalLog)
#include "tst_naturallog.moc"
