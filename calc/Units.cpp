/*
 * Holds, for each input quantity, the units a value may be written in, and converts a value into
 * the calculation's own unit. unitsOf owns the table. comparableUnit normalises a written unit,
 * and unitOf matches that text against each quantity's spellings, which are normalised once on
 * first use. The Unit found goes to toCalculationUnit for the value and to conversionText for
 * messages. unitOf and isUnit compare exactly, so callers must pass text through comparableUnit
 * first.
 */
#include "calc/Units.h"

#include <array>
#include <cstddef>
#include <utility>

#include <QStringList>

#include "calc/Coefficients.h"

namespace calc {

namespace {

// Molar mass of CaCO3 and its equivalent weight, g/mol, as the Standard
// Methods calculation has them in mg.
constexpr double CaCO3 = coefficient(SmCoefficient::CalciumMgPerMole) / 1000;
constexpr double CaCO3Equivalent = coefficient(SmCoefficient::AlkalinityMgPerEquivalent) / 1000;
// One German degree of hardness in mg/L as CaCO3 (10 mg/L of CaO); one
// French degree (10 mg/L of CaCO3), for hardness and alkalinity alike.
constexpr double GermanDegree = 17.848;
constexpr double FrenchDegree = 10;
// One grain per US gallon: the grain is 64.79891 mg and the US gallon
// 3.785411784 L, both exact by definition (NIST Handbook 44, appendix C),
// so 17.118 mg/L to five digits.
constexpr double GrainInMg = 64.79891;
constexpr double GallonInLitres = 3.785411784;

// Chloride as Cl and sulfate as SO4, g/mol, as PHREEQC's wateq4f.dat
// gives them; a millimole of sulfate is two milliequivalents.
constexpr double ChlorideMolarMass = 35.453;
// For sulfate, 2 meq/L gives 2 × 96.0616 / 2 = 96.0616 mg/L. Chloride's mmol/L and meq/L share one
// factor, so 1 meq/L gives 35.453 mg/L.
constexpr double SulfateMolarMass = 96.0616;

using Kind = Unit::Kind;

const std::vector<const char *> AsCaCO3
    = {"mg/L as CaCO3", "mg/L CaCO3", "ppm as CaCO3", "ppm CaCO3", "mg CaCO3/L"};

QString number(double value)
{
    // Fifteen significant digits, so a factor such as 3.785411784 prints without rounding.
    return QString::number(value, 'g', 15);
}

} // namespace

const std::vector<SpelledUnit> &unitsOf(Input quantity)
{
    // Indexed by Input, so the rows must stay in the enum's order, with pH's row left empty. Each
    // row's first entry is the quantity's own unit, Kind::Same, except conductivity's. Within a
    // row, unitOf takes the first spelling that matches.
    static const std::array<std::vector<SpelledUnit>, InputCount> table = {{
        {
            {{"°C", Kind::Same}, {"°C", "C", "degC", "Celsius"}},
            {{"°F", Kind::Fahrenheit}, {"°F", "F", "degF", "Fahrenheit"}},
            {{"K", Kind::Kelvin}, {"K", "Kelvin"}},
        },
        {},
        {
            {{"mg/L", Kind::Same}, {"mg/L", "ppm"}},
            {{"g/L", Kind::Scale, 1000, 1}, {"g/L"}},
        },
        {
            {{"mg/L as CaCO3", Kind::Same}, AsCaCO3},
            {{"mg/L as Ca", Kind::Scale, CaCO3, CalciumMolarMass},
             {"mg/L as Ca", "mg/L Ca", "ppm as Ca", "ppm Ca", "mg Ca/L"}},
            {{"mmol/L", Kind::Scale, CaCO3, 1}, {"mmol/L"}},
            {{"meq/L", Kind::Scale, CaCO3Equivalent, 1}, {"meq/L", "mval/L"}},
            {{"°dH", Kind::Scale, GermanDegree, 1}, {"°dH", "°dGH", "°d"}},
            {{"°fH", Kind::Scale, FrenchDegree, 1}, {"°fH", "°f"}},
            {{"gpg", Kind::Scale, GrainInMg, GallonInLitres}, {"gpg", "gr/gal"}},
        },
        {
            {{"mg/L as CaCO3", Kind::Same}, AsCaCO3},
            {{"mg/L as HCO3", Kind::Scale, CaCO3Equivalent, BicarbonateMolarMass},
             {"mg/L as HCO3", "mg/L HCO3", "ppm as HCO3", "ppm HCO3", "mg HCO3/L"}},
            {{"meq/L", Kind::Scale, CaCO3Equivalent, 1}, {"meq/L", "mval/L"}},
            {{"mmol/L", Kind::Scale, CaCO3Equivalent, 1}, {"mmol/L"}},
            {{"°dH", Kind::Scale, GermanDegree, 1}, {"°dH", "°dKH", "°d"}},
            {{"°fH", Kind::Scale, FrenchDegree, 1}, {"°fH", "°f"}},
            {{"gpg", Kind::Scale, GrainInMg, GallonInLitres}, {"gpg", "gr/gal"}},
        },
        {
            {{"µS/cm", Kind::Conductivity, 1, 1}, {"µS/cm", "µmhos/cm", "µmho/cm"}},
            // A decisiemens per metre is a millisiemens per centimetre.
            {{"mS/cm", Kind::Conductivity, 1000, 1}, {"mS/cm", "mmhos/cm", "mmho/cm", "dS/m"}},
            {{"mS/m", Kind::Conductivity, 10, 1}, {"mS/m"}},
        },
        {
            {{"mg/L", Kind::Same}, {"mg/L", "ppm", "mg/L as Cl", "mg/L Cl", "mg Cl/L"}},
            {{"mmol/L", Kind::Scale, ChlorideMolarMass, 1}, {"mmol/L"}},
            {{"meq/L", Kind::Scale, ChlorideMolarMass, 1}, {"meq/L", "mval/L"}},
        },
        {
            {{"mg/L", Kind::Same}, {"mg/L", "ppm", "mg/L as SO4", "mg/L SO4", "mg SO4/L"}},
            {{"mmol/L", Kind::Scale, SulfateMolarMass, 1}, {"mmol/L"}},
            {{"meq/L", Kind::Scale, SulfateMolarMass, 2}, {"meq/L", "mval/L"}},
        },
    }};
    // quantity must be one of the eight enumerators; std::array's [] does not check the index.
    return table[static_cast<std::size_t>(quantity)];
}

QString comparableUnit(QStringView unit)
{
    QString result;
    for (const QChar c : unit) {
        const char16_t u = c.unicode();
        // Skipped characters vanish wholly, so " °F " and "F." both reduce to "f".
        if (c.isSpace() || u == u'.' || u == u'°' || u == u'º' || u == u'˚')
            continue;
        // The micro sign and Greek mu both become u. ℃ and ℉ become c and f, and sub- and
        // superscript digits become plain digits, so "CaCO₃" matches "CaCO3".
        if (u == u'µ' || u == u'μ')
            result += u'u';
        else if (u == u'℃')
            result += u'c';
        else if (u == u'℉')
            result += u'f';
        else if (u >= u'₀' && u <= u'₉')
            result += QChar(u'0' + (u - u'₀'));
        else if (u == u'¹' || u == u'²' || u == u'³')
            result += QChar(u == u'¹' ? u'1' : u == u'²' ? u'2' : u'3');
        else
            result += c;
    }
    // Folding runs after the mapping, so "DEGF" and "degF" compare equal.
    return result.toCaseFolded();
}

const Unit *unitOf(Input quantity, QStringView comparable)
{
    static const Unit Own{"", Kind::Same};
    // An empty unit means the value is already in the quantity's own unit, which Own, a nameless
    // Same unit, stands for. Conductivity has no own unit, so it gets nullptr.
    if (comparable.isEmpty())
        return quantity == Input::Conductivity ? nullptr : &Own;
    // Each quantity's spellings as units are compared, once.
    static const auto table = [] {
        // Built on the first call with a non-empty unit. The stored pointers point into unitsOf's
        // static table, so they stay valid for the program's life.
        std::array<std::vector<std::pair<QString, const Unit *>>, InputCount> compared;
        for (int q = 0; q < InputCount; ++q) {
            for (const SpelledUnit &spelled : unitsOf(static_cast<Input>(q))) {
                for (const char *spelling : spelled.spellings)
                    compared[static_cast<std::size_t>(q)].emplace_back(
                        comparableUnit(QString::fromUtf8(spelling)), &spelled.unit);
            }
        }
        return compared;
    }();
    // Linear search: the first spelling equal to comparable wins.
    for (const auto &[spelling, unit] : table[static_cast<std::size_t>(quantity)]) {
        if (comparable == spelling)
            return unit;
    }
    return nullptr;
}

bool isUnit(QStringView comparable)
{
    for (int q = 0; q < InputCount; ++q) {
        // The empty check keeps empty text from counting, since unitOf would return Own for it.
        if (!comparable.isEmpty() && unitOf(static_cast<Input>(q), comparable))
            return true;
    }
    return false;
}

// Examples: 77 °F gives (77 − 32) × 5/9 = 25 °C; 298.15 K gives 25 °C; 1.5 mS/cm gives 1.5 × 1000
// = 1500 µS/cm, then × tdsFactor. tdsFactor is read only for conductivity.
double toCalculationUnit(const Unit &unit, double value, double tdsFactor)
{
    switch (unit.kind) {
    case Kind::Same:
        return value;
    case Kind::Scale:
        return value * unit.multiply / unit.divide;
    case Kind::Fahrenheit:
        return (value - 32) * 5 / 9;
    case Kind::Kelvin:
        return value - 273.15;
    case Kind::Conductivity:
        return tdsFactor * (value * unit.multiply);
    }
    return value;
}

QString conversionText(const Unit &unit)
{
    switch (unit.kind) {
    case Kind::Same:
    // Conductivity gets no text because its result also depends on tdsFactor, which the Unit does
    // not hold.
    case Kind::Conductivity:
        return {};
    case Kind::Scale:
        // gpg gives "× 64.79891/3.785411784"; °dH, whose divide is 1, gives just "× 17.848".
        return QStringLiteral("× ") + number(unit.multiply)
               + (unit.divide != 1 ? QLatin1Char('/') + number(unit.divide) : QString());
    case Kind::Fahrenheit:
        return QStringLiteral("as (F − 32) × 5/9");
    case Kind::Kelvin:
        return QStringLiteral("as K − 273.15");
    }
    return {};
}

QString acceptedUnits(Input quantity)
{
    QStringList units;
    // Lists only each unit's main name, not its other spellings. pH yields an empty list, so the
    // result is empty.
    for (const SpelledUnit &spelled : unitsOf(quantity))
        units << QString::fromUtf8(spelled.unit.name);
    return orList(units);
}

QString inputName(Input quantity)
{
    // Same order as Input.
    static const std::array<const char *, InputCount> table
        = {"temperature",  "pH",           "TDS",      "calcium hardness",
           "M-alkalinity", "conductivity", "chloride", "sulfate"};
    return QString::fromUtf8(table[static_cast<std::size_t>(quantity)]);
}

QString orList(const QStringList &items)
{
    QString list;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // {a, b, c} gives "a, b or c"; two items give "a or b"; one gives "a"; none give an empty
        // string.
        if (i > 0)
            list += i + 1 == items.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        list += items[i];
    }
    return list;
}

QString calculationUnit(Input quantity)
{
    const auto &units = unitsOf(quantity);
    // Empty for pH, which has no units, and for conductivity, whose first unit is not Kind::Same.
    return units.empty() || units.front().unit.kind != Kind::Same
               ? QString()
               : QString::fromUtf8(units.front().unit.name);
}

} // namespace calc
