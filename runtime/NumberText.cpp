#include "runtime/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include <fast_float/fast_float.h>

#include "runtime/RunTimeError.h"

namespace runtime {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A 128-bit unsigned integer: a GCC and Clang extension (on 64-bit targets
// and on wasm32), which MinGW's GCC and emscripten's Clang both have.
__extension__ typedef unsigned __int128 Uint128;

// The exact product of two 64-bit numbers, which needs up to 128 bits. The
// number-to-text conversion below relies on it being exact.
Uint128 fullProduct(std::uint64_t a, std::uint64_t b)
{
    return Uint128{a} * b;
}

// 10^0 to 10^22: the powers of ten that a double holds exactly (10^22 =
// 2^22 * 5^22, and 5^22 < 2^53). Each is kept as 5^k, which fits 64 bits,
// and k, the power of two: 10^k = 5^k * 2^k.
constexpr int LargestExactPower = 22;
constexpr std::array<std::uint64_t, LargestExactPower + 1> PowersOfFive = [] {
    std::array<std::uint64_t, LargestExactPower + 1> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t &p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// 10^k as a double, exact for 0 <= k <= 22.
constexpr std::array<double, LargestExactPower + 1> PowersOfTen = [] {
    std::array<double, LargestExactPower + 1> powers{};
    for (std::size_t k = 0; k < powers.size(); ++k)
        powers[k]
            = static_cast<double>(PowersOfFive[k]) * static_cast<double>(std::uint64_t{1} << k);
    return powers;
}();

// Reads the digits from p on into `digits`, and returns where they end.
// Four characters at a time while there are four: one 64-bit word holds
// them, one test tells whether all are digits, and three multiplications
// make a number of them.
const char16_t *takeDigits(const char16_t *p, const char16_t *end, std::uint64_t &digits)
{
    constexpr std::uint64_t Zeros = 0x0030'0030'0030'0030;
    constexpr std::uint64_t AboveNine = 0x0046'0046'0046'0046;
    constexpr std::uint64_t NotDigit = 0xFF80'FF80'FF80'FF80;
    while (std::endian::native == std::endian::little && end - p >= 4) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // Below '0' the subtraction sets a lane's high bits, above '9' the
        // addition sets bit 7.
        if (((word - Zeros) | (word + AboveNine)) & NotDigit)
            break;
        // Lanes d0 d1 d2 d3, the first character lowest (little-endian).
        const std::uint64_t d = word - Zeros;
        const std::uint64_t pairs = d * 10 + (d >> 16); // d0d1 in lane 0, d2d3 in lane 2
        digits = digits * 10000 + (pairs & 0xFFFF) * 100 + ((pairs >> 32) & 0xFFFF);
        p += 4;
    }
    for (; p != end && isDigit(*p); ++p)
        digits = digits * 10 + (*p - u'0');
    return p;
}

// A number that passed the grammar: its sign, and its digits as an integer
// with a power of ten, when they fit the fast conversion below.
struct Scanned
{
    bool valid = false;
    bool negative = false;
    // False when the digits or the exponent are too many for the integer
    // and power below; the text is then converted the slow, general way.
    bool fits = true;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// Checks the text against the number grammar (an optional sign, digits with
// an optional '.' and fraction, an optional exponent) and collects its
// digits on the way. Any character outside ASCII fails the grammar.
Scanned scan(QStringView text)
{
    Scanned result;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    if (p != end && (*p == u'+' || *p == u'-')) {
        result.negative = *p == u'-';
        ++p;
    }
    // Up to 19 digits, leading zeros included, fit 64 bits; more wrap around
    // and leave the number to the general conversion.
    const char16_t *const firstDigit = p;
    std::uint64_t digits = 0;
    p = takeDigits(p, end, digits);
    qsizetype digitCount = p - firstDigit;
    if (p != end && *p == u'.') {
        const char16_t *const firstDecimal = ++p;
        p = takeDigits(p, end, digits);
        result.exponent = -static_cast<int>(std::min<qsizetype>(p - firstDecimal, 100000));
        digitCount += p - firstDecimal;
    }
    if (digitCount == 0)
        return result;
    result.digits = digits;
    result.fits = digitCount <= 19;
    if (p != end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == u'+' || *p == u'-')) {
            negativeExponent = *p == u'-';
            ++p;
        }
        const char16_t *const firstExponentDigit = p;
        int exponent = 0;
        for (; p != end && isDigit(*p); ++p) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - u'0');
        }
        if (p == firstExponentDigit)
            return result;
        result.exponent += negativeExponent ? -exponent : exponent;
    }
    result.valid = p == end;
    return result;
}

// The general conversion, for numbers whose digits do not fit the fast one:
// fast_float, which is exact and ignores the locale, on the text that passed
// the grammar, less a leading '+'. A value beyond the range of a double is
// refused: one that overflows, and nonzero digits that round to zero, as the
// C++ library's from_chars refuses them.
[[gnu::cold]] double convertSlowly(QStringView text)
{
    const std::string s = text.toString().toStdString();
    const char *first = s.data();
    const char *const last = s.data() + s.size();
    if (*first == '+')
        ++first;
    double value = 0.0;
    const auto [ptr, ec] = fast_float::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        throw RunTimeError(RunTimeError::TypeMismatch);
    if (value == 0.0) {
        const char *const mantissaEnd
            = std::find_if(first, last, [](char c) { return c == 'e' || c == 'E'; });
        if (std::any_of(first, mantissaEnd, [](char c) { return c >= '1' && c <= '9'; }))
            throw RunTimeError(RunTimeError::TypeMismatch);
    }
    return value;
}

bool isPlainAsciiEnd(QChar c)
{
    return c.unicode() > u' ' && c.unicode() < 0x7f;
}

// The number text's buffers: 32 characters. The longest text has 22
// ("-1.23456789012345e-100"); the rest is room for the whole blocks that
// layOut copies.
constexpr std::size_t TextSize = 32;
using TextBuffer = std::span<char16_t, TextSize>;

// The standard text from up to 15 significant digits (no trailing zeros)
// and the decimal exponent of the first one, laid out as printf's %.15g
// does: plain notation for exponents from -5 to 14, else d.ddde±XX.
//
// `digits` holds the 15 digits and then zeros to its end. Blocks of 16 digits
// (15 after the first) are copied whole and the length set afterwards, which
// is quicker than copying `count` one by one. The exponent's bounds keep
// every block inside `text`: d.ddd form, sign, digit and point, then 15: 18;
// from -5 to -1, sign, "0." and up to three zeros, then 16: 22; from 0 to 14,
// sign and 16, or sign, 15 digits at most before the point, the point, and
// 15 after it: 32. subspan checks them in builds with library assertions.
qsizetype layOut(TextBuffer text, bool negative, std::span<const char16_t, TextSize> digits,
                 int count, int exponent)
{
    constexpr std::size_t Block = 16;
    std::size_t out = 0;
    auto put = [&](char16_t c) { text[out++] = c; };
    // A block of a fixed length: a few vector moves.
    auto copyBlock = [&]<std::size_t Length>(std::size_t from) {
        const auto block = digits.subspan(from).template first<Length>();
        std::memcpy(text.subspan(out).template first<Length>().data(), block.data(),
                    block.size_bytes());
    };
    if (negative)
        put(u'-');
    if (exponent < -4 || exponent >= 15) {
        put(digits[0]);
        if (count > 1) {
            put(u'.');
            copyBlock.operator()<Block - 1>(1);
            out += static_cast<std::size_t>(count - 1);
        }
        put(u'e');
        put(exponent < 0 ? u'-' : u'+');
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100)
            put(static_cast<char16_t>(u'0' + magnitude / 100));
        put(static_cast<char16_t>(u'0' + magnitude / 10 % 10));
        put(static_cast<char16_t>(u'0' + magnitude % 10));
    } else if (exponent < 0) {
        put(u'0');
        put(u'.');
        for (int zeros = -exponent - 1; zeros > 0; --zeros)
            put(u'0');
        copyBlock.operator()<Block>(0);
        out += static_cast<std::size_t>(count);
    } else if (count <= exponent + 1) {
        copyBlock.operator()<Block>(0);
        out += static_cast<std::size_t>(exponent + 1);
    } else {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        copyBlock.operator()<Block>(0);
        out += whole;
        put(u'.');
        copyBlock.operator()<Block - 1>(whole);
        out += static_cast<std::size_t>(count) - whole;
    }
    return static_cast<qsizetype>(out);
}

// A buffer of zeros.
constexpr std::array<char16_t, TextSize> Zeros = [] {
    std::array<char16_t, TextSize> zeros{};
    zeros.fill(u'0');
    return zeros;
}();

// "00" to "99".
constexpr std::array<char16_t, 200> DigitPairs = [] {
    std::array<char16_t, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
        pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
    }
    return pairs;
}();

// Writes the two decimal digits of n < 100.
void putTwoDigits(std::span<char16_t, 2> out, std::uint32_t n)
{
    std::memcpy(out.data(), DigitPairs.data() + 2 * n, out.size_bytes());
}

// Writes the four decimal digits of n < 10000.
void putFourDigits(std::span<char16_t, 4> out, std::uint32_t n)
{
    putTwoDigits(out.first<2>(), n / 100);
    putTwoDigits(out.last<2>(), n % 100);
}

// The bits of a double (std::bit_cast, which not every C++ library has).
std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

constexpr std::uint64_t Lowest15Digit = 100000000000000;
constexpr std::uint64_t Beyond15Digit = 1000000000000000;

// %.15g of a nonzero double from 1e-8 up to 1e15 into `text`, with its
// length, or 0 for other values. A result lies in that range; the general
// conversion covers the rest.
//
// Such a value is m * 2^-s with an integer m < 2^53 and 0 < s < 80, so
// value * 10^k for the k that leaves 15 digits before the point is the
// fraction m * 5^k / 2^(s-k), and with 5^k < 2^52 the numerator is a
// product that 128 bits hold exactly: the 15 digits and the remainder that
// rounds them (to even on a tie, as printf rounds) are integer arithmetic,
// with no rounding error of their own.
qsizetype fastStr(double value, TextBuffer text)
{
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-8 && magnitude < 1e15))
        return 0;
    // A normal double: 52 stored bits under an implicit leading one, and a
    // biased exponent.
    const std::uint64_t bits = bitsOf(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa
        = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biasedExponent;

    // The decimal exponent of the first digit: guessed from the binary one
    // (log10(2) is a little over 0.30103), then by comparing with the next
    // power of ten, and made sure of by the digit count below.
    const int binaryExponent = biasedExponent - 1023;
    int decimalExponent = (binaryExponent * 30103) / 100000;
    if (binaryExponent < 0)
        --decimalExponent;
    const int next = decimalExponent + 1;
    if (next >= 0 ? next <= LargestExactPower && magnitude >= PowersOfTen[next]
                  : next >= -LargestExactPower && magnitude * PowersOfTen[-next] >= 1.0)
        decimalExponent = next;
    std::uint64_t digits = 0;
    Uint128 remainder = 0;
    int fractionBits = 0;
    for (;;) {
        const int k = 14 - decimalExponent;
        fractionBits = shift - k;
        if (k < 0 || k > LargestExactPower || fractionBits < 1)
            return 0;
        const Uint128 scaled = fullProduct(mantissa, PowersOfFive[k]);
        digits = static_cast<std::uint64_t>(scaled >> fractionBits);
        remainder = scaled & ((Uint128{1} << fractionBits) - 1);
        if (digits >= Beyond15Digit)
            ++decimalExponent;
        else if (digits < Lowest15Digit)
            --decimalExponent;
        else
            break;
    }
    const Uint128 half = Uint128{1} << (fractionBits - 1);
    if (remainder > half || (remainder == half && (digits & 1) != 0)) {
        if (++digits == Beyond15Digit) {
            digits = Lowest15Digit;
            ++decimalExponent;
        }
    }

    // Two digits at a time from a table, in groups of four that 32 bits
    // divide quickly, over zeros that follow them for layOut's whole blocks.
    std::array<char16_t, TextSize> digitText = Zeros;
    const std::span<char16_t, TextSize> digitSpan(digitText);
    const auto high = static_cast<std::uint32_t>(digits / 100000000); // 7 digits
    const auto low = static_cast<std::uint32_t>(digits % 100000000);  // 8 digits
    putFourDigits(digitSpan.subspan<7, 4>(), low / 10000);
    putFourDigits(digitSpan.subspan<11, 4>(), low % 10000);
    putFourDigits(digitSpan.subspan<3, 4>(), high % 10000);
    const std::uint32_t top = high / 10000; // 3 digits
    digitText[0] = static_cast<char16_t>(u'0' + top / 100);
    putTwoDigits(digitSpan.subspan<1, 2>(), top % 100);
    int count = 15;
    while (count > 1 && digitText[count - 1] == u'0')
        --count;
    return layOut(text, negative, digitSpan, count, decimalExponent);
}

// The general conversion of a number to text, for what the fast one leaves:
// zero, the infinities and NaN, and magnitudes outside 1e-8 to 1e15.
// to_chars where the C++ library has it for doubles; elsewhere printf's
// %.15g, which to_chars is defined to equal in the C locale. The library
// without it is emscripten's, whose printf knows no other locale.
[[gnu::cold]] qsizetype generalStr(double value, TextBuffer text)
{
    std::array<char, TextSize> buffer{};
#if defined(__cpp_lib_to_chars)
    const char *const end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::general, 15)
                                .ptr;
#else
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.15g", value);
    const char *const end = buffer.data() + std::clamp<int>(length, 0, buffer.size() - 1);
#endif
    std::copy(static_cast<const char *>(buffer.data()), end, text.begin());
    return end - buffer.data();
}

} // namespace

double Num(QStringView text)
{
    // Most texts have nothing to trim; the others lose the blanks of any
    // kind around them (QChar::isSpace), as QString::trimmed removes them.
    if (!text.isEmpty() && (!isPlainAsciiEnd(text.front()) || !isPlainAsciiEnd(text.back())))
        text = text.trimmed();

    const Scanned number = scan(text);
    if (!number.valid)
        throw RunTimeError(RunTimeError::TypeMismatch);

    // Up to 2^53 the digits are a double exactly, and so is every power of
    // ten up to 10^22: one multiplication or division, rounded once, gives
    // the correctly rounded value that from_chars would give.
    constexpr std::uint64_t ExactIntegers = std::uint64_t{1} << 53;
    if (number.fits && number.digits <= ExactIntegers && number.exponent >= -LargestExactPower
        && number.exponent <= LargestExactPower) {
        const double digits = static_cast<double>(number.digits);
        const double magnitude = number.exponent >= 0 ? digits * PowersOfTen[number.exponent]
                                                      : digits / PowersOfTen[-number.exponent];
        return number.negative ? -magnitude : magnitude;
    }
    return convertSlowly(text);
}

NumberText StrText(double value)
{
    // 15 significant digits can round the largest doubles up past the
    // largest finite one ("1.79769313486232e+308"), which would not read
    // back; such magnitudes are written as the largest 15-digit value below.
    static constexpr double Largest15Digit = 1.79769313486231e308;
    if (std::isfinite(value) && std::fabs(value) > Largest15Digit)
        value = std::copysign(Largest15Digit, value);

    NumberText text;
    text.m_size = fastStr(value, text.m_chars);
    if (text.m_size == 0)
        text.m_size = generalStr(value, text.m_chars);
    return text;
}

QString Str(double value)
{
    return StrText(value).toString();
}

} // namespace runtime
