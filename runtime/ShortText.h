#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace runtime {

// A text that a message quotes, cut to its beginning when it is long: enough
// to find it, as a pasted page would make a message as wide as the screen.
// Texts of up to 60 characters (UTF-16 units) stay whole; a longer one keeps
// 59 and an ellipsis.
QString shortened(const QString &text);

// The same for UTF-8 bytes, counted as the text they hold is counted; bytes
// that are not UTF-8 are kept as they are, one character each.
std::string shortenedUtf8(std::string_view bytes);

} // namespace runtime
