#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <QStringView>

#include "calc/Classic.h"

namespace batch {

// A row's five input texts as the classic calculation takes them (UTF-16),
// in the order of calc::classic::calculate()'s parameters. Filled anew for
// every row, in buffers that are kept from row to row.
class RowStore
{
public:
    // Sets the text of input 0 to 4 from UTF-8, where a malformed sequence
    // reads as U+FFFD as in any Qt text. With `decimalComma`, every comma is
    // read as a point.
    void setInput(std::size_t input, std::string_view utf8, bool decimalComma);

    // Replaces the text of input 0 to 4, with a number text say.
    void setInputText(std::size_t input, QStringView text);

    // A view of the text, valid until the input is set again.
    QStringView inputText(std::size_t input) const { return m_texts[input]; }

private:
    std::array<std::u16string, calc::classic::InputCount> m_texts;
};

} // namespace batch
