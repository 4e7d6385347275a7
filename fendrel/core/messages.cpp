// Reading "Messages.txt": comment lines, the leading number of a data line, and its text.
#include "fendrel/core/messages.h"

#include "cad/text_encoding.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

namespace fendrel {
namespace {

// The decimal number a text begins with, read as far as it goes (blanks before it are allowed);
// 0 when it does not begin with one.
double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string digits;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
  bool any = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    digits += text[i++];
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    digits += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      digits += text[i++];
      any = true;
    }
  }
  if (!any) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool expDigits = false;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exponent += text[j++];
      expDigits = true;
    }
    if (expDigits) digits += exponent;
  }
  if (!digits.empty() && digits.front() == '+') digits.erase(digits.begin());
  double value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  // Too large to hold: certainly outside the table (a tiny value reads as 0).
  if (ec == std::errc::result_out_of_range) {
    const std::size_t e = digits.find('e');
    const bool tiny = e != std::string::npos && digits.find('-', e) != std::string::npos;
    if (!tiny) return digits.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

}  // namespace

void ReadMessageFile(const std::filesystem::path& file,
                     std::array<std::string, kMessageCount>& table) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MessageFileError("cannot read the message file " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw MessageFileError("cannot read the message file " + file.string());
  // Saved as UTF-8 or in a Western single-byte code page: the texts go on as UTF-8 either way.
  std::istringstream text(cad::Utf8FromSingleByte(bytes.str()));
  std::string line;
  int lineNumber = 0;
  while (std::getline(text, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\'') != std::string::npos) continue;
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    if (comma + 1 >= 1000) continue;
    const double number = std::nearbyint(LeadingNumber(std::string_view(line).substr(0, comma)));
    if (!(number >= 0 && number <= kMessageCount - 1))
      throw MessageFileError("message file " + file.string() + ", line " +
                             std::to_string(lineNumber) + ": the number is outside 0 to " +
                             std::to_string(kMessageCount - 1));
    table[static_cast<std::size_t>(number)] = line.substr(comma + 1);
  }
}

void Readmess(CommandState& s) {
  ReadMessageFile(s.PluginFolder / "Messages.txt", s.Messages);
}

const std::string& Msg(const CommandState& s, int number) {
  static const std::string kEmpty;
  if (number < 0 || number >= kMessageCount) return kEmpty;
  return s.Messages[static_cast<std::size_t>(number)];
}

}  // namespace fendrel
