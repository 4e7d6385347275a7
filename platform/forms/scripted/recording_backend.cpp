// Recording a run answered on screen, and opening its dialogs on an earlier run's choices (see
// recording_backend.h).
#include "platform/forms/scripted/recording_backend.h"

#include <algorithm>
#include <utility>

#include "platform/forms/model/form.h"
#include "platform/forms/scripted/script_actions.h"
#include "platform/forms/scripted/script_numbers.h"

namespace forms {
namespace {

using script::Instruction;
using script::Op;

}  // namespace

RecordingBackend::RecordingBackend(std::shared_ptr<Backend> inner, const std::string& earlier)
    : inner_(std::move(inner)) {
  // The observer captures this, so it must not outlive the object; the destructor puts the
  // previous one back.
  previous_ = SetUserActionObserver([this](const UserAction& action) { Observe(action); });
  if (earlier.empty()) return;
  std::vector<Instruction>* display = nullptr;
  for (Instruction& in : script::Parse(earlier, "the earlier run")) {
    if (in.op == Op::Dialog)
      display = &earlier_[in.name].emplace_back();
    else if (display != nullptr && script::IsAction(in.op))
      display->push_back(std::move(in));
  }
}

RecordingBackend::~RecordingBackend() {
  SetUserActionObserver(std::move(previous_));
}

void RecordingBackend::Seed(Form& form) {
  // Counted from 0 and raised on each display, even without an earlier run, so the second display
  // of a form looks up index 1.
  const std::size_t k = shown_[form.Name()]++;
  const auto found = earlier_.find(form.Name());
  if (found == earlier_.end() || k >= found->second.size()) return;
  // A copy, so that taking out the closing action leaves earlier_ as it was parsed.
  std::vector<Instruction> actions = found->second[k];
  // The action that closed the dialog is the user's to take again.
  const auto closing = std::find_if(actions.rbegin(), actions.rend(), [](const Instruction& in) {
    return in.op == Op::Click || in.op == Op::Enter || in.op == Op::Escape;
  });
  // A reverse iterator's base() lies one past its element, hence the prev. With type, select,
  // click, the search stops at click (index 2), base() is the end (3), and index 2 is erased.
  if (closing != actions.rend()) actions.erase(std::prev(closing.base()));
  // ApplyAction reports each action to the observer as well as to the callback; with the flag set
  // Observe ignores the report, so the transcript gets one line, not two.
  seeding_ = true;
  for (const Instruction& in : actions) {
    try {
      ApplyAction(form, in, "the earlier run",
                  [this](const std::string& line) { transcript_.push_back(line); });
    } catch (const ScriptError& e) {
      // One failed action does not stop the rest. The transcript line starts with #, so Parse
      // skips it when this transcript serves as the earlier run.
      notApplied_.push_back(e.what());
      transcript_.push_back("# not applied: " + script::OneLine(e.what()));
    }
  }
  seeding_ = false;
}

void RecordingBackend::RunModal(Form& form) {
  // Around the scripted back end the script's own answers follow the choices made here.
  if (!inner_->KeepsTranscript()) transcript_.push_back("dialog " + form.Name());
  Seed(form);
  inner_->RunModal(form);
}

void RecordingBackend::Observe(const UserAction& action) {
  if (seeding_ || inner_->KeepsTranscript()) return;
  Instruction in;
  switch (action.kind) {
    case UserAction::Kind::Click:
      in.op = Op::Click;
      break;
    case UserAction::Kind::Select:
      in.op = Op::Select;
      break;
    case UserAction::Kind::Type:
      in.op = Op::Type;
      // A person types in their own locale; the transcript keeps numbers in one spelling.
      in.text = script::NumberForScript(action.text);
      break;
    case UserAction::Kind::Enter:
      transcript_.push_back("enter");
      return;
    case UserAction::Kind::Escape:
      transcript_.push_back("escape");
      return;
  }
  // Enter and Escape have returned by now; the kinds left need a control to name.
  if (action.control == nullptr) return;
  in.name = action.control->Name();
  if (in.op == Op::Select) {
    // SelectAsRecorded reads the entry at this index, so it has to be in range first.
    if (action.index < 0 || action.index >= action.control->ListCount()) return;
    in = SelectAsRecorded(*action.control, action.index, in);
  }
  transcript_.push_back(script::Format(in));
}

int RecordingBackend::ShowMessageBox(const MessageBoxRequest& request) {
  const int result = inner_->ShowMessageBox(request);
  if (!inner_->KeepsTranscript()) {
    transcript_.push_back(script::MessageComment(request.title, request.text));
    const bool yesNo = request.buttons == MessageButtons::YesNo;
    // For a yes/no box, a result other than kResultYes is written as no.
    transcript_.push_back(!yesNo ? "answer ok" : result == kResultYes ? "answer yes" : "answer no");
  }
  return result;
}

void RecordingBackend::Beep() {
  if (!inner_->KeepsTranscript()) transcript_.push_back("# beep");
  inner_->Beep();
}

std::string RecordingBackend::TranscriptText() const {
  if (inner_->KeepsTranscript()) return inner_->TranscriptText();
  std::string text;
  for (const std::string& line : transcript_) text += line + "\n";
  return text;
}

}  // namespace forms
