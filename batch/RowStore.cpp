#include "batch/RowStore.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace batch {

int RowStore::slotOf(const QString &box)
{
    // The calculation asks for a box sixteen times a row: its name is read
    // in place rather than looked up.
    static constexpr std::uint64_t Text
        = std::bit_cast<std::uint64_t>(std::array<char16_t, 4>{u'T', u'e', u'x', u't'});
    const qsizetype size = box.size();
    if (size != 5 && size != 6)
        return -1;
    const QChar *name = box.constData();
    std::uint64_t prefix;
    std::memcpy(&prefix, name, sizeof prefix);
    if (prefix != Text)
        return -1;
    const char16_t first = name[4].unicode();
    if (first < u'1' || first > u'9')
        return -1;
    int number = first - u'0';
    if (size == 6) {
        const char16_t second = name[5].unicode();
        if (second < u'0' || second > u'9')
            return -1;
        number = number * 10 + (second - u'0');
    }
    return number <= 11 ? number - 1 : -1;
}

void RowStore::setInput(std::size_t input, std::string_view utf8, bool decimalComma)
{
    // Widened in one pass, on the guess that the text is ASCII, as numbers
    // are; anything else is decoded again as UTF-8.
    std::u16string &text = m_texts[input];
    text.resize(utf8.size());
    char16_t *out = text.data();
    unsigned char seen = 0;
    for (const char c : utf8) {
        seen |= static_cast<unsigned char>(c);
        *out++ = decimalComma && c == ',' ? u'.'
                                          : static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    if (seen < 0x80)
        return;
    QString decoded = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (decimalComma)
        decoded.replace(u',', u'.');
    text.assign(reinterpret_cast<const char16_t *>(decoded.utf16()),
                static_cast<std::size_t>(decoded.size()));
}

void RowStore::setInputText(std::size_t input, QStringView text)
{
    m_texts[input].assign(text.utf16(), static_cast<std::size_t>(text.size()));
}

QString RowStore::text(const QString &box) const
{
    const int slot = slotOf(box);
    if (slot < 0)
        return {};
    const std::u16string &text = m_texts[static_cast<std::size_t>(slot)];
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.data()),
                                static_cast<qsizetype>(text.size()));
}

void RowStore::setText(const QString &box, QStringView text)
{
    const int slot = slotOf(box);
    if (slot >= 0)
        m_texts[static_cast<std::size_t>(slot)].assign(text.utf16(),
                                                       static_cast<std::size_t>(text.size()));
}

} // namespace batch
