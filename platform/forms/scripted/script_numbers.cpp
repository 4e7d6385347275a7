// Numbers between script form and the user's form: only the decimal separator changes.
#include "platform/forms/scripted/script_numbers.h"

#include <cctype>
#include <locale>

namespace forms::script {
namespace {

// True when text is a plain decimal with `point` as its one optional separator.
bool IsPlainNumber(const std::string& text, char point) {
  std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  bool digits = false, separator = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if (c == point && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::string Exchanged(const std::string& text, char from, char to) {
  if (from == to || !IsPlainNumber(text, from)) return text;
  std::string out = text;
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

}  // namespace

char UserDecimalPoint() {
  static const char point = [] {
    try {
      return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
      return '.';
    }
  }();
  return point;
}

std::string NumberForScript(const std::string& text, char userPoint) {
  return Exchanged(text, userPoint, '.');
}

std::string NumberForDialog(const std::string& text, char userPoint) {
  return Exchanged(text, '.', userPoint);
}

}  // namespace forms::script
