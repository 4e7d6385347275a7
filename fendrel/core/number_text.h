// Numbers as the plug-in writes them: in attribute texts (the same in every locale) and in the
// dialogs' lists and boxes (the user's locale), and read back from the boxes.
#pragma once

#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace fendrel {

// Shortest decimal form with at most 15 significant digits, "." as separator, a leading blank for
// values of 0 and above, a minus sign otherwise, no 0 before the point: 27 -> " 27", 0.5 -> " .5",
// -0.25 -> "-.25".
std::string NumberText(double value);

// The user's locale (from the environment); the classic locale when the environment names none
// that exists.
const std::locale& UserLocale();

// Shortest form with at most 15 significant digits, the locale's decimal separator, no grouping
// and no leading blank: 1.5 -> "1,5" in a comma locale.
std::string ListText(double value, const std::locale& loc = UserLocale());

// A text in the locale's number format (blanks around it allowed) as a number; nothing when the
// text is not wholly one finite number.
std::optional<double> ParseNumber(std::string_view text, const std::locale& loc = UserLocale());

}  // namespace fendrel
