#include "calc/IndexCalculator.h"

#include "calc/Classic.h"
#include "calc/ClassicSteps.h"
#include "runtime/FieldStore.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

namespace {

using calc::classic::Box;

// The window's boxes as the steps see them: every text is read from its box
// when a step needs it, and every result is written into its box at once.
class StoreBoxes
{
public:
    explicit StoreBoxes(runtime::FieldStore &store)
        : m_store(store)
    {
    }

    QString text(Box box) const { return m_store.text(calc::classic::boxName(box)); }

    void put(double value)
    {
        m_store.setText(resultBox(m_written++), runtime::StrText(value).view());
    }

    void clearUnwritten()
    {
        for (std::size_t i = m_written; i < calc::classic::ResultCount; ++i)
            m_store.setText(resultBox(i), QString());
    }

private:
    static const QString &resultBox(std::size_t result)
    {
        return calc::classic::boxName(static_cast<Box>(calc::classic::InputCount + result));
    }

    runtime::FieldStore &m_store;
    std::size_t m_written = 0;
};

} // namespace

void IndexCalculator::run(runtime::FieldStore &store)
{
    StoreBoxes boxes(store);
    if (const auto failure = calc::classic::runSteps(boxes)) {
        boxes.clearUnwritten();
        throw runtime::RunTimeError(failure->number, calc::classic::boxName(failure->box));
    }
}
