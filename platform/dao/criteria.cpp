// The parser of FindFirst criteria. Accepted: a field name (letters, digits and "_", or any name
// in brackets), "=", a decimal number in the C locale's form, and further such terms joined by
// the word "And" in any case. Everything else is refused with the text that was given.
#include "platform/dao/criteria.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/dao/dao.h"

namespace dao {
namespace {

// Reads criterion text from left to right into pairs of field and number. Parse takes a name, an
// equals sign and a number, and Word then decides whether another term follows; ParseCriteria
// turns a refusal into an Error. The methods share pos_, the next unread character. Word puts it
// back when it finds no joining word, while a failure in the other steps ends the whole parse.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Parse(std::vector<Criterion>& out) {
    do {
      Criterion c;
      if (!Name(c.field) || !Expect('=') || !Number(c.value)) return false;
      out.push_back(std::move(c));
    } while (Word("and"));
    // Word has restored the position, so blanks at the end are skipped here. Anything else left
    // over refuses the text, such as the "And" of "D = 8 And".
    SkipBlanks();
    return pos_ == text_.size();
  }

 private:
  static bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  bool Name(std::string& out) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '[') {
      const std::size_t close = text_.find(']', pos_ + 1);
      // Refuses a bracket that is never closed and the empty name "[]". Between brackets the name
      // is taken as it stands, blanks included.
      if (close == std::string_view::npos || close == pos_ + 1) return false;
      out = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      return true;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    // A bare name may contain digits but not start with one: "D2" passes, "2D" needs brackets.
    if (pos_ == start || (text_[start] >= '0' && text_[start] <= '9')) return false;
    out = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  bool Expect(char c) {
    SkipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  bool Number(double& out) {
    SkipBlanks();
    std::size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and a lone
    // sign do not.
    if (pos_ == digits || (pos_ == digits + 1 && text_[digits] == '.')) return false;
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t e = pos_ + 1;
      if (e < text_.size() && (text_[e] == '-' || text_[e] == '+')) ++e;
      const std::size_t expDigits = e;
      while (e < text_.size() && text_[e] >= '0' && text_[e] <= '9') ++e;
      if (e == expDigits) return false;
      pos_ = e;
    }
    // std::from_chars accepts a leading minus but no plus, so the plus is stepped over.
    if (text_[start] == '+') ++start;
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, out);
    // Refuses a number out of double's range, such as 1e999, and one that was not converted up to
    // its last character.
    return ec == std::errc() && end == text_.data() + pos_ && std::isfinite(out);
  }

  // The joining word, which must stand on its own (blanks on both sides).
  bool Word(std::string_view word) {
    const std::size_t save = pos_;
    if (pos_ >= text_.size() || (text_[pos_] != ' ' && text_[pos_] != '\t')) return false;
    SkipBlanks();
    // The extra character is the one after the word, so reading it below stays inside the text.
    if (text_.size() - pos_ < word.size() + 1) return pos_ = save, false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = text_[pos_ + i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != word[i]) return pos_ = save, false;
    }
    const char after = text_[pos_ + word.size()];
    // A bracket may follow directly, as in "And[L] = 30", but a letter may not: "Android" is not
    // taken as the joining word.
    if (after != ' ' && after != '\t' && after != '[') return pos_ = save, false;
    pos_ += word.size();
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Criterion> ParseCriteria(std::string_view text, const std::string& file,
                                     const std::string& table) {
  std::vector<Criterion> out;
  if (!Parser(text).Parse(out))
    throw Error("the criterion \"" + std::string(text) +
                    "\" is not of the form Field = number [And Field = number ...]",
                file, table);
  return out;
}

}  // namespace dao
