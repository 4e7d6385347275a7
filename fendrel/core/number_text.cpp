// NumberText, ListText and ParseNumber. std::to_chars / from_chars do the digits without any
// locale; the locale only supplies the decimal separator.
#include "fendrel/core/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace fendrel {
namespace {

// Turns doubles into text and back with digit routines that ignore the locale. Attribute texts
// keep the point, dialog texts swap in the locale's separator, and ParseNumber undoes that swap
// before reading. Fifteen digits hide binary residue, so 0.1 + 0.2 gives 0.3, and from 1e15 up the
// text has an exponent.
std::string Shortest(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  (void)ec;
  return std::string(buffer, end);
}

char DecimalPoint(const std::locale& loc) {
  return std::use_facet<std::numpunct<char>>(loc).decimal_point();
}

}  // namespace

std::string NumberText(double value) {
  std::string text = Shortest(value);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(text.begin());
  // With the sign already off, one test serves both signs: -0.25 becomes 0.25, then .25, then
  // -.25. A lone 0 keeps its digit.
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(text.begin());
  return (negative ? "-" : " ") + text;
}

const std::locale& UserLocale() {
  // Initialised on the first call and kept, so a later change of the environment has no effect.
  static const std::locale loc = [] {
    try {
      return std::locale("");
    } catch (const std::exception&) {
      return std::locale::classic();
    }
  }();
  return loc;
}

std::string ListText(double value, const std::locale& loc) {
  std::string text = Shortest(value);
  const char point = DecimalPoint(loc);
  for (char& c : text)
    if (c == '.') c = point;
  return text;
}

std::optional<double> ParseNumber(std::string_view text, const std::locale& loc) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::string digits(text);
  // from_chars accepts a minus sign but no leading plus.
  if (!digits.empty() && digits.front() == '+') digits.erase(digits.begin());
  if (digits.empty()) return std::nullopt;
  const char point = DecimalPoint(loc);
  // Only the locale's separator counts: in a comma locale "1.5" is not a number here.
  for (char& c : digits) {
    if (c == point) {
      c = '.';
    } else if (c == '.' || !(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == 'e' ||
                             c == 'E' || c == '+')) {
      return std::nullopt;
    }
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The character filter lets 1-2 through, but from_chars stops after the 1, so the end test
  // rejects it; 1e999 fails through ec.
  if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace fendrel
