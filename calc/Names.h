#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// Names as a user writes them on a command line or in a list: compared
// without regard to case, with a hyphen or underscore read as a blank.
namespace calc {

// A name as it is compared: lower case, blanks, hyphens and underscores as
// single blanks, none at either end.
inline std::string comparableName(std::string_view name)
{
    std::string text;
    bool blank = false;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '-' || c == '_') {
            blank = !text.empty();
            continue;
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
