/*
 * Checks the text conversions Num and Str, and Log, under a German locale. Table cases list
 * accepted texts with their values, refused texts that must raise error 13, and fixed Str outputs
 * that must read back unchanged. Two seeded random tests compare Num and Str, to the bit or to the
 * character, with the C++ library's from_chars and to_chars, and they skip where the library lacks
 * them. initTestCase must run before the cases so each one sees a decimal comma, and
 * cleanupTestCase puts the C locale back.
 */
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <QLocale>
#include <QTest>

#include "runtime/Log.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

using runtime::Num;
using runtime::RunTimeError;
using runtime::Str;

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void num_data();
    void num();
    void str_data();
    void str();
    void numAgreesWithFromChars();
    void strAgreesWithToChars();
    void log_data();
    void log();
};

// Everything runs under a German locale, both Qt's and the C library's, so
// that any reliance on the system locale shows up as a wrong decimal comma.
void TestNumberText::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
#ifdef Q_OS_WIN
    const char *german = "German_Germany.1252";
#else
    const char *german = "de_DE.UTF-8";
#endif
    // setlocale returns null for a locale name it does not know, so the run stops here rather than
    // passing quietly under a locale whose decimal point is a point.
    QVERIFY2(std::setlocale(LC_ALL, german), "the German locale is not installed");
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
}

void TestNumberText::cleanupTestCase()
{
    // Both the C library and Qt go back to the C locale, so nothing that runs after the test cases
    // inherits the German decimal comma.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

void TestNumberText::num_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    auto ok = [](const char *name, const char *text, double value) {
        QTest::newRow(name) << QString::fromUtf8(text) << true << value;
    };
    // Refused rows carry 0.0 as their value, and num never reads the value of a refused row.
    auto bad = [](const char *name, const char *text) {
        QTest::newRow(name) << QString::fromUtf8(text) << false << 0.0;
    };

    ok("integer", "25", 25.0);
    ok("decimal", "7.5", 7.5);
    ok("negative", "-272.9", -272.9);
    ok("plus sign", "+3", 3.0);
    ok("blanks around", "  150 \t", 150.0);
    ok("no fraction after point", "5.", 5.0);
    ok("no integer part", ".25", 0.25);
    ok("exponent", "1.5e3", 1500.0);
    ok("capital exponent with sign", "2E-2", 0.02);
    ok("zero", "0", 0.0);
    // This text is exactly the largest double, and 4.9e-324 rounds to the smallest subnormal, so
    // Num must round correctly at both ends of the range rather than overflow or flush to zero.
    ok("largest double", "1.7976931348623157e308", std::numeric_limits<double>::max());
    ok("smallest subnormal", "4.9e-324", std::numeric_limits<double>::denorm_min());
    ok("leading zeros", "007", 7.0);

    bad("empty", "");
    bad("blanks only", "   ");
    bad("letters", "abc");
    bad("trailing letters", "12abc");
    bad("decimal comma", "1,5");
    bad("group separator", "1,234.5");
    bad("blank inside", "1 5");
    bad("hex", "0x1A");
    bad("inf", "inf");
    bad("infinity", "Infinity");
    bad("nan", "nan");
    bad("point only", ".");
    bad("sign only", "-");
    bad("two signs", "--5");
    bad("exponent without digits", "1e");
    bad("exponent alone", "e5");
    bad("two points", "1.2.3");
    // Overflow to infinity and underflow below the smallest subnormal are refused, not clamped to
    // the largest value or rounded to zero.
    bad("overflow", "1e400");
    bad("negative overflow", "-1e309");
    bad("underflow", "1e-400");
    bad("arabic digits", "\xd9\xa1\xd9\xa2");
    bad("fullwidth digit", "\xef\xbc\x95");
}

void TestNumberText::num()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);

    if (accepted) {
        QCOMPARE(Num(text), value);
        return;
    }
    try {
        Num(text);
        QFAIL("the text was accepted");
    } catch (const RunTimeError &error) {
        // Every refusal must be error 13 with this description, whichever rule the text broke.
        QCOMPARE(error.number(), 13);
        QCOMPARE(error.description(), QStringLiteral("Type mismatch"));
    }
}

void TestNumberText::str_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << 7.0 << QStringLiteral("7");
    QTest::newRow("fraction") << 7.5 << QStringLiteral("7.5");
    // Str keeps 15 significant digits: 1/3 is cut to fifteen 3s, and 2/3 rounds its sixteenth
    // digit up to end in 7.
    QTest::newRow("fifteen digits") << 1.0 / 3.0 << QStringLiteral("0.333333333333333");
    QTest::newRow("rounded up") << 2.0 / 3.0 << QStringLiteral("0.666666666666667");
    QTest::newRow("negative") << -0.25 << QStringLiteral("-0.25");
    QTest::newRow("small plain") << 0.0001 << QStringLiteral("0.0001");
    // The switch to exponent form happens when the exponent is below -4 or reaches 15, with at
    // least two exponent digits, as printf's %g does: 0.0001 stays plain and 0.00001 becomes
    // 1e-05.
    QTest::newRow("small exponent") << 0.00001 << QStringLiteral("1e-05");
    QTest::newRow("large plain") << 123456789012345.0 << QStringLiteral("123456789012345");
    QTest::newRow("large exponent") << 1e15 << QStringLiteral("1e+15");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("-0");
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << QStringLiteral("1.79769313486231e+308");
    QTest::newRow("lowest double")
        << std::numeric_limits<double>::lowest() << QStringLiteral("-1.79769313486231e+308");
    QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min()
                               << QStringLiteral("4.94065645841247e-324");
}

// Each text is the expected standard form and reads back through Num to the
// double that the text shows.
void TestNumberText::str()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    const QString written = Str(value);
    QCOMPARE(written, text);
    // Reading the text back and writing it again must give the same text, and the sign bit must
    // survive, so "-0" reads back as negative zero.
    const double back = Num(written);
    QVERIFY(std::isfinite(back));
    QCOMPARE(Str(back), written);
    QCOMPARE(std::signbit(back), std::signbit(value));
}

// The C++ library's floating-point from_chars and to_chars are the reference
// where the library has them (libstdc++ does; emscripten's libc++ does not,
// and there the sample tables above prove the texts).
#if defined(__cpp_lib_to_chars)
namespace {

// The reference conversions, from the C++ library and apart from the code
// under test: from_chars reads a plain decimal number correctly rounded, and
// to_chars with 15 digits is printf's %.15g without the locale.
std::optional<double> referenceNum(const std::string &text)
{
    std::string s = text;
    // from_chars takes no leading blanks and no plus sign, so the blanks are trimmed and a single
    // plus is skipped only when no second sign follows. For example, "  +7 " is read from the 7,
    // while "+-5" and "++5" stay refused.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    if (s[first] == '+' && first + 1 < s.size() && s[first + 1] != '-' && s[first + 1] != '+')
        ++first;
    double value = 0.0;
    const auto [ptr, ec]
        = std::from_chars(s.data() + first, s.data() + s.size(), value,
                          std::chars_format::fixed | std::chars_format::scientific);
    // The whole rest of the text must be consumed and the value must be finite; from_chars reports
    // an out-of-range error for "1e400" and "1e-400", which matches the bad rows.
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString referenceStr(double value)
{
    // 32 characters hold any 15-digit general form; the longest, such as "-1.79769313486231e+308",
    // takes 22.
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, 15)
                         .ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

} // namespace
#endif

// Seeded random texts, most of them numbers with up to 25 digits and
// exponents around the edges of the fast conversion, read to the same bit
// as from_chars reads them.
void TestNumberText::numAgreesWithFromChars()
{
#if !defined(__cpp_lib_to_chars)
    QSKIP("this C++ library has no floating-point from_chars");
#else
    // The fixed seed picks the same texts on every run, so a failing text named in the message
    // comes back on the next run.
    std::mt19937_64 random(20261213);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The digits are repeated four times, so 40 of the 46 picks are digits; the size minus one
    // leaves out the terminating null.
    const char pieces[] = "0123456789012345678901234567890123456789.eE+- ";
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        // One text in four is a jumble of number characters that will mostly be refused. The rest
        // get an optional sign, 0 to 19 integer digits, an optional fraction of 0 to 24 digits and
        // an optional exponent from -350 to 349.
        if (pick(4) == 0) {
            // Anything from the characters of numbers.
            for (int n = pick(12); n > 0; --n)
                text += pieces[pick(sizeof pieces - 1)];
        } else {
            if (pick(3) == 0)
                text += pick(2) ? '-' : '+';
            for (int n = pick(20); n > 0; --n)
                text += static_cast<char>('0' + pick(10));
            if (pick(2)) {
                text += '.';
                for (int n = pick(25); n > 0; --n)
                    text += static_cast<char>('0' + pick(10));
            }
            if (pick(2)) {
                text += pick(2) ? 'e' : 'E';
                text += std::to_string(pick(700) - 350);
            }
            if (pick(8) == 0) {
                text.insert(0, "  ");
                text += ' ';
            }
        }
        const std::optional<double> expected = referenceNum(text);
        const QString qtext = QString::fromLatin1(text);
        try {
            const double value = Num(qtext);
            QVERIFY2(expected, text.c_str());
            // memcmp compares the bits, so it tells -0 from 0, which == would not.
            QVERIFY2(std::memcmp(&value, &*expected, sizeof value) == 0, text.c_str());
            ++compared;
        } catch (const RunTimeError &) {
            QVERIFY2(!expected, text.c_str());
        }
    }
    // More than half of the 200000 texts must be accepted, so agreement on refusals alone cannot
    // pass the test.
    QVERIFY(compared > 100000);
#endif
}

// Seeded random doubles: any bit pattern, values with a few decimals as
// results have them, and exact midpoints between two 15-digit texts, where
// the rounding is decided by the last bit.
void TestNumberText::strAgreesWithToChars()
{
#if !defined(__cpp_lib_to_chars)
    QSKIP("this C++ library has no floating-point to_chars");
#else
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> ph(-20.0, 20.0);
    for (int i = 0; i < 300000; ++i) {
        double value = 0.0;
        switch (i % 4) {
        case 0: {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            // Bit patterns that form infinity or NaN skip this iteration, since they have no
            // reference text.
            if (!std::isfinite(value))
                continue;
            break;
        }
        case 1:
            value = ph(random);
            break;
        case 2:
            value = std::round(ph(random) * 1e4) / 1e4;
            break;
        default:
            // n + 0.5 with 15 digits before the point, and its neighbours.
            value = static_cast<double>(100000000000000 + random() % 800000000000000) + 0.5;
            value = std::nextafter(value, (random() % 3 == 0) ? 0.0 : value);
            value *= (random() % 2) ? 1.0 : std::pow(10.0, static_cast<double>(random() % 40) - 20);
            break;
        }
        // Rounded to 15 digits, the largest double 1.7976931348623157e308 would become
        // ...232e+308, past the largest double. Str writes ...231e+308, as the str table shows, so
        // magnitudes beyond that bound are clamped to it before going to the reference.
        const QString expected = referenceStr(std::fabs(value) > 1.79769313486231e308
                                                  ? std::copysign(1.79769313486231e308, value)
                                                  : value);
        QCOMPARE(Str(value), expected);
    }
#endif
}

void TestNumberText::log_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("ten") << 10.0 << true;
    // Any positive argument is accepted, down to the smallest subnormal. Zero, negative zero,
    // negatives and NaN are refused with error 5.
    QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min() << true;
    QTest::newRow("zero") << 0.0 << false;
    QTest::newRow("negative zero") << -0.0 << false;
    QTest::newRow("negative") << -1.0 << false;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestNumberText::log()
{
    QFETCH(double, x);
    QFETCH(bool, accepted);

    if (accepted) {
        QCOMPARE(runtime::Log(x), std::log(x));
        return;
    }
    try {
        runtime::Log(x);
        QFAIL("the argument was accepted");
    } catch (const RunTimeError &error) {
        QCOMPARE(error.number(), 5);
        QCOMPARE(error.description(), QStringLiteral("Invalid procedure call or argument"));
    }
}

// Nothing in these tests needs a window, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
