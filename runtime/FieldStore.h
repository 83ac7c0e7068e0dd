#pragma once

#include <QString>
#include <QStringView>

namespace runtime {

// Text boxes addressed by control name (the calculation's are in
// calc/Boxes.h). A put replaces the text and shows it at once; the store
// keeps a copy of what it is given.
class FieldStore
{
public:
    virtual ~FieldStore() = default;
    virtual QString text(const QString &box) const = 0;
    virtual void setText(const QString &box, QStringView text) = 0;
};

} // namespace runtime
