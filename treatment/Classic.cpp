#include "treatment/Classic.h"

#include "calc/Classic.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace treatment {

ClassicTexts classicTexts(const calc::Measurements &m)
{
    // The five values as the window writes numbers into its boxes, and the
    // classic calculation run on those texts as the window runs it.
    const runtime::NumberText inputs[] = {
        runtime::StrText(m.celsius), runtime::StrText(m.pH),         runtime::StrText(m.tds),
        runtime::StrText(m.calcium), runtime::StrText(m.alkalinity),
    };
    const calc::classic::Result classic = calc::classic::calculate(
        inputs[0].view(), inputs[1].view(), inputs[2].view(), inputs[3].view(), inputs[4].view());
    ClassicTexts result;
    if (!classic.ok()) {
        result.error = runtime::RunTimeError::descriptionOf(classic.failure->number);
        return result;
    }
    for (std::size_t i = 0; i < result.texts.size(); ++i)
        result.texts[i] = classic.texts[i].toString();
    return result;
}

} // namespace treatment
