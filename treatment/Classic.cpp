#include "treatment/Classic.h"

#include "calc/Boxes.h"
#include "calc/IndexCalculator.h"
#include "runtime/FieldStore.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace treatment {

ClassicTexts classicTexts(const calc::Measurements &m)
{
    using namespace calc;
    // The five values written into the window's boxes as it writes numbers,
    // and the calculation run on them as the window's Calculate runs it.
    runtime::MemoryFieldStore boxes;
    boxes.setText(box::Text1, runtime::Str(m.celsius));
    boxes.setText(box::Text2, runtime::Str(m.pH));
    boxes.setText(box::Text3, runtime::Str(m.tds));
    boxes.setText(box::Text4, runtime::Str(m.calcium));
    boxes.setText(box::Text5, runtime::Str(m.alkalinity));
    ClassicTexts result;
    try {
        IndexCalculator::run(boxes);
    } catch (const runtime::RunTimeError &error) {
        result.error = error.description();
        return result;
    }
    const QString *outputs[] = {&box::Text7, &box::Text8, &box::Text9, &box::Text10, &box::Text11};
    for (std::size_t i = 0; i < result.texts.size(); ++i)
        result.texts[i] = boxes.text(*outputs[i]);
    return result;
}

} // namespace treatment
