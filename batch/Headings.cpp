/*
 * Reads a lab table's column heading into what the column holds and the unit it is in, and builds
 * the reference of the words it knows. readHeading runs four steps in a fixed order. tokensOf
 * splits the text into keyed words and groups them by brackets, commas, semicolons and colons.
 * wordsOf matches runs of those words against the static tables of names, units written in words,
 * bases and qualifiers. readName then settles the meaning, and readUnitPart settles the unit,
 * which relies on the calciumHardness, unitImplied and element flags that readName sets. The same
 * tables feed knownNames and wordsBeside for messages, and vocabularyText and vocabularyMarkdown
 * for the help.
 */
#include "batch/Headings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace batch {

namespace {

using calc::inputName;
using calc::orList;

// What a name of calcium or of a hardness says beyond its quantity.
enum class NameForm : std::uint8_t {
    Plain,
    // A calcium hardness: in mg/L as CaCO3 by convention, where the name
    // alone is read so (the English names).
    CalciumHardness,
    // Calcium as the element, which a hardness column stands beside in an
    // ion panel.
    Element,
    // "Hardness" alone, which is the total hardness, but beside the
    // element ("Hardness, calcium") the calcium hardness.
    BareHardness,
};

// A name and what it names, in the languages it is written in by the labs
// whose tables are read.
struct Name
{
    // The column kind and the quantity: TotalHardness and PAlkalinity share the quantity of the
    // hardness and alkalinity inputs, so code that filters by quantity alone must also check the
    // kind.
    ColumnMeaning meaning;
    // The name settles the unit: a heading without one is in the
    // calculation's unit.
    bool unitImplied;
    // A language code, or a label such as "window", "all" or "es, it". namesOf files "all" under
    // English, and knownNames lists only "en" and "all" entries.
    const char *language;
    // Each spelling is matched by its keyOf key, not as written, and find returns the earliest
    // entry whose key matches.
    std::vector<const char *> written;
    // For a name that needs a unit: how to state it.
    const char *hint = "";
    // Read only by readName, which uses it for the "Hardness, calcium" case and for the
    // calciumHardness and element flags of the heading.
    NameForm form = NameForm::Plain;
};

// The meanings the tables use. Conductivity, total hardness and P-alkalinity have a kind of their
// own besides their quantity; reference() marks the last two as refused.
constexpr ColumnMeaning TemperatureInput{ColumnKind::Input, Input::Temperature};
constexpr ColumnMeaning PhInput{ColumnKind::Input, Input::pH};
constexpr ColumnMeaning TdsInput{ColumnKind::Input, Input::Tds};
constexpr ColumnMeaning HardnessInput{ColumnKind::Input, Input::Hardness};
constexpr ColumnMeaning AlkalinityInput{ColumnKind::Input, Input::Alkalinity};
constexpr ColumnMeaning ChlorideInput{ColumnKind::Input, Input::Chloride};
constexpr ColumnMeaning SulfateInput{ColumnKind::Input, Input::Sulfate};
constexpr ColumnMeaning ConductivityColumn{ColumnKind::Conductivity, Input::Conductivity};
constexpr ColumnMeaning TotalHardnessColumn{ColumnKind::TotalHardness, Input::Hardness};
constexpr ColumnMeaning PAlkalinityColumn{ColumnKind::PAlkalinity, Input::Alkalinity};

// Hints go into Name::hint, and readName copies them to heading.unitHint for names that need a
// unit.
const char *const ElementHint = "for calcium as the element write \"Ca (mg/L as Ca)\", for calcium "
                                "hardness as CaCO3 \"Ca.H\" or \"Ca (mg/L as CaCO3)\"";
const char *const FrenchDegreesHint
    = "TAC, TCa, TH and TA are usually in French degrees: write \"TAC (°f)\"";
const char *const AcidCapacityHint = "KS4.3 is usually in mmol/L: write \"KS4.3 (mmol/L)\"";

// Built once on the first call and returned by reference, so the Name pointers kept by nameKeys
// stay valid. Each meaning's first entry is English or "all", so namesOf lists English first.
const std::vector<Name> &names()
{
    static const std::vector<Name> table = {
        {TemperatureInput, true, "en", {"T", "Temp", "Temperature"}},
        // As the window's captions spell them.
        {TemperatureInput, true, "window", {"Tempreture"}},
        {TemperatureInput, true, "de", {"Temperatur", "Wassertemperatur"}},
        {TemperatureInput, true, "fr", {"Température"}},
        {TemperatureInput, true, "es, it", {"Temperatura"}},
        {TemperatureInput, true, "nl", {"Temperatuur"}},
        {PhInput, true, "all", {"pH"}},
        {TdsInput, true, "en", {"TDS", "Total dissolved solids", "Dissolved solids"}},
        {TdsInput, true, "window", {"Total disolved solids"}},
        {TdsInput, false, "de", {"Gelöste Feststoffe", "Abdampfrückstand"}},
        {TdsInput, false, "fr", {"Solides dissous totaux", "Matières dissoutes"}},
        {TdsInput, false, "es", {"Sólidos disueltos totales", "SDT"}},
        {TdsInput, false, "it", {"Solidi disciolti totali", "Solidi totali disciolti"}},
        {TdsInput, false, "nl", {"Totaal opgeloste stoffen"}},
        {HardnessInput,
         true,
         "en",
         {"Ca.H", "CaH", "Ca hardness", "Calcium hardness"},
         "",
         NameForm::CalciumHardness},
        {HardnessInput, false, "en", {"Ca", "Calcium"}, ElementHint, NameForm::Element},
        {HardnessInput,
         false,
         "de",
         {"Calciumhärte", "Kalziumhärte", "Ca-Härte"},
         "",
         NameForm::CalciumHardness},
        {HardnessInput, false, "de", {"Kalzium"}, "", NameForm::Element},
        {HardnessInput, false, "fr", {"Dureté calcique"}, "", NameForm::CalciumHardness},
        {HardnessInput, false, "fr", {"Titre calcique"}},
        {HardnessInput, false, "fr", {"TCa"}, FrenchDegreesHint},
        {HardnessInput,
         false,
         "es",
         {"Dureza cálcica", "Dureza de calcio"},
         "",
         NameForm::CalciumHardness},
        {HardnessInput, false, "es", {"Calcio"}, "", NameForm::Element},
        {HardnessInput, false, "it", {"Durezza calcica"}, "", NameForm::CalciumHardness},
        {HardnessInput, false, "nl", {"Calciumhardheid"}, "", NameForm::CalciumHardness},
        {AlkalinityInput,
         true,
         "en",
         {"Alk", "M.Alk.", "Alkalinity", "M-Alkalinity", "Total alkalinity", "MO Alk",
          "MO Alkalinity"}},
        {AlkalinityInput,
         false,
         "de",
         {"KS4.3", "Säurekapazität KS4.3", "Säurekapazität bis pH 4.3"},
         AcidCapacityHint},
        {AlkalinityInput, false, "de", {"m-Wert", "Alkalität", "Gesamtalkalität"}},
        {AlkalinityInput, false, "fr", {"TAC"}, FrenchDegreesHint},
        {AlkalinityInput,
         false,
         "fr",
         {"Alcalinité", "Alcalinité totale", "Titre alcalimétrique complet"}},
        {AlkalinityInput, false, "es", {"Alcalinidad", "Alcalinidad total"}},
        {AlkalinityInput, false, "it", {"Alcalinità", "Alcalinità totale"}},
        {AlkalinityInput, false, "nl", {"Alkaliniteit", "Zuurbindend vermogen"}},
        {ChlorideInput, true, "en", {"Chloride", "Cl", "Cl-"}},
        {ChlorideInput, false, "de", {"Chlorid"}},
        {ChlorideInput, false, "fr", {"Chlorure", "Chlorures"}},
        {ChlorideInput, false, "es, it", {"Cloruro", "Cloruros", "Cloruri"}},
        {SulfateInput, true, "en", {"Sulfate", "Sulphate", "SO4", "SO4--"}},
        {SulfateInput, false, "de", {"Sulfat"}},
        {SulfateInput, false, "fr", {"Sulfates"}},
        {SulfateInput, false, "es", {"Sulfato", "Sulfatos"}},
        {SulfateInput, false, "it", {"Solfato", "Solfati"}},
        {SulfateInput, false, "nl", {"Sulfaat"}},
        {ConductivityColumn,
         false,
         "en",
         {"EC", "EC25", "Cond", "Conductivity", "Electrical conductivity", "Specific conductance",
          "SpC"}},
        {ConductivityColumn, false, "de", {"Leitfähigkeit", "Elektrische Leitfähigkeit", "LF"}},
        {ConductivityColumn, false, "fr", {"Conductivité"}},
        {ConductivityColumn, false, "es", {"Conductividad", "Conductividad eléctrica"}},
        {ConductivityColumn, false, "it", {"Conducibilità", "Conduttività"}},
        {ConductivityColumn, false, "nl", {"Geleidbaarheid", "Geleidendvermogen", "EGV"}},
        {TotalHardnessColumn, true, "en", {"Hardness"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, true, "en", {"Total hardness"}},
        {TotalHardnessColumn, false, "fr", {"TH"}, FrenchDegreesHint},
        {TotalHardnessColumn, false, "de", {"Härte"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, false, "de", {"Gesamthärte"}},
        {TotalHardnessColumn, false, "fr", {"Dureté"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, false, "fr", {"Dureté totale", "Titre hydrotimétrique"}},
        {TotalHardnessColumn, false, "es", {"Dureza"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, false, "es", {"Dureza total"}},
        {TotalHardnessColumn, false, "it", {"Durezza"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, false, "it", {"Durezza totale"}},
        {TotalHardnessColumn, false, "nl", {"Hardheid"}, "", NameForm::BareHardness},
        {TotalHardnessColumn, false, "nl", {"Totale hardheid"}},
        {PAlkalinityColumn, true, "en", {"P-Alk", "P-Alkalinity", "Phenolphthalein alkalinity"}},
        {PAlkalinityColumn, false, "de", {"KS8.2", "Säurekapazität KS8.2", "p-Wert"}},
        {PAlkalinityColumn, false, "fr", {"TA", "Titre alcalimétrique"}, FrenchDegreesHint},
    };
    return table;
}

// Words that say where or how a value was measured, not what it is. Those
// of one quantity only are understood beside its names alone.
struct Qualifier
{
    // Shown as "(language)" in qualifierLines, or as "label:" when it contains a space, as
    // "joining words" does.
    const char *language;
    std::vector<const char *> written;
    // When set, readRun keeps the qualifier in Words::onlyFor, and readName reports its first
    // spelling as unknown unless the heading names that input.
    std::optional<Input> only;
};

// Order matters: wordsBeside returns the first pH row, the labs' words, because it stands before
// the caption's row.
const std::vector<Qualifier> &qualifiers()
{
    static const std::vector<Qualifier> table = {
        {"en",
         {"water", "raw", "treated", "sample", "lab", "laboratory", "field", "total", "measured",
          "filtered", "unfiltered", "dissolved", "value"},
         {}},
        {"de",
         {"Wasser", "Rohwasser", "Reinwasser", "roh", "Probe", "Labor", "Feld", "gesamt",
          "gemessen", "filtriert", "gelöst", "Wert"},
         {}},
        {"fr",
         {"eau", "brute", "traitée", "échantillon", "labo", "laboratoire", "terrain", "totale",
          "mesuré", "mesurée", "filtré", "filtrée", "dissous", "valeur"},
         {}},
        {"es",
         {"agua", "cruda", "tratada", "muestra", "laboratorio", "campo", "medido", "medida",
          "filtrado", "filtrada", "disuelto", "valor"},
         {}},
        {"it",
         {"acqua", "grezza", "trattata", "campione", "misurato", "misurata", "filtrato", "filtrata",
          "disciolto", "valore"},
         {}},
        {"nl",
         {"ruw", "behandeld", "monster", "veld", "totaal", "gemeten", "gefiltreerd", "opgelost",
          "waarde"},
         {}},
        // Words that join a name to its qualifiers or its unit: "Temperature
        // of water (°C)", "Temperatur in °C", "TAC en °f".
        {"joining words", {"in", "of", "en", "del", "de", "des", "du", "di", "im", "van"}, {}},
        {"pH", {"SU", "s.u.", "units", "standard units", "std units"}, Input::pH},
        // The window's caption: "PH = ( -LOG[H+] ) ---".
        {"pH", {"=", "LOG", "H+"}, Input::pH},
    };
    return table;
}

// Units written in words, and the unit (as calc::comparableUnit writes it)
// they are: a spelling of that unit alone, so that "degrees Fahrenheit" is
// never a French degree of hardness.
struct UnitWords
{
    // Matched by its key as a run of up to six tokens, so a spelling of several words is compared
    // with the joined keys of consecutive tokens.
    const char *written;
    // The comparable unit that unitNamed returns; unitsWritten maps it back through calc::unitOf
    // to list this spelling under its unit.
    const char *unit;
    // Read only as written, case and all: "oC" is °C, "of" is a word.
    bool exact = false;
};

// Only the spellings of one unit are here, with no bare prefixes; readRun tries units before
// bases, names and qualifiers, so any key found here is taken as a unit.
const std::vector<UnitWords> &unitWords()
{
    static const std::vector<UnitWords> table = {
        {"oC", "degc", true},
        {"oF", "degf", true},
        {"degrees Celsius", "degc"},
        {"degree Celsius", "degc"},
        {"degrés Celsius", "degc"},
        {"Grad Celsius", "degc"},
        {"grados Celsius", "degc"},
        {"gradi Celsius", "degc"},
        {"graden Celsius", "degc"},
        {"degrees C", "degc"},
        {"degree C", "degc"},
        {"degrees Fahrenheit", "degf"},
        {"degree Fahrenheit", "degf"},
        {"degrees F", "degf"},
        {"degree F", "degf"},
        // A litre is a cubic decimetre, a gram per cubic metre a milligram
        // per litre.
        {"mg/Litre", "mg/l"},
        {"mg/liter", "mg/l"},
        {"mg L-1", "mg/l"},
        {"mg/dm³", "mg/l"},
        {"g/m³", "mg/l"},
        {"milligrams per liter", "mg/l"},
        {"milligrams per litre", "mg/l"},
        {"milligram per liter", "mg/l"},
        {"mg per liter", "mg/l"},
        {"mg / lit", "mg/l"},
        {"parts per million", "ppm"},
        {"grams per liter", "g/l"},
        {"grams per litre", "g/l"},
        {"millimoles per liter", "mmol/l"},
        {"millimoles per litre", "mmol/l"},
        {"milliequivalents per liter", "meq/l"},
        {"milliequivalents per litre", "meq/l"},
        {"microsiemens per centimeter", "us/cm"},
        {"microsiemens per centimetre", "us/cm"},
        {"micromhos per centimeter", "us/cm"},
        {"micro siemens/cm", "us/cm"},
        {"micro simens/cm", "us/cm"},
        {"micromhos per centimetre", "us/cm"},
        {"millisiemens per centimeter", "ms/cm"},
        {"millisiemens per centimetre", "ms/cm"},
        {"millisiemens per meter", "ms/m"},
        {"millisiemens per metre", "ms/m"},
        {"German degrees", "dh"},
        {"deutsche Härte", "dh"},
        {"French degrees", "fh"},
        {"degrés français", "fh"},
        {"grains per gallon", "gpg"},
        {"grains per US gallon", "gpg"},
    };
    return table;
}

// What a unit's value is given as: "as CaCO3" after "mg/L".
struct Basis
{
    // Matched when keyOf of this text equals the joined keys of a run of tokens.
    const char *written;
    // readUnitPart appends it after "as" to each comparable unit: "mg/l" with "caco3" gives
    // "mg/lascaco3".
    const char *as;
};

// Each key is compared for equality, so the order does not choose between entries. A reading that
// finds more than one basis makes readUnitPart report a conflict.
const std::array<Basis, 6> Bases = {{
    {"as CaCO3", "caco3"},
    {"@ CaCO3", "caco3"},
    {"CaCO3", "caco3"},
    {"as Ca", "ca"},
    {"as HCO3", "hco3"},
    {"HCO3", "hco3"},
}};

// The words of the names that settle nothing alone: "(M)" and "(P)" after
// an alkalinity.
const std::array<const char *, 2> AlkalinityKinds = {"m", "p"};

// A word as words are compared: a unit's comparable form, without accents,
// hyphens, underscores, commas or apostrophes. "Säurekapazität KS4.3" is
// "saurekapazitatks43".
QString keyOf(QStringView text)
{
    const QString decomposed = calc::comparableUnit(text).normalized(QString::NormalizationForm_D);
    QString key;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'-' || c == u'_' || c == u','
            || c == u'\'' || c == u'’')
            continue;
        key += c;
    }
    return key;
}

// One word of a heading as tokensOf splits it.
struct Token
{
    // As written, case and accents kept; unitNamed compares it for exact spellings, and
    // readUnitPart and heading.unknown show it.
    QString text;
    // The keyOf form used for all table lookups; a word whose key is empty is never made a token.
    QString key;
    // Tokens of one group (between brackets, commas and semicolons) may be
    // read together as one name or unit.
    int group = 0;
    // In brackets or after a comma: where a unit stands.
    bool inUnitPart = false;
};

// ASCII digits only, as isNumber and the decimal-comma test in tokensOf expect.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Spaces, hyphens and underscores end a word without starting a group, so "M-Alk" gives "M" and
// "Alk", and "Cl-" gives "Cl" alone. Commas, semicolons, colons and brackets end the word and
// start a new group. A comma between two digits, as in "1,5", stays inside the word. afterComma
// stays set for the rest of the heading, and depth never falls below zero on a stray closing
// bracket.
std::vector<Token> tokensOf(QStringView text)
{
    std::vector<Token> tokens;
    int group = 0;
    int depth = 0;
    bool afterComma = false;
    QString word;
    // Called before a separator changes group or depth, so the finished word keeps the group and
    // unit-part flag of the place where it stood.
    auto end = [&] {
        if (!word.isEmpty()) {
            const QString key = keyOf(word);
            if (!key.isEmpty())
                tokens.push_back({word, key, group, depth > 0 || afterComma});
        }
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // Only the comma uses this test: "0,5" keeps its decimal comma, while "Ca, mg/L" is split
        // there.
        const bool betweenDigits
            = i > 0 && i + 1 < text.size() && isDigit(text[i - 1]) && isDigit(text[i + 1]);
        if (c.isSpace() || u == u'-' || u == u'_') {
            end();
        } else if ((u == u',' && !betweenDigits) || u == u';' || u == u':') {
            end();
            ++group;
            afterComma = afterComma || u == u',';
        } else if (u == u'(' || u == u'[' || u == u'{') {
            end();
            ++group;
            ++depth;
        } else if (u == u')' || u == u']' || u == u'}') {
            end();
            ++group;
            depth = std::max(0, depth - 1);
        } else if (u == u'@') {
            end();
            word = c;
            end();
        } else if (u == u'°' || u == u'º' || u == u'˚') {
            // "25°C", "T°C": the degree sign begins a unit.
            end();
            // The sign is not ended here: the following letters are appended, so "25°C" gives "25"
            // and "°C", and "T°C" gives "T" and "°C".
            word = c;
        } else {
            word += c;
        }
    }
    // Flushes the last word, which no separator ended.
    end();
    return tokens;
}

// True when the text is only digits, dots and commas with at least one digit: "25" and "20,0" are
// numbers, "." and an empty text are not.
bool isNumber(QStringView text)
{
    bool digits = false;
    for (const QChar c : text) {
        if (isDigit(c))
            digits = true;
        else if (c != u'.' && c != u',')
            return false;
    }
    return digits;
}

// Accepts one of three keys, so a written "°C" counts only if its key becomes one of them.
bool isCelsius(const QString &key)
{
    return key == QLatin1String("c") || key == QLatin1String("degc")
           || key == QLatin1String("celsius");
}

// "@ 25 °C", "at 20 °C", "25°C": the temperature a conductivity is
// referred to. The number of tokens it takes from `at`, or 0.
std::size_t referenceTemperature(const std::vector<Token> &tokens, std::size_t at)
{
    static const std::array<const char *, 5> Before = {"@", "at", "bei", "a", "ref"};
    std::size_t i = at;
    if (std::any_of(Before.begin(), Before.end(),
                    [&](const char *word) { return tokens[i].key == QLatin1String(word); }))
        ++i;
    if (i + 1 < tokens.size() && isNumber(tokens[i].text) && isCelsius(tokens[i + 1].key))
        return i + 2 - at;
    return 0;
}

// A spelling's key beside a pointer into one of the static tables; the pointer stays valid because
// those tables are never changed after they are built.
template <typename Entry>
struct Keyed
{
    QString key;
    const Entry *entry;
};

// Flattens each entry's spellings into key-and-entry pairs in table order, so find returns the
// earliest entry whose key matches.
template <typename Entry, typename Table, typename Written>
std::vector<Keyed<Entry>> keyed(const Table &table, Written written)
{
    std::vector<Keyed<Entry>> result;
    for (const Entry &entry : table) {
        for (const char *text : written(entry))
            result.push_back({keyOf(QString::fromUtf8(text)), &entry});
    }
    return result;
}

// Built once on the first call, after names() has built its table.
const std::vector<Keyed<Name>> &nameKeys()
{
    static const auto keys = keyed<Name>(names(), [](const Name &name) { return name.written; });
    return keys;
}

const std::vector<Keyed<Qualifier>> &qualifierKeys()
{
    static const auto keys
        = keyed<Qualifier>(qualifiers(), [](const Qualifier &q) { return q.written; });
    return keys;
}

// Wraps the single spelling in an array so that keyed can iterate it like the other tables' lists.
const std::vector<Keyed<UnitWords>> &unitWordKeys()
{
    static const auto keys = keyed<UnitWords>(
        unitWords(), [](const UnitWords &words) { return std::array{words.written}; });
    return keys;
}

// A linear search that returns the first match in table order, or null when no key is equal.
template <typename Entry>
const Entry *find(const std::vector<Keyed<Entry>> &keys, const QString &key)
{
    for (const Keyed<Entry> &keyedEntry : keys) {
        if (keyedEntry.key == key)
            return keyedEntry.entry;
    }
    return nullptr;
}

// What the words of a heading were read as.
struct Words
{
    // Every name read, in heading order; readName takes the first as the meaning and reports a
    // conflict when a later one differs.
    std::vector<const Name *> named;
    // Indices of the tokens read as units; readUnitPart joins their texts into heading.unit.
    std::vector<std::size_t> unitTokens;
    std::vector<std::size_t> basisTokens;
    // One comparable unit per unit run, in heading order; readUnitPart treats the first as the
    // column's main unit.
    QStringList unitKeys;
    // The last basis read; bases counts them, and readUnitPart reports more than one as a
    // conflict.
    QString basis;
    int bases = 0;
    bool pAlkalinity = false;
    bool alkalinityKind = false;
    // Qualifiers that are understood only beside one input, kept so readName can check them
    // against the meaning it settles.
    std::vector<const Qualifier *> onlyFor;
};

// The unit that words name, by their key and as written; empty for none.
QString unitNamed(const QString &key, const QString &written, bool first)
{
    if (const UnitWords *words = find(unitWordKeys(), key))
        return !words->exact || written == QString::fromUtf8(words->written)
                   ? QString::fromUtf8(words->unit)
                   : QString();
    if (calc::isUnit(key) && (!first || key.size() > 1))
        return key; // a lone "C", "F" or "K" first is a name, as of a column or potassium
    return QString();
}

// Reads tokens[i] to tokens[i + n - 1] as one name, unit, basis or
// qualifier into `words`; false when they are none of them.
bool readRun(const std::vector<Token> &tokens, std::size_t i, std::size_t n, Words &words)
{
    QString key;
    QString written;
    for (std::size_t k = i; k < i + n; ++k) {
        key += tokens[k].key;
        written += tokens[k].text;
    }
    // i == 0 means the first token of the whole heading, not the first of a group.
    const QString unit = unitNamed(key, written, i == 0);
    const auto base = std::find_if(Bases.begin(), Bases.end(), [&](const Basis &b) {
        return keyOf(QString::fromUtf8(b.written)) == key;
    });
    std::vector<std::size_t> *taken = &words.unitTokens;
    if (!unit.isEmpty()) {
        words.unitKeys << unit;
    } else if (base != Bases.end()) {
        words.basis = QString::fromUtf8(base->as);
        ++words.bases;
        taken = &words.basisTokens;
    } else if (const Name *name = find(nameKeys(), key)) {
        words.named.push_back(name);
        return true;
    } else if (const Qualifier *qualifier = find(qualifierKeys(), key)) {
        if (qualifier->only)
            words.onlyFor.push_back(qualifier);
        return true;
    } else if (n == 1
               && std::any_of(AlkalinityKinds.begin(), AlkalinityKinds.end(),
                              [&](const char *kind) { return key == QLatin1String(kind); })) {
        words.alkalinityKind = true;
        words.pAlkalinity = words.pAlkalinity || key == QLatin1String("p");
        return true;
    } else {
        return false;
    }
    for (std::size_t k = i; k < i + n; ++k)
        taken->push_back(k);
    return true;
}

// The length of the longest run of words of one group from tokens[i] that
// is a name, a unit, a basis or a qualifier; 0 when there is none.
std::size_t readLongestRun(const std::vector<Token> &tokens, std::size_t i, Words &words)
{
    for (std::size_t n = std::min<std::size_t>(6, tokens.size() - i); n > 0; --n) {
        if (tokens[i + n - 1].group == tokens[i].group && readRun(tokens, i, n, words))
            return n;
    }
    return 0;
}

// Every word of the heading read, those not understood in `heading.unknown`.
Words wordsOf(const std::vector<Token> &tokens, Heading &heading)
{
    Words words;
    for (std::size_t i = 0; i < tokens.size();) {
        if (const std::size_t taken = referenceTemperature(tokens, i)) {
            i += taken;
            continue;
        }
        std::size_t length = readLongestRun(tokens, i, words);
        if (!length) {
            heading.unknown << tokens[i].text;
            if (tokens[i].inUnitPart)
                heading.unknownInUnit << tokens[i].text;
            length = 1;
        }
        i += length;
    }
    return words;
}

// The name: what the column holds.
void readName(const Words &words, Heading &heading)
{
    std::vector<const Name *> named = words.named;
    // "Hardness, calcium": the calcium hardness, named the other way round.
    auto hasForm = [&](NameForm form) {
        return std::any_of(named.begin(), named.end(),
                           [&](const Name *name) { return name->form == form; });
    };
    // Applies only when every name read is a bare hardness or an element, with at least one of
    // each, as in "Hardness, calcium" or "Härte Kalzium".
    if (hasForm(NameForm::BareHardness) && hasForm(NameForm::Element)
        && std::all_of(named.begin(), named.end(), [](const Name *name) {
               return name->form == NameForm::BareHardness || name->form == NameForm::Element;
           })) {
        // Puts the bare hardness first, so unitImplied comes from the hardness name ("Hardness"
        // true, "Härte" false), not from the element's name.
        std::stable_partition(named.begin(), named.end(), [](const Name *name) {
            return name->form == NameForm::BareHardness;
        });
        heading.meaning = HardnessInput;
        heading.unitImplied = named.front()->unitImplied;
        heading.calciumHardness = true;
        // Clearing stops the conflict check and the general assignment from reading the two names
        // as a total hardness beside calcium.
        named.clear();
    }
    for (const Name *name : named) {
        if (name->meaning != named.front()->meaning) {
            heading.conflict
                = QStringLiteral("it names both %1 and %2")
                      .arg(meaningName(named.front()->meaning), meaningName(name->meaning));
            break;
        }
    }
    // When no name was read, the heading keeps the meaning it had, which readUnitPart may still
    // turn into a conductivity by its unit.
    if (!named.empty()) {
        const Name &name = *named.front();
        heading.meaning = name.meaning;
        heading.unitImplied = name.unitImplied;
        heading.unitHint = QString::fromUtf8(name.hint);
        heading.calciumHardness = name.form == NameForm::CalciumHardness;
        heading.element = name.form == NameForm::Element;
    }
    const bool alkalinity = heading.meaning.kind == ColumnKind::Input
                            && heading.meaning.quantity == Input::Alkalinity;
    // "(M)" or "(P)" beside anything but the alkalinity input is reported as one unknown word.
    if (words.alkalinityKind && !alkalinity)
        heading.unknown << QStringLiteral("(M) or (P)");
    // "Alk (P)" becomes the P-alkalinity column; "(M)" leaves the alkalinity as it is.
    if (alkalinity && words.pAlkalinity)
        heading.meaning.kind = ColumnKind::PAlkalinity;
    // The first spelling of the qualifier's entry is reported, not the word as written: "Temp SU"
    // reports "SU".
    for (const Qualifier *qualifier : words.onlyFor) {
        if (heading.meaning.kind != ColumnKind::Input
            || heading.meaning.quantity != *qualifier->only)
            heading.unknown << QString::fromUtf8(qualifier->written.front());
    }
}

// The unit: a measure and what it is given as.
void readUnitPart(const std::vector<Token> &tokens, const Words &words, Heading &heading)
{
    QStringList unitText;
    for (const std::size_t k : words.unitTokens)
        unitText << tokens[k].text;
    for (const std::size_t k : words.basisTokens)
        unitText << tokens[k].text;
    // Unit tokens come before basis tokens, whatever order they were written in.
    heading.unit = unitText.join(u' ');
    // Set after readName, so this message is the one kept when both a name conflict and a second
    // basis occur.
    if (words.bases > 1)
        heading.conflict = QStringLiteral("it says twice what its unit is given as");
    QStringList unitKeys = words.unitKeys;
    const bool asCaCO3 = words.basis == QLatin1String("caco3");
    // True only for at least one unit key, all of them "mg/l" or "ppm".
    const bool mass = !unitKeys.isEmpty()
                      && std::all_of(unitKeys.begin(), unitKeys.end(), [](const QString &key) {
                             return key == QLatin1String("mg/l") || key == QLatin1String("ppm");
                         });
    // "as CaCO3" alone gives a mass as CaCO3: mg/L, as it is written in full.
    if (unitKeys.isEmpty() && asCaCO3) {
        unitKeys << QStringLiteral("mg/l");
        heading.convention = QStringLiteral("\"as CaCO3\" without a measure");
    }
    // A calcium hardness in mg/L is as CaCO3, as hardness is stated in
    // English, where the name alone is read so too.
    QString basis = words.basis;
    // Only English calcium-hardness names have unitImplied set, so "Ca.H (mg/L)" gives
    // "mg/lascaco3", while "Calciumhärte (mg/L)" keeps plain "mg/l".
    if (heading.calciumHardness && heading.unitImplied && mass && basis.isEmpty()) {
        basis = QStringLiteral("caco3");
        heading.convention = QStringLiteral("a hardness in mg/L");
    }
    // The element, in a mass of calcium or in no unit, is no hardness.
    heading.element = heading.element && !asCaCO3 && (unitKeys.isEmpty() || mass);
    // A basis without a measure, such as "as Ca", still gives one comparable unit, "asca", so the
    // basis is not lost. "as CaCO3" alone has already received "mg/l" above.
    if (unitKeys.isEmpty() && !basis.isEmpty())
        unitKeys << QString();
    for (const QString &key : unitKeys)
        heading.unitComparables << key
                                       + (basis.isEmpty() ? QString()
                                                          : QStringLiteral("as") + basis);
    // A conductivity is told by its unit too, whatever the column is called.
    if (!heading.unitComparables.isEmpty()
        && calc::unitOf(Input::Conductivity, heading.unitComparables.front())
        && (words.named.empty() || heading.meaning.kind == ColumnKind::Conductivity
            || heading.meaning.quantity == Input::Tds))
        heading.meaning = ConductivityColumn;
}

} // namespace

// The phrase used in the conflict message of readName; ColumnKind::Other and any kind the switch
// does not return for give "nothing known".
QString meaningName(const ColumnMeaning &meaning)
{
    switch (meaning.kind) {
    case ColumnKind::Input:
        return QStringLiteral("the ") + inputName(meaning.quantity);
    case ColumnKind::Conductivity:
        return QStringLiteral("a conductivity");
    case ColumnKind::TotalHardness:
        return QStringLiteral("the total hardness");
    case ColumnKind::PAlkalinity:
        return QStringLiteral("the P-alkalinity");
    case ColumnKind::Other:
        break;
    }
    return QStringLiteral("nothing known");
}

// The order of steps is fixed: wordsOf fills heading.unknown, readName settles the meaning, and
// readUnitPart then uses both the flags and the meaning.
Heading readHeading(QStringView text)
{
    Heading heading;
    const std::vector<Token> tokens = tokensOf(text);
    const Words words = wordsOf(tokens, heading);
    readName(words, heading);
    readUnitPart(tokens, words, heading);
    return heading;
}

// Returns the first qualifier row kept for that input, which for pH is the labs' row, not the
// caption's; for every other input no row matches and the result is empty. An unset optional never
// compares equal to a quantity.
QString wordsBeside(Input quantity)
{
    // Those of labs, not the window caption's "=" and "LOG".
    for (const Qualifier &qualifier : qualifiers()) {
        if (qualifier.only == quantity) {
            QStringList written;
            for (const char *text : qualifier.written)
                written << QString::fromUtf8(text);
            return orList(written);
        }
    }
    return {};
}

// Only entries of that quantity whose kind is neither total hardness nor P-alkalinity are listed,
// since those share the hardness and alkalinity quantities. Names that need a unit follow after ";
// " with " with a unit", so for hardness the list holds "Ca.H", "CaH" and the rest first, then
// "Ca" and "Calcium" with a unit.
QString knownNames(Input quantity)
{
    // The English names; the others are in the help.
    QStringList implied;
    QStringList withUnit;
    for (const Name &name : names()) {
        if (name.meaning.quantity != quantity || name.meaning.kind == ColumnKind::TotalHardness
            || name.meaning.kind == ColumnKind::PAlkalinity
            || (QLatin1String(name.language) != QLatin1String("en")
                && QLatin1String(name.language) != QLatin1String("all")))
            continue;
        for (const char *written : name.written)
            (name.unitImplied ? implied : withUnit) << QString::fromUtf8(written);
    }
    QString list = orList(implied);
    if (!withUnit.isEmpty())
        list += (list.isEmpty() ? QString() : QStringLiteral("; ")) + orList(withUnit)
                + QStringLiteral(" with a unit");
    return list;
}

namespace {

// One quantity's line of the reference: its names, the unit it is read in
// without one, and the units it is read in with their spellings.
struct ReferenceRow
{
    QString quantity;
    QString names;
    QString withoutUnit;
    QString units;
};

// Appended to each spelling that needs a unit; vocabularyMarkdown escapes it, and vocabularyText
// explains it in a footnote.
const char *const NeedsUnitMark = "*";

// Matches kind and quantity together, so total hardness names are kept apart from the calcium
// hardness input. Languages are kept in order of first appearance, with a parallel list of
// spellings found through indexOf. For temperature the result is "T, Temp, Temperature; (window)
// Tempreture; (de) Temperatur, Wassertemperatur; …".
QString namesOf(const ColumnMeaning &meaning)
{
    // The names of each language together, English first.
    QStringList languages;
    std::vector<QStringList> written;
    for (const Name &name : names()) {
        if (name.meaning != meaning)
            continue;
        QString language = QString::fromUtf8(name.language);
        if (language == QLatin1String("all"))
            language = QStringLiteral("en");
        if (!languages.contains(language)) {
            languages << language;
            written.emplace_back();
        }
        for (const char *text : name.written)
            written[static_cast<std::size_t>(languages.indexOf(language))]
                << QString::fromUtf8(text)
                       + (name.unitImplied ? QString() : QString::fromUtf8(NeedsUnitMark));
    }
    QStringList groups;
    for (qsizetype i = 0; i < languages.size(); ++i)
        groups << (languages[i] == QLatin1String("en") ? QString()
                                                       : QStringLiteral("(%1) ").arg(languages[i]))
                      + written[static_cast<std::size_t>(i)].join(QStringLiteral(", "));
    return groups.join(QStringLiteral("; "));
}

// For each unit calc::unitsOf gives, lists its spellings other than its own name, then each word
// spelling of the table whose unit calc::unitOf resolves to that same unit object. The output has
// the form "name (spelling, spelling)".
QString unitsWritten(Input quantity)
{
    QStringList units;
    for (const calc::SpelledUnit &spelled : calc::unitsOf(quantity)) {
        QStringList also;
        for (const char *spelling : spelled.spellings) {
            if (QString::fromUtf8(spelling) != QString::fromUtf8(spelled.unit.name))
                also << QString::fromUtf8(spelling);
        }
        for (const UnitWords &words : unitWords()) {
            if (calc::unitOf(quantity, QString::fromUtf8(words.unit)) == &spelled.unit)
                also << QString::fromUtf8(words.written);
        }
        units << QString::fromUtf8(spelled.unit.name)
                     + (also.isEmpty() ? QString()
                                       : QStringLiteral(" (") + also.join(QStringLiteral(", "))
                                             + QLatin1Char(')'));
    }
    return units.join(QStringLiteral("; "));
}

// Ten rows in a fixed order. Total hardness and P-alkalinity rows get only names, so
// vocabularyText prints no "in" or "no unit" line for them. A quantity without a calculation unit
// shows "refused" as its unit when none is written, and pH shows a note of its own.
std::vector<ReferenceRow> reference()
{
    std::vector<ReferenceRow> rows;
    const std::array<ColumnMeaning, 10> meanings
        = {TemperatureInput,   PhInput,       TdsInput,     HardnessInput,       AlkalinityInput,
           ConductivityColumn, ChlorideInput, SulfateInput, TotalHardnessColumn, PAlkalinityColumn};
    for (const ColumnMeaning &meaning : meanings) {
        ReferenceRow row;
        row.quantity
            = meaning.kind == ColumnKind::TotalHardness ? QStringLiteral("total hardness (refused)")
              : meaning.kind == ColumnKind::PAlkalinity ? QStringLiteral("P-alkalinity (refused)")
                                                        : inputName(meaning.quantity);
        row.names = namesOf(meaning);
        if (meaning.kind == ColumnKind::Input || meaning.kind == ColumnKind::Conductivity) {
            const QString own = calc::calculationUnit(meaning.quantity);
            row.withoutUnit = meaning.quantity == Input::pH ? QStringLiteral("(pH has no unit)")
                              : own.isEmpty()               ? QStringLiteral("refused")
                                                            : own;
            row.units = unitsWritten(meaning.quantity);
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows with a quantity set are labelled "beside pH only"; the caption's row is told from the
// labs' row by its first word "=". Three fixed lines then describe the bases, the reference
// temperatures and the (M) or (P) words.
QStringList qualifierLines()
{
    QStringList lines;
    for (const Qualifier &qualifier : qualifiers()) {
        QStringList written;
        for (const char *text : qualifier.written)
            written << QString::fromUtf8(text);
        lines << (qualifier.only
                      ? QStringLiteral("beside pH only, %1: ")
                            .arg(QLatin1String(qualifier.written.front()) == QLatin1String("=")
                                     ? QStringLiteral("as the window's caption has them")
                                     : QStringLiteral("as labs write them"))
                  : QString::fromUtf8(qualifier.language).contains(u' ')
                      ? QString::fromUtf8(qualifier.language) + QStringLiteral(": ")
                      : QStringLiteral("(%1) ").arg(QString::fromUtf8(qualifier.language)))
                     + written.join(QStringLiteral(", "));
    }
    QStringList bases;
    for (const Basis &basis : Bases)
        bases << QString::fromUtf8(basis.written);
    lines << QStringLiteral("what a unit is given as: ") + bases.join(QStringLiteral(", "));
    lines << QStringLiteral("a reference temperature: @ 25 °C, at 20 °C, 25°C");
    lines << QStringLiteral("after an alkalinity: (M), or (P) for the P-alkalinity");
    return lines;
}

// `text` in lines of at most 79 characters, the first after `first`, the
// others indented by `indent` blanks.
QString wrapped(const QString &first, const QString &text, int indent)
{
    QString out = first;
    qsizetype column = first.size();
    const QStringList words = text.split(u' ');
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0 && column + 1 + words[i].size() > 79) {
            out += QLatin1Char('\n') + QString(indent, u' ');
            column = indent;
        } else if (i > 0) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += words[i];
        column += words[i].size();
    }
    return out + QLatin1Char('\n');
}

} // namespace

// The indent of 18 matches the width of the "    names:        " label: 4 spaces, 6 letters and 8
// spaces. A row without units gets no "in" or "no unit" line.
QString vocabularyText()
{
    QString text;
    for (const ReferenceRow &row : reference()) {
        text += QStringLiteral("  ") + row.quantity + QLatin1Char('\n');
        text += wrapped(QStringLiteral("    names:        "), row.names, 18);
        if (!row.units.isEmpty()) {
            text += wrapped(QStringLiteral("    in:           "), row.units, 18);
            text += wrapped(QStringLiteral("    no unit:      "), row.withoutUnit, 18);
        }
    }
    text += QStringLiteral(
        "  (* only with a unit in the heading)\n  Words that may stand beside a name:\n");
    for (const QString &line : qualifierLines())
        text += wrapped(QStringLiteral("    "), line, 6);
    return text;
}

// The asterisks are escaped so that Markdown does not read them as emphasis; the qualifier lines
// become list items.
QString vocabularyMarkdown()
{
    QString text
        = QStringLiteral("| Quantity | Names (* only with a unit) | Units | Without a unit |\n"
                         "|---|---|---|---|\n");
    for (const ReferenceRow &row : reference())
        text += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                    .arg(row.quantity, QString(row.names).replace(u'*', QStringLiteral("\\*")),
                         row.units, row.withoutUnit);
    text += QStringLiteral("\nWords that may stand beside a name:\n\n");
    for (const QString &line : qualifierLines())
        text += QStringLiteral("- ") + line + QLatin1Char('\n');
    return text;
}

} // namespace batch
