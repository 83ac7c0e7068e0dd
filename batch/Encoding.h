#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The input's character encoding: UTF-8, read as it is, or Windows-1252,
// Excel's plain "CSV (Comma delimited)", converted to UTF-8 as it is read.

namespace batch {

// Where the first byte that is not part of well-formed UTF-8 is, or npos.
// Overlong forms, surrogates and code points above U+10FFFF are not
// well-formed; a sequence cut off at the end is.
std::size_t firstInvalidUtf8(std::string_view bytes);

// Appends Windows-1252 text as UTF-8. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, as Windows converts them.
void appendWindows1252AsUtf8(std::string &out, std::string_view bytes);

} // namespace batch
