#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <QString>
#include <QStringView>

#include "runtime/FieldStore.h"

namespace batch {

// The window's text boxes for one row: Text1 to Text5 hold the row's five
// input texts, Text7 to Text11 the results the calculation writes. Filled
// anew for every row, in buffers that are kept from row to row.
//
// The texts it gives are not copies but views of those buffers, which cost
// nothing to hand out: a text stays as it was given only until its box is
// written again or the next row is filled. The calculation reads each box
// after it has written it and is done with every text when it returns, so
// that suits it; a store for anything else would copy.
class RowStore final : public runtime::FieldStore
{
public:
    // Sets the text of input 0 to 4 (Text1 to Text5) from UTF-8, where a
    // malformed sequence reads as U+FFFD as in any Qt text. With
    // `decimalComma`, every comma is read as a point.
    void setInput(std::size_t input, std::string_view utf8, bool decimalComma);

    // Replaces the text of input 0 to 4, with a number text say.
    void setInputText(std::size_t input, QStringView text);
    QStringView inputText(std::size_t input) const { return m_texts[input]; }

    QString text(const QString &box) const override;
    void setText(const QString &box, QStringView text) override;

    // Result 0 to 4: the texts of Text7 to Text11.
    std::u16string_view result(std::size_t index) const { return m_texts[6 + index]; }

    // 0 to 10 for Text1 to Text11, or -1 for any other name.
    static int slotOf(const QString &box);

private:
    std::array<std::u16string, 11> m_texts;
};

} // namespace batch
