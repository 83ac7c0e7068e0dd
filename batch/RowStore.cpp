#include "batch/RowStore.h"

#include <QString>

namespace batch {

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

} // namespace batch
