// The mould command's answers as the host writes and changes them: the plate steps of each mould
// type in the order their dialogs come, numbers as the dialogs read them, and a recorded transcript
// with some answers changed (type, size, position, gaps, a plate's thickness) while every other
// answer — the texts of each plate, the answers to message boxes — stays as recorded. Also which
// lines of such answers pick a catalogue entry, so that an entry the catalogue no longer (or never)
// offered is reported as the choice it stands for rather than as a list of a dialog.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace forms {
struct ScriptFailure;
}

namespace korvex::runs {

// The plate steps of mould type 1, 2 or 3, in the order their dialogs come.
const std::vector<int>& PlateSteps(int type);

// A number given on the command line ("." as separator); false for anything else (also inf, nan).
bool ParseNumber(const std::string& text, double& value);
// "A,B" as two numbers.
bool ParsePair(const std::string& text, double& a, double& b);
// A number as answers scripts and transcripts write it: shortest form, "." in every locale (the
// scripted back end shows it to the dialogs in the user's own spelling).
std::string ScriptNumber(double value);

struct MouldChanges {
  std::optional<int> type;
  std::optional<std::string> size;                // the size code, as the size list shows it
  std::optional<std::pair<double, double>> at;    // X, Y in millimetres
  std::optional<std::pair<double, double>> gaps;  // B4, B5 in millimetres
  std::map<int, double> thickness;                // plate step -> millimetres
};

// An answer that picks a catalogue entry by its text: the mould size, or a plate's thickness.
struct MouldChoice {
  int step = 0;       // 0 for the size, else the plate step whose thickness it is
  std::string value;  // as the answer writes it ("296_346", "36")
  bool operator==(const MouldChoice&) const = default;
};

// The answers of a mould command as a script, with the lines (1-based) of its choices — those
// changed and those kept as recorded.
struct MouldAnswers {
  std::string script;
  std::map<int, MouldChoice> choiceOfLine;

  // Appends a line to the script; its number.
  int Add(const std::string& line);
  // Appends a line that makes `choice`.
  void Add(const std::string& line, MouldChoice choice) {
    choiceOfLine[Add(line)] = std::move(choice);
  }
};

// The recorded transcript of a mould command with the changes made. Throws std::runtime_error
// when the transcript is not of a mould command (no type chosen, no size dialog) or a thickness
// names a step the mould type does not have.
MouldAnswers EditMouldTranscript(const std::string& transcript, const MouldChanges& changes);

// What the answers asked for that the dialogs could not follow, in the user's words ("the
// catalogue has no mould size ..."); "" when the failure is on no line of a choice.
std::string ExplainMouldFailure(const MouldAnswers& answers, const forms::ScriptFailure& failure);

// What a mould command's transcript chose, for a label ("296_346, type 1"); "" when it is not a
// mould command's.
std::string DescribeMouldRun(const std::string& transcript);

}  // namespace korvex::runs
