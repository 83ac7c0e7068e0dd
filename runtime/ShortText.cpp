#include "runtime/ShortText.h"

namespace runtime {

namespace {

constexpr qsizetype Longest = 60;

// UTF-16 units of the character a byte begins: none for a continuation
// byte, two for one beyond the Basic Multilingual Plane.
int unitsAt(unsigned char byte)
{
    if ((byte & 0xC0) == 0x80)
        return 0;
    return byte >= 0xF0 ? 2 : 1;
}

} // namespace

QString shortened(const QString &text)
{
    if (text.size() <= Longest)
        return text;
    return text.left(Longest - 1) + QChar(0x2026); // horizontal ellipsis
}

std::string shortenedUtf8(std::string_view bytes)
{
    qsizetype units = 0;
    for (const char c : bytes)
        units += unitsAt(static_cast<unsigned char>(c));
    if (units <= Longest)
        return std::string(bytes);
    units = 0;
    std::size_t cut = 0;
    for (; cut < bytes.size(); ++cut) {
        const int width = unitsAt(static_cast<unsigned char>(bytes[cut]));
        if (width > 0 && units + width > Longest - 1)
            break;
        units += width;
    }
    return std::string(bytes.substr(0, cut)) + "\xE2\x80\xA6"; // horizontal ellipsis
}

} // namespace runtime
