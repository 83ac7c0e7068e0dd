#pragma once

#include <optional>

#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>

class QUrl;

// The help page in its two editions, English and Persian. Each edition is a
// resource of its own, read only when that edition is shown, with the
// formulas filled in from the calculation's coefficient table and the
// table of chemicals from the dosing's own.
namespace helpPage {

enum class Edition { English, Persian };

// The edition for a desktop whose UI languages are `uiLanguages`, most
// preferred first: the first language that has an edition; English if none
// has.
Edition editionFor(const QStringList &uiLanguages);

// The edition the help window shows: the desktop's language's at first, then
// the one last chosen with the link at the foot of the page, for as long as
// the program runs.
Edition chosenEdition();
void choose(Edition edition);

// The other edition's link at the foot of each page: "edition:fa" and
// "edition:en". Any other link is none.
std::optional<Edition> linkedEdition(const QUrl &link);

// The resource that holds the edition, before its formulas are filled in.
QString resourcePath(Edition edition);
// The edition's page as shown, its formulas filled in.
QString html(Edition edition);
// Replaces each {Name} of a coefficient by its value as the page writes it,
// and each {+Name} by the same as a term of a sum, its sign the operator in
// front of it ("+ 0.31294", "− 34765.05"): the classic, Standard Methods,
// chloride-and-sulfate and ion-pair tables.
QString fillCoefficients(QString html);
// Fills the dosing section: {ChemicalRows} with the rows of the table of
// chemicals, in the edition's order of columns and words, {ChemicalNames}
// with the further names each is read by, and the limits
// of the search for a dose ({MinPh}, {FirstDose}, {MaxDose}, {ScanDoses},
// {DoseTolerance}) with their values.
QString fillDosing(QString html, Edition edition);
// Fills an edition's graded tables ({BandRows:Ryznar},
// {BandRows:Langelier}, {BandRows:Puckorius}, {BandRows:LarsonSkold},
// {BandRows:Csmr}, {BandRows:CsmrLowAlkalinity}, {BandRows:Gypsum}) from
// calc/Bands, the table Corvane Treatment reads its readings in words from:
// the ranges from its numbers, the words its own in English, in Persian the
// edition's; and where the newer tables' bands come from
// ({BandSource:LarsonSkold} and so on), calc/Bands' source in English, in
// Persian in the edition's words.
QString fillBands(QString html, Edition edition);
// A coefficient as the page writes it: the program's number text, with a
// true minus sign, and an exponent as a power of ten in rich text.
QString coefficientText(double value);

// The base font the edition is laid out in, and its language and direction.
QFont font(Edition edition);
QLocale locale(Edition edition);
Qt::LayoutDirection direction(Edition edition);

} // namespace helpPage
