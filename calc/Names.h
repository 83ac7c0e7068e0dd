#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Names as a user writes them on a command line or in a list: compared
// without regard to case, with a hyphen or underscore read as a blank.
namespace calc {

// The middle dot of a hydrate's formula, U+00B7, in UTF-8.
inline constexpr std::string_view MiddleDot = "\xC2\xB7";

// A name as it is compared: lower case, blanks, hyphens and underscores as
// single blanks, none at either end, and a middle dot as a point, so that
// Al2(SO4)3·14H2O reads as Al2(SO4)3.14H2O.
inline std::string comparableName(std::string_view name)
{
    std::string text;
    bool blank = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == ' ' || c == '\t' || c == '-' || c == '_') {
            blank = !text.empty();
            continue;
        }
        if (name.substr(i).starts_with(MiddleDot)) {
            c = '.';
            i += MiddleDot.size() - 1;
        }
        if (blank)
            text += ' ';
        blank = false;
        text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

// Whether a name, as comparableName() writes it, is among `names`.
template <typename Names>
bool amongNames(const std::string &name, const Names &names)
{
    return std::any_of(names.begin(), names.end(), [&name](std::string_view candidate) {
        return !candidate.empty() && comparableName(candidate) == name;
    });
}

} // namespace calc
