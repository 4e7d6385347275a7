// The answers script as instructions: parsing a script text (errors name the line) and writing one
// instruction back as a script line, which is how the transcript is made. The format is described
// in docs/answers-script.md.
#pragma once

#include <string>
#include <vector>

namespace forms::script {

enum class Op { Dialog, Click, Select, Type, Enter, Escape, Answer };
enum class Answer { Ok, Yes, No };

struct Instruction {
  Op op = Op::Enter;
  int line = 0;      // 1-based line of the script it came from (0: made by the back end)
  std::string name;  // the form (dialog) or the control (click, select, type)
  std::string text;  // select by text, type
  int index = -1;    // select #N; -1 when selecting by text
  Answer answer = Answer::Ok;
};

// True for the instructions that act on the form being shown.
bool IsAction(Op op);

// Throws std::runtime_error "SOURCE:LINE: what is wrong" for a malformed line.
std::vector<Instruction> Parse(const std::string& text, const std::string& sourceName);

// The instruction as one script line (the line number is not written).
std::string Format(const Instruction& instruction);

// A string in the script's double quotes, with \" and \\ escaped.
std::string Quote(const std::string& text);

const char* AnswerWord(Answer answer);

// A text on one line for a comment: line breaks as "\n", carriage returns dropped.
std::string OneLine(const std::string& text);
// The comment that stands for a message box: "# message [TITLE] TEXT".
std::string MessageComment(const std::string& title, const std::string& text);

}  // namespace forms::script
