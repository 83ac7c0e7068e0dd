#include "ui/HelpPage.h"

#include <QFile>
#include <QUrl>

using namespace Qt::StringLiterals;

#include "calc/Coefficients.h"
#include "runtime/NumberText.h"

namespace helpPage {

namespace {

// Unset until the help window is first built: the desktop's language is
// looked up then, not at start-up.
std::optional<Edition> s_chosen;

QLatin1String linkName(Edition edition)
{
    return edition == Edition::Persian ? QLatin1String("fa") : QLatin1String("en");
}

} // namespace

Edition editionFor(const QStringList &uiLanguages)
{
    for (const QString &name : uiLanguages) {
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Persian)
            return Edition::Persian;
        if (language == QLocale::English)
            return Edition::English;
    }
    return Edition::English;
}

Edition chosenEdition()
{
    if (!s_chosen)
        s_chosen = editionFor(QLocale::system().uiLanguages());
    return *s_chosen;
}

void choose(Edition edition)
{
    s_chosen = edition;
}

std::optional<Edition> linkedEdition(const QUrl &link)
{
    if (link.scheme() != QLatin1String("edition"))
        return std::nullopt;
    for (const Edition edition : {Edition::English, Edition::Persian}) {
        if (link.path() == linkName(edition))
            return edition;
    }
    return std::nullopt;
}

QString resourcePath(Edition edition)
{
    return edition == Edition::Persian ? QStringLiteral(":/help/fa/page.html")
                                       : QStringLiteral(":/help/page.html");
}

QString html(Edition edition)
{
    QFile file(resourcePath(edition));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return fillCoefficients(QString::fromUtf8(file.readAll()));
}

namespace {

template <typename Table>
void fillFrom(const Table &table, QString &html)
{
    for (const auto &entry : table) {
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        html.replace(u'{' + name + u'}', coefficientText(entry.value));
    }
}

} // namespace

QString fillCoefficients(QString html)
{
    fillFrom(calc::Coefficients, html);
    fillFrom(calc::SmCoefficients, html);
    return html;
}

QString coefficientText(double value)
{
    QString text = runtime::Str(value);
    // An exponent as a power of ten: 2.5e-05 as 2.5 · 10 to the -5.
    const qsizetype e = text.indexOf(u'e');
    if (e > 0) {
        const int exponent = text.mid(e + 1).toInt();
        text = text.left(e) + u" · 10<sup>"_s + QString::number(exponent) + u"</sup>"_s;
    }
    return text.replace(u'-', QChar(0x2212));
}

QFont font(Edition edition)
{
    // Sized in pixels: the page's layout, with the readings on its first
    // screen, is drawn for a fixed area. Hinted only vertically, letters
    // keep their drawn widths, so the lines break at the same words on every
    // machine and at every screen scale.
    QFont font;
    if (edition == Edition::Persian) {
        // Nazli (Debian's fonts-farsiweb) has the Persian letters and the
        // Latin ones; Persian text runs a little small for its pixel size.
        font.setFamily(QStringLiteral("Nazli"));
        font.setPixelSize(15);
    } else {
        font.setFamily(QStringLiteral("Arial"));
        font.setPixelSize(13);
    }
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QLocale locale(Edition edition)
{
    return edition == Edition::Persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

Qt::LayoutDirection direction(Edition edition)
{
    return edition == Edition::Persian ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace helpPage
