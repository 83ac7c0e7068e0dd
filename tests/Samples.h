#pragma once

#include <initializer_list>

#include <QStringList>

// What several test suites share: the boxes the calculation reads and
// writes, and the worked example typed into them.
namespace samples {

inline QStringList strings(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Temperature, pH, dissolved solids, hardness, alkalinity.
inline const QStringList InputBoxes = strings({"Text1", "Text2", "Text3", "Text4", "Text5"});
// pHs, pHeq, Ryznar, Langelier, Puckorius.
inline const QStringList ResultBoxes = strings({"Text7", "Text8", "Text9", "Text10", "Text11"});
// 25 °C, pH 7.5, 500 mg/L dissolved solids, hardness 200, alkalinity 150.
inline const QStringList WorkedExample = strings({"25", "7.5", "500", "200", "150"});

} // namespace samples
