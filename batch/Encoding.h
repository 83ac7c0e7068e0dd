#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The input's character encoding: UTF-8, read as it is, or Windows-1252,
// Excel's plain "CSV (Comma delimited)", or UTF-16 with its byte-order mark,
// Excel's "Unicode Text", converted to UTF-8 as they are read.

namespace batch {

// Where the first byte that is not part of well-formed UTF-8 is, or npos.
// Overlong forms, surrogates and code points above U+10FFFF are not
// well-formed; a sequence cut off at the end is.
std::size_t firstInvalidUtf8(std::string_view bytes);

// Appends Windows-1252 text as UTF-8. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, as Windows converts them.
void appendWindows1252AsUtf8(std::string &out, std::string_view bytes);

// UTF-16 text converted to UTF-8 piece by piece, as it is read: a byte or a
// high surrogate at the end of a piece waits for the next. A surrogate
// without its other half, and a byte left over at the end, become U+FFFD,
// which no number holds.
class Utf16ToUtf8
{
public:
    explicit Utf16ToUtf8(bool bigEndian);

    void append(std::string &out, std::string_view bytes);
    // At the end of the input: what is still waiting.
    void finish(std::string &out);

private:
    void put(std::string &out, char16_t unit);

    bool m_bigEndian;
    std::string m_byte;
    char16_t m_high = 0;
};

} // namespace batch
