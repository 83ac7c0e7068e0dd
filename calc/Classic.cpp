#include "calc/Classic.h"

#include "calc/Boxes.h"
#include "calc/ClassicSteps.h"

namespace calc::classic {

namespace {

// The five texts as the boxes of a window that shows every text as it is
// written: a result is read back as the text it was written as.
class Texts
{
public:
    Texts(const std::array<QStringView, InputCount> &inputs, Result &result)
        : m_inputs(inputs)
        , m_result(result)
    {
    }

    QStringView text(Box box) const
    {
        const auto index = static_cast<std::size_t>(box);
        return index < InputCount ? m_inputs[index] : m_result.texts[index - InputCount].view();
    }

    void put(double value) { m_result.texts[m_written++] = runtime::StrText(value); }

private:
    const std::array<QStringView, InputCount> &m_inputs;
    Result &m_result;
    std::size_t m_written = 0;
};

} // namespace

const QString &boxName(Box which)
{
    static const std::array<const QString *, 10> Names
        = {&box::Text1, &box::Text2, &box::Text3, &box::Text4,  &box::Text5,
           &box::Text7, &box::Text8, &box::Text9, &box::Text10, &box::Text11};
    return *Names[static_cast<std::size_t>(which)];
}

Result calculate(QStringView temperature, QStringView pH, QStringView tds, QStringView hardness,
                 QStringView alkalinity)
{
    const std::array<QStringView, InputCount> inputs = {temperature, pH, tds, hardness, alkalinity};
    Result result;
    Texts texts(inputs, result);
    result.failure = runSteps(texts);
    return result;
}

} // namespace calc::classic
