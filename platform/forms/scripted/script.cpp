// Reading and writing lines of the answers script (see script.h).
#include "platform/forms/scripted/script.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace forms::script {
namespace {

// Blanks as the tokenizer sees them; the test for a blank line must use the same, or a line of
// only, say, a vertical tab reaches the tokenizer with nothing in it.
bool IsBlank(char c) {
  // isspace is undefined for negative values, which a plain char can hold for bytes above 127, as
  // in UTF-8 text; hence the cast.
  return std::isspace(static_cast<unsigned char>(c));
}

// For a String, text holds the content without quotes and escapes; for an Index it keeps the raw
// word with its #, and index holds the number.
struct Token {
  enum Kind { Word, String, Index } kind = Word;
  std::string text;
  int index = 0;
};

// Keeps references to the line and its location, so both must outlive the parser; in ParseLine
// they are the caller's arguments.
class LineParser {
 public:
  LineParser(const std::string& line, const std::string& where) : line_(line), where_(where) {}

  [[noreturn]] void Fail(const std::string& message) const {
    throw std::runtime_error(where_ + ": " + message);
  }

  // Splits the line at blanks and at opening quotes, so a word ends where a string begins: type
  // Box"5" gives the same three tokens as type Box "5". A # after the first token starts an entry
  // number, not a comment.
  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    size_t i = 0;
    while (true) {
      while (i < line_.size() && IsBlank(line_[i])) ++i;
      if (i >= line_.size()) break;
      if (line_[i] == '"') {
        tokens.push_back(ReadString(i));
      } else {
        size_t start = i;
        while (i < line_.size() && !IsBlank(line_[i]) && line_[i] != '"') ++i;
        std::string word = line_.substr(start, i - start);
        Token token;
        // The word has at least one character here, because the position is neither blank, a quote
        // nor the end of the line.
        if (word[0] == '#') {
          token.kind = Token::Index;
          token.index = ReadIndex(word);
        }
        token.text = word;
        tokens.push_back(token);
      }
    }
    return tokens;
  }

 private:
  // Takes the position by reference and leaves it just past the closing quote, where Tokens goes
  // on.
  Token ReadString(size_t& i) {
    Token token;
    token.kind = Token::String;
    ++i;  // the opening quote
    while (true) {
      if (i >= line_.size()) Fail("string without its closing \"");
      char c = line_[i++];
      if (c == '"') break;
      if (c == '\\') {
        // A backslash as the last character of the line has nothing to escape, so the string
        // counts as unclosed.
        if (i >= line_.size()) Fail("string without its closing \"");
        char e = line_[i++];
        if (e != '"' && e != '\\') Fail(std::string("unknown escape \\") + e + " in a string");
        c = e;
      }
      token.text += c;
    }
    return token;
  }

  int ReadIndex(const std::string& word) const {
    // The size includes the #, so at least one and at most eight digits pass; the largest value,
    // 99999999, fits a 32-bit int and the sum below cannot overflow. For #12 the value goes 1,
    // then 1 * 10 + 2 = 12.
    if (word.size() < 2 || word.size() > 9) Fail("bad entry number " + word + " (expected #N)");
    int value = 0;
    for (size_t k = 1; k < word.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(word[k])))
        Fail("bad entry number " + word + " (expected #N)");
      value = value * 10 + (word[k] - '0');
    }
    return value;
  }

  const std::string& line_;
  const std::string& where_;
};

// A name is made of letters, digits and underscores and does not start with a digit: Box_1 passes,
// 1Box does not.
bool IsName(const std::string& word) {
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

struct Keyword {
  const char* word;
  Op op;
  const char* usage;
};

// The usage text completes the "expected ..." message when the operands do not fit the keyword.
const Keyword kKeywords[] = {
    {"dialog", Op::Dialog, "dialog FORM"},
    {"click", Op::Click, "click CONTROL"},
    {"select", Op::Select, "select CONTROL \"text\" or select CONTROL #N"},
    {"type", Op::Type, "type CONTROL \"text\""},
    {"enter", Op::Enter, "enter"},
    {"escape", Op::Escape, "escape"},
    {"answer", Op::Answer, "answer ok|yes|no"},
};

// Needs a line with at least one token, since tokens[0] is read unchecked; Parse keeps that rule
// by skipping blank lines with the same IsBlank the tokenizer uses.
Instruction ParseLine(const std::string& line, int number, const std::string& where) {
  LineParser parser(line, where);
  std::vector<Token> tokens = parser.Tokens();
  const Keyword* keyword = nullptr;
  for (const Keyword& k : kKeywords)
    if (tokens[0].kind == Token::Word && tokens[0].text == k.word) keyword = &k;
  if (keyword == nullptr) parser.Fail("unknown instruction " + tokens[0].text);
  // Fail throws, so the code after a usage() call runs only when the tokens have the right number
  // and kinds.
  auto usage = [&]() { parser.Fail(std::string("expected ") + keyword->usage); };

  Instruction in;
  in.op = keyword->op;
  in.line = number;
  switch (in.op) {
    case Op::Enter:
    case Op::Escape:
      if (tokens.size() != 1) usage();
      break;
    case Op::Dialog:
    case Op::Click:
      if (tokens.size() != 2 || tokens[1].kind != Token::Word || !IsName(tokens[1].text)) usage();
      in.name = tokens[1].text;
      break;
    case Op::Type:
      if (tokens.size() != 3 || tokens[1].kind != Token::Word || !IsName(tokens[1].text) ||
          tokens[2].kind != Token::String)
        usage();
      in.name = tokens[1].text;
      in.text = tokens[2].text;
      break;
    case Op::Select:
      if (tokens.size() != 3 || tokens[1].kind != Token::Word || !IsName(tokens[1].text) ||
          tokens[2].kind == Token::Word)
        usage();
      in.name = tokens[1].text;
      // Exactly one of the two is set: #N leaves text empty, and a quoted text leaves index at -1,
      // which is how Format and ApplyAction tell the forms apart.
      if (tokens[2].kind == Token::Index)
        in.index = tokens[2].index;
      else
        in.text = tokens[2].text;
      break;
    case Op::Answer:
      if (tokens.size() != 2 || tokens[1].kind != Token::Word) usage();
      if (tokens[1].text == "ok")
        in.answer = Answer::Ok;
      else if (tokens[1].text == "yes")
        in.answer = Answer::Yes;
      else if (tokens[1].text == "no")
        in.answer = Answer::No;
      else
        usage();
      break;
  }
  return in;
}

}  // namespace

bool IsAction(Op op) {
  return op == Op::Click || op == Op::Select || op == Op::Type || op == Op::Enter ||
         op == Op::Escape;
}

std::vector<Instruction> Parse(const std::string& text, const std::string& sourceName) {
  std::vector<Instruction> result;
  int number = 0;
  size_t pos = 0;
  // Runs once more when the text ends in a line break: for "enter\n" (6 characters) pos goes from
  // 0 to 6, an empty line is read and skipped, and pos 7 ends the loop. An empty text yields no
  // instructions the same way.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so that errors name the line as an
    // editor shows it.
    ++number;
    // Lines are split at \n, so text with Windows line ends leaves a \r here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
    if (first == line.end() || *first == '#') continue;
    result.push_back(ParseLine(line, number, sourceName + ":" + std::to_string(number)));
  }
  return result;
}

// The inverse of ReadString: a"b becomes "a\"b", and a single backslash is doubled.
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

const char* AnswerWord(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return "ok";
    case Answer::Yes:
      return "yes";
    case Answer::No:
      return "no";
  }
  return "ok";
}

// Writes what ParseLine reads, so a transcript can be parsed again as a script. An index of 0 or
// more wins over the text.
std::string Format(const Instruction& in) {
  switch (in.op) {
    case Op::Dialog:
      return "dialog " + in.name;
    case Op::Click:
      return "click " + in.name;
    case Op::Select:
      return "select " + in.name + " " +
             (in.index >= 0 ? "#" + std::to_string(in.index) : Quote(in.text));
    case Op::Type:
      return "type " + in.name + " " + Quote(in.text);
    case Op::Enter:
      return "enter";
    case Op::Escape:
      return "escape";
    case Op::Answer:
      return std::string("answer ") + AnswerWord(in.answer);
  }
  return "";
}

// Meant for comments, not for strings that are read back: a line break turns into a backslash and
// an n, which ReadString would refuse as an unknown escape.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else if (c != '\r')
      line += c;
  }
  return line;
}

std::string MessageComment(const std::string& title, const std::string& text) {
  return "# message [" + OneLine(title) + "] " + OneLine(text);
}

}  // namespace forms::script
