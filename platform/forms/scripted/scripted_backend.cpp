// The scripted back end: modal displays driven by the answers script, default actions where the
// script has nothing more, and the transcript of everything that happened (itself a script).
#include "platform/forms/scripted/scripted_backend.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/forms/model/form.h"
#include "platform/forms/scripted/script.h"
#include "platform/forms/scripted/script_numbers.h"

namespace forms {

using script::Instruction;
using script::Op;

struct ScriptedBackend::Impl {
  std::string source;
  std::vector<Instruction> script;
  size_t next = 0;
  std::vector<std::string> transcript;
  std::optional<ScriptFailure> failure;

  const Instruction* Peek() const { return next < script.size() ? &script[next] : nullptr; }

  void Record(std::string line) { transcript.push_back(std::move(line)); }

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

  Control& Find(Form& form, const Instruction& in) {
    Control* control = form.FindControl(in.name);
    if (control == nullptr) FailAt(in, form.Name() + " has no control " + in.name);
    return *control;
  }

  void CheckUsable(Form& form, const Instruction& in, const Control& control) {
    if (!control.Visible()) FailAt(in, form.Name() + "." + in.name + " is hidden");
    if (!control.Enabled()) FailAt(in, form.Name() + "." + in.name + " is disabled");
  }

  void Apply(Form& form, const Instruction& in);
  void DefaultAction(Form& form);
};

namespace {

bool IsOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds) {
  for (ControlKind k : kinds)
    if (k == kind) return true;
  return false;
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Picture:
      return "a picture";
    case ControlKind::ListBox:
      return "a list box";
    case ControlKind::ComboBox:
      return "a combo box";
    case ControlKind::TextBox:
      return "a text box";
    case ControlKind::Label:
      return "a label";
    case ControlKind::CommandButton:
      return "a button";
  }
  return "a control";
}

// The transcript names an entry by its text where that is unambiguous, else by its number.
Instruction SelectAsRecorded(const Control& list, int index, const Instruction& in) {
  Instruction recorded = in;
  const std::string& text = list.List(index);
  bool byText = !text.empty() && text.find('\n') == std::string::npos;
  for (int i = 0; byText && i < index; ++i)
    if (list.List(i) == text) byText = false;
  recorded.text = byText ? script::NumberForScript(text) : "";
  recorded.index = byText ? -1 : index;
  return recorded;
}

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

}  // namespace

void ScriptedBackend::Impl::Apply(Form& form, const Instruction& in) {
  using K = ControlKind;
  switch (in.op) {
    case Op::Click: {
      Control& control = Find(form, in);
      if (!IsOneOf(control.Kind(), {K::CommandButton, K::Picture, K::Label}))
        FailAt(in, form.Name() + "." + in.name + " is " + KindName(control.Kind()) +
                       ", which is not clicked (use select or type)");
      CheckUsable(form, in, control);
      Record(script::Format(in));
      control.Click();
      break;
    }
    case Op::Select: {
      Control& control = Find(form, in);
      if (!IsOneOf(control.Kind(), {K::ListBox, K::ComboBox}))
        FailAt(in,
               form.Name() + "." + in.name + " is " + KindName(control.Kind()) + ", not a list");
      CheckUsable(form, in, control);
      int index = in.index;
      if (index < 0) {
        for (int i = 0; i < control.ListCount() && index < 0; ++i)
          if (control.List(i) == in.text) index = i;
        const std::string shown = script::NumberForDialog(in.text);
        for (int i = 0; i < control.ListCount() && index < 0; ++i)
          if (control.List(i) == shown) index = i;
        if (index < 0) {
          std::vector<std::string> entries;
          std::string listed;
          for (int i = 0; i < control.ListCount(); ++i) {
            entries.push_back(control.List(i));
            listed += (i ? ", " : "") + script::Quote(control.List(i));
          }
          FailAt(in,
                 form.Name() + "." + in.name + " has no entry " + script::Quote(in.text) +
                     (entries.empty() ? " (it is empty)" : "; its entries: " + listed),
                 std::move(entries));
        }
      } else if (index >= control.ListCount()) {
        FailAt(in, form.Name() + "." + in.name + " has no entry #" + std::to_string(index) + " (" +
                       std::to_string(control.ListCount()) + " entries)");
      }
      Record(script::Format(SelectAsRecorded(control, index, in)));
      control.SetListIndex(index);
      break;
    }
    case Op::Type: {
      Control& control = Find(form, in);
      if (!IsOneOf(control.Kind(), {K::TextBox, K::ComboBox}))
        FailAt(in, form.Name() + "." + in.name + " is " + KindName(control.Kind()) +
                       ", which takes no text");
      CheckUsable(form, in, control);
      Instruction recorded = in;
      recorded.text = script::NumberForScript(in.text);
      Record(script::Format(recorded));
      control.SetText(script::NumberForDialog(in.text));
      control.LostFocus();
      break;
    }
    case Op::Enter:
      Record("enter");
      form.PressEnter();
      break;
    case Op::Escape:
      Record("escape");
      form.PressEscape();
      break;
    case Op::Dialog:
    case Op::Answer:
      break;  // not actions: never passed here
  }
}

void ScriptedBackend::Impl::DefaultAction(Form& form) {
  if (form.ActiveDefaultButton() != nullptr) {
    Record("enter");
    form.PressEnter();
  } else {
    Record("escape");
    form.PressEscape();
  }
}

ScriptedBackend::ScriptedBackend() : impl_(std::make_unique<Impl>()) {}
ScriptedBackend::~ScriptedBackend() = default;

std::shared_ptr<ScriptedBackend> ScriptedBackend::FromText(const std::string& text,
                                                           const std::string& sourceName) {
  std::shared_ptr<ScriptedBackend> backend(new ScriptedBackend());
  backend->impl_->source = sourceName;
  backend->impl_->script = script::Parse(text, sourceName);
  return backend;
}

std::shared_ptr<ScriptedBackend> ScriptedBackend::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the answers script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the answers script " + path);
  return FromText(text.str(), path);
}

void ScriptedBackend::RunModal(Form& form) {
  Impl& d = *impl_;
  d.Record("dialog " + form.Name());
  const Instruction* first = d.Peek();
  bool scripted = first != nullptr && first->op == Op::Dialog && first->name == form.Name();
  if (scripted) ++d.next;
  form.Activate();
  bool defaulted = false;
  while (form.Visible()) {
    const Instruction* in = d.Peek();
    if (scripted && !defaulted && in != nullptr && script::IsAction(in->op)) {
      ++d.next;
      d.Apply(form, *in);
      continue;
    }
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
  d.Record("# message [" + OneLine(request.title) + "] " + OneLine(request.text));
  bool yesNo = request.buttons == MessageButtons::YesNo;
  script::Answer answer = yesNo
                              ? (request.defaultIsSecond ? script::Answer::No : script::Answer::Yes)
                              : script::Answer::Ok;
  const Instruction* in = d.Peek();
  if (in != nullptr && in->op == Op::Answer) {
    ++d.next;
    if (yesNo == (in->answer == script::Answer::Ok))
      d.FailAt(*in, std::string("answer ") + script::AnswerWord(in->answer) + " to a message box " +
                        (yesNo ? "with Yes and No" : "with OK only") + ": " +
                        OneLine(request.text));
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
