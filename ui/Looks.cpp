#include "ui/Looks.h"

#include <QIcon>
#include <QWidget>

#include "ui/Pictures.h"

namespace looks {

QFont arial(qreal points, QFont::Weight weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont defaultFont()
{
    return arial(8.0);
}

void setUpWindow(QWidget *window)
{
    window->setFont(defaultFont());
    window->setWindowIcon(QIcon(pictures::Icon));
}

} // namespace looks
