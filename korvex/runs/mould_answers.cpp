// Writing and changing the answers of the mould command (see mould_answers.h). A transcript is cut
// into its displays — a dialog line and what followed it up to the next dialog — and a change
// replaces the lines of one display before the action that closed it.
#include "korvex/runs/mould_answers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <stdexcept>

#include "platform/forms/scripted/script.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::runs {
namespace {

using forms::script::Instruction;
using forms::script::Op;

struct Display {
  std::string form;                // "" for what came before the first dialog
  std::vector<Instruction> lines;  // actions and message box answers, in order
};

std::vector<Display> Displays(const std::string& transcript) {
  std::vector<Display> displays(1);
  for (Instruction& in : forms::script::Parse(transcript, "the run's transcript")) {
    if (in.op == Op::Dialog)
      displays.push_back(Display{in.name, {}});
    else
      displays.back().lines.push_back(std::move(in));
  }
  return displays;
}

// The displays as a script; the size dialog's and each plate dialog's pick of List1 by its text is
// a choice (the plates are the displays after the size dialog's, in the order of `steps`).
MouldAnswers Script(const std::vector<Display>& displays, int size, const std::vector<int>& steps) {
  MouldAnswers answers;
  std::size_t plate = 0;
  for (int i = 0; i < static_cast<int>(displays.size()); ++i) {
    const Display& d = displays[i];
    if (!d.form.empty()) answers.Add("dialog " + d.form);
    int step = -1;
    if (i == size) step = 0;
    if (i > size && d.form == "FrmSpess" && plate < steps.size()) step = steps[plate++];
    for (const Instruction& in : d.lines) {
      if (step >= 0 && in.op == Op::Select && in.name == "List1" && in.index < 0)
        answers.Add(forms::script::Format(in), MouldChoice{step, in.text});
      else
        answers.Add(forms::script::Format(in));
    }
  }
  return answers;
}

Instruction Line(Op op, std::string control, std::string text = "") {
  Instruction in;
  in.op = op;
  in.name = std::move(control);
  in.text = std::move(text);
  return in;
}

bool Closes(const Instruction& in) {
  return in.op == Op::Click || in.op == Op::Enter || in.op == Op::Escape;
}

// Where new lines go: before the action that closed the dialog (its last click, Enter or Esc).
std::vector<Instruction>::iterator BeforeClose(Display& d) {
  auto last = std::find_if(d.lines.rbegin(), d.lines.rend(), Closes);
  return last == d.lines.rend() ? d.lines.end() : std::prev(last.base());
}

bool Is(const Instruction& in, Op op, const std::string& control) {
  return in.op == op && in.name == control;
}

// Replaces what the display did to `control` with `line`, put before its closing action (or
// first, for a list picked before anything else is done).
void SetAnswer(Display& d, Instruction line, bool first = false) {
  std::erase_if(d.lines, [&](const Instruction& in) { return Is(in, line.op, line.name); });
  d.lines.insert(first ? d.lines.begin() : BeforeClose(d), std::move(line));
}

int LastOf(const std::vector<Display>& displays, const std::string& form, int from = 0) {
  int found = -1;
  for (int i = from; i < static_cast<int>(displays.size()); ++i)
    if (displays[i].form == form) found = i;
  return found;
}

// The mould type the display chose (the picture clicked), or 0.
int ChosenType(const Display& d) {
  for (const Instruction& in : d.lines)
    for (int type = 1; type <= 3; ++type)
      if (Is(in, Op::Click, "Image" + std::to_string(type))) return type;
  return 0;
}

}  // namespace

const std::vector<int>& PlateSteps(int type) {
  static const std::vector<int> type1{10, 20, 30, 40, 50, 70, 60};
  static const std::vector<int> type23{10, 30, 40, 80, 70, 60};
  return type == 1 ? type1 : type23;
}

bool ParseNumber(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // "inf" and "nan" parse too, but no position, gap or thickness can be one.
  return first != last && ec == std::errc() && end == last && std::isfinite(value);
}

bool ParsePair(const std::string& text, double& a, double& b) {
  const std::size_t comma = text.find(',');
  return comma != std::string::npos && ParseNumber(text.substr(0, comma), a) &&
         ParseNumber(text.substr(comma + 1), b);
}

std::string ScriptNumber(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value == 0 ? 0.0 : value,
                                 std::chars_format::general, 15);
  (void)ec;
  return std::string(buffer, end);
}

MouldAnswers EditMouldTranscript(const std::string& transcript, const MouldChanges& changes) {
  std::vector<Display> displays = Displays(transcript);
  const int choice = LastOf(displays, "FrmChoice");
  const int oldType = choice < 0 ? 0 : ChosenType(displays[choice]);
  const int size = oldType == 0 ? -1 : LastOf(displays, "FrmMould", choice);
  if (size < 0)
    throw std::runtime_error("the run is not of the mould command (no type and size chosen)");
  const int type = changes.type.value_or(oldType);
  const std::vector<int>& steps = PlateSteps(type);
  for (const auto& [step, mm] : changes.thickness)
    if (std::find(steps.begin(), steps.end(), step) == steps.end())
      throw std::runtime_error("mould type " + std::to_string(type) + " has no plate step " +
                               std::to_string(step) + " (thickness " + ScriptNumber(mm) + ")");

  for (Instruction& in : displays[choice].lines)
    if (Is(in, Op::Click, "Image" + std::to_string(oldType)))
      in.name = "Image" + std::to_string(type);

  Display& sizes = displays[size];
  if (changes.size) SetAnswer(sizes, Line(Op::Select, "List1", *changes.size), true);
  if (changes.at || changes.gaps) {
    if (std::none_of(sizes.lines.begin(), sizes.lines.end(),
                     [](const Instruction& in) { return Is(in, Op::Click, "CmdOpt"); }))
      sizes.lines.insert(BeforeClose(sizes), Line(Op::Click, "CmdOpt"));
    auto box = [&](int n, double v) {
      SetAnswer(sizes, Line(Op::Type, "Text" + std::to_string(n), ScriptNumber(v)));
    };
    if (changes.at) box(1, changes.at->first), box(2, changes.at->second);
    if (changes.gaps) box(3, changes.gaps->first), box(4, changes.gaps->second);
  }

  // The plate dialogs follow the size dialog, one per step of the old type; each keeps its
  // answers under the new type where that has its step, and a step new to it takes the proposals.
  // The last plate's display also holds the answers to the components' message boxes: both types
  // end with the same step, so they stay last.
  std::vector<Display> plates;
  std::vector<Display> rest;
  for (int i = size + 1; i < static_cast<int>(displays.size()); ++i)
    (displays[i].form == "FrmSpess" ? plates : rest).push_back(std::move(displays[i]));
  displays.resize(size + 1);
  const std::vector<int>& oldSteps = PlateSteps(oldType);
  for (int step : steps) {
    auto old = std::find(oldSteps.begin(), oldSteps.end(), step);
    const std::size_t k = static_cast<std::size_t>(old - oldSteps.begin());
    Display plate = old != oldSteps.end() && k < plates.size()
                        ? plates[k]
                        : Display{"FrmSpess", {Line(Op::Click, "CmdOk")}};
    if (auto it = changes.thickness.find(step); it != changes.thickness.end())
      SetAnswer(plate, Line(Op::Select, "List1", ScriptNumber(it->second)));
    displays.push_back(std::move(plate));
  }
  for (Display& d : rest) displays.push_back(std::move(d));
  return Script(displays, size, steps);
}

int MouldAnswers::Add(const std::string& line) {
  script += line + "\n";
  return static_cast<int>(std::count(script.begin(), script.end(), '\n'));
}

std::string ExplainMouldFailure(const MouldAnswers& answers, const forms::ScriptFailure& failure) {
  const auto choice = answers.choiceOfLine.find(failure.line);
  if (choice == answers.choiceOfLine.end()) return "";
  std::string valid;
  for (const std::string& entry : failure.entries) valid += (valid.empty() ? "" : ", ") + entry;
  if (valid.empty()) valid = "none";
  const MouldChoice& c = choice->second;
  if (c.step == 0)
    return "the catalogue has no mould size \"" + c.value + "\"; its sizes: " + valid;
  std::string size;
  for (const auto& [line, other] : answers.choiceOfLine)
    if (other.step == 0) size = " of size " + other.value;
  return "plate step " + std::to_string(c.step) + size + " offers no thickness of " + c.value +
         " mm; it offers: " + valid;
}

std::string DescribeMouldRun(const std::string& transcript) {
  std::vector<Display> displays;
  try {
    displays = Displays(transcript);
  } catch (const std::exception&) {
    return "";
  }
  const int choice = LastOf(displays, "FrmChoice");
  const int type = choice < 0 ? 0 : ChosenType(displays[choice]);
  const int size = type == 0 ? -1 : LastOf(displays, "FrmMould", choice);
  if (size < 0) return "";
  std::string code;
  for (const Instruction& in : displays[size].lines)
    if (Is(in, Op::Select, "List1")) code = in.index < 0 ? in.text : "#" + std::to_string(in.index);
  return (code.empty() ? "" : code + ", ") + "type " + std::to_string(type);
}

}  // namespace korvex::runs
