// The scripted back end: modal displays driven by the answers script, default actions where the
// script has nothing more, and the transcript of everything that happened (itself a script).
#include "platform/forms/scripted/scripted_backend.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/forms/model/form.h"
#include "platform/forms/model/user_actions.h"
#include "platform/forms/scripted/script.h"
#include "platform/forms/scripted/script_actions.h"
#include "platform/forms/scripted/script_numbers.h"

namespace forms {

using script::Instruction;
using script::Op;

// State shared by every dialog and message box of one run. `next` only moves forward, and a dialog
// opened from another's event continues at the same cursor, so the script must list its answers in
// the order the displays appear.
struct ScriptedBackend::Impl {
  std::string source;
  std::vector<Instruction> script;
  size_t next = 0;
  std::vector<std::string> transcript;
  std::optional<ScriptFailure> failure;

  // Null once the script is used up. The pointer stays valid during nested dialogs because
  // `script` is not changed after FromText fills it.
  const Instruction* Peek() const { return next < script.size() ? &script[next] : nullptr; }

  void Record(std::string line) { transcript.push_back(std::move(line)); }

  // Throws a plain std::runtime_error, which the ScriptError handler in Apply does not catch, so a
  // nested dialog's failure is not recorded again while it unwinds through the outer one.
  [[noreturn]] void Fail(const std::string& message, int line = 0,
                         std::vector<std::string> entries = {}) {
    Record("# error: " + message);
    if (!failure) failure = ScriptFailure{line, message, std::move(entries)};
    throw std::runtime_error(message);
  }
  [[noreturn]] void FailAt(const Instruction& in, const std::string& message,
                           std::vector<std::string> entries = {}) {
    Fail(source + ":" + std::to_string(in.line) + ": " + message, in.line, std::move(entries));
  }

  void Apply(Form& form, const Instruction& in);
  void DefaultAction(Form& form);
};

void ScriptedBackend::Impl::Apply(Form& form, const Instruction& in) {
  try {
    ApplyAction(form, in, source, [this](const std::string& line) { Record(line); });
  } catch (const ScriptError& e) {
    Fail(e.what(), e.line, e.entries);
  }
}

void ScriptedBackend::Impl::DefaultAction(Form& form) {
  const bool enter = form.ActiveDefaultButton() != nullptr;
  // Recorded before the press, since the button's event may open other dialogs whose lines must
  // come after this one.
  Record(enter ? "enter" : "escape");
  ReportUserAction(
      MakeUserAction(enter ? UserAction::Kind::Enter : UserAction::Kind::Escape, &form));
  if (enter)
    form.PressEnter();
  else
    form.PressEscape();
}

ScriptedBackend::ScriptedBackend() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
ScriptedBackend::~ScriptedBackend() = default;

std::shared_ptr<ScriptedBackend> ScriptedBackend::FromText(const std::string& text,
                                                           const std::string& sourceName) {
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<ScriptedBackend> backend(new ScriptedBackend());
  backend->impl_->source = sourceName;
  backend->impl_->script = script::Parse(text, sourceName);
  return backend;
}

std::shared_ptr<ScriptedBackend> ScriptedBackend::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the answers script " + path);
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, so it passes on as an empty script.
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the answers script " + path);
  return FromText(text.str(), path);
}

// The script drives the form only if its next instruction is this form's heading. Otherwise
// nothing is consumed, the form takes its default action, and the waiting instruction stays for a
// later display.
void ScriptedBackend::RunModal(Form& form) {
  Impl& d = *impl_;
  d.Record("dialog " + form.Name());
  const Instruction* first = d.Peek();
  bool scripted = first != nullptr && first->op == Op::Dialog && first->name == form.Name();
  if (scripted) ++d.next;
  form.Activate();
  bool defaulted = false;
  while (form.Visible()) {
    // Read afresh on each round, as the last action may have run nested dialogs that moved the
    // cursor.
    const Instruction* in = d.Peek();
    if (scripted && !defaulted && in != nullptr && script::IsAction(in->op)) {
      // Advanced before applying: the action may open a dialog that reads from the same cursor.
      ++d.next;
      d.Apply(form, *in);
      continue;
    }
    // Still visible after the default action: failing here keeps the loop from repeating that
    // action forever.
    if (defaulted) {
      std::string message = d.source + ": " + form.Name() +
                            " is still shown after its default action, and the script has no " +
                            "more for it";
      if (in != nullptr)
        message += " (next: line " + std::to_string(in->line) + " " + script::Format(*in) + ")";
      d.Fail(message);
    }
    defaulted = true;
    d.DefaultAction(form);
  }
}

int ScriptedBackend::ShowMessageBox(const MessageBoxRequest& request) {
  Impl& d = *impl_;
  d.Record(script::MessageComment(request.title, request.text));
  bool yesNo = request.buttons == MessageButtons::YesNo;
  script::Answer answer = yesNo
                              ? (request.defaultIsSecond ? script::Answer::No : script::Answer::Yes)
                              : script::Answer::Ok;
  const Instruction* in = d.Peek();
  if (in != nullptr && in->op == Op::Answer) {
    ++d.next;
    // True when the answer does not suit the buttons: Ok to a Yes/No box gives true == true, Yes
    // to an OK box gives false == false.
    if (yesNo == (in->answer == script::Answer::Ok))
      d.FailAt(*in, std::string("answer ") + script::AnswerWord(in->answer) + " to a message box " +
                        (yesNo ? "with Yes and No" : "with OK only") + ": " +
                        script::OneLine(request.text));
    answer = in->answer;
  }
  d.Record(std::string("answer ") + script::AnswerWord(answer));
  switch (answer) {
    case script::Answer::Yes:
      return kResultYes;
    case script::Answer::No:
      return kResultNo;
    case script::Answer::Ok:
      break;
  }
  return kResultOk;
}

void ScriptedBackend::Beep() {
  impl_->Record("# beep");
}

// "a\r\nb" gives "# a" and "# b". Empty text gives a single "#", and a trailing newline adds a
// final "#".
void ScriptedBackend::Note(const std::string& text) {
  size_t pos = 0;
  while (true) {
    size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    impl_->Record(line.empty() ? "#" : "# " + line);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
}

const std::optional<ScriptFailure>& ScriptedBackend::Failure() const {
  return impl_->failure;
}

std::vector<int> ScriptedBackend::UnusedLines() const {
  std::vector<int> lines;
  // Everything before `next` was consumed, including an instruction that then failed, so only the
  // tail counts as unused.
  for (size_t i = impl_->next; i < impl_->script.size(); ++i)
    lines.push_back(impl_->script[i].line);
  return lines;
}

const std::vector<std::string>& ScriptedBackend::Transcript() const {
  return impl_->transcript;
}

std::string ScriptedBackend::TranscriptText() const {
  std::string text;
  for (const std::string& line : impl_->transcript) text += line + "\n";
  return text;
}

}  // namespace forms
