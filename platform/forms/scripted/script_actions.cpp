// Applying one answers-script action to a dialog (see script_actions.h).
#include "platform/forms/scripted/script_actions.h"

#include <initializer_list>

#include "platform/forms/model/form.h"
#include "platform/forms/model/user_actions.h"
#include "platform/forms/scripted/script_numbers.h"

namespace forms {

using script::Instruction;
using script::Op;

namespace {

bool IsOneOf(ControlKind kind, std::initializer_list<ControlKind> kinds) {
  for (ControlKind k : kinds)
    if (k == kind) return true;
  return false;
}

// The article is part of the phrase because the callers put it straight after "is" in their
// messages.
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

// Holds references to ApplyAction's arguments and lives only for that call.
struct Applier {
  Form& form;
  const Instruction& in;
  const std::string& source;

  // Puts source and script line before the message, as Parse does, so both kinds of error read
  // alike. The entries travel with the error for a caller that wants the list itself.
  [[noreturn]] void Fail(const std::string& message, std::vector<std::string> entries = {}) const {
    throw ScriptError(source + ":" + std::to_string(in.line) + ": " + message, in.line,
                      std::move(entries));
  }
  Control& Find() const {
    Control* control = form.FindControl(in.name);
    if (control == nullptr) Fail(form.Name() + " has no control " + in.name);
    return *control;
  }
  // Visibility is tested first, so a control that is both hidden and disabled is reported as
  // hidden.
  void CheckUsable(const Control& control) const {
    if (!control.Visible()) Fail(form.Name() + "." + in.name + " is hidden");
    if (!control.Enabled()) Fail(form.Name() + "." + in.name + " is disabled");
  }
};

}  // namespace

// Records the entry by its text only where ApplyAction's search, which takes the first match,
// would find this same entry. In a list of A, B, A, index 0 is written as "A" but index 2 as #2.
// The index must be within the list.
Instruction SelectAsRecorded(const Control& list, int index, Instruction in) {
  const std::string& text = list.List(index);
  // Empty texts go by number, and so do texts with a line break: Quote does not escape it and
  // Parse would split the line there.
  bool byText = !text.empty() && text.find('\n') == std::string::npos;
  for (int i = 0; byText && i < index; ++i)
    if (list.List(i) == text) byText = false;
  in.text = byText ? script::NumberForScript(text) : "";
  in.index = byText ? -1 : index;
  return in;
}

// Each case checks first, then records, reports and acts. A failed check throws before a line is
// written, and the line precedes the action so that whatever a handler adds to the transcript,
// such as a message box, comes after it.
void ApplyAction(Form& form, const Instruction& in, const std::string& source,
                 const std::function<void(const std::string& line)>& record) {
  using K = ControlKind;
  const Applier a{form, in, source};
  switch (in.op) {
    case Op::Click: {
      Control& control = a.Find();
      if (!IsOneOf(control.Kind(), {K::CommandButton, K::Picture, K::Label}))
        a.Fail(form.Name() + "." + in.name + " is " + KindName(control.Kind()) +
               ", which is not clicked (use select or type)");
      a.CheckUsable(control);
      record(script::Format(in));
      ReportUserAction(MakeUserAction(UserAction::Kind::Click, &form, &control));
      control.Click();
      break;
    }
    case Op::Select: {
      Control& control = a.Find();
      if (!IsOneOf(control.Kind(), {K::ListBox, K::ComboBox}))
        a.Fail(form.Name() + "." + in.name + " is " + KindName(control.Kind()) + ", not a list");
      a.CheckUsable(control);
      int index = in.index;
      // A negative index means the entry is given by its text; the index condition in the loops
      // stops them at the first match.
      if (index < 0) {
        for (int i = 0; i < control.ListCount() && index < 0; ++i)
          if (control.List(i) == in.text) index = i;
        // The dialog's number spelling is tried only after the whole list has been searched for
        // the exact text, so an exact match further down beats a converted one above it.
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
          a.Fail(form.Name() + "." + in.name + " has no entry " + script::Quote(in.text) +
                     (entries.empty() ? " (it is empty)" : "; its entries: " + listed),
                 std::move(entries));
        }
      } else if (index >= control.ListCount()) {
        // Entries count from 0, so a list of 3 accepts #0 to #2.
        a.Fail(form.Name() + "." + in.name + " has no entry #" + std::to_string(index) + " (" +
               std::to_string(control.ListCount()) + " entries)");
      }
      // Records the entry found, not the line as given: select List #1 is written by text when
      // that text is unique up to there.
      record(script::Format(SelectAsRecorded(control, index, in)));
      ReportUserAction(MakeUserAction(UserAction::Kind::Select, &form, &control, index));
      control.SetListIndex(index);
      break;
    }
    case Op::Type: {
      Control& control = a.Find();
      if (!IsOneOf(control.Kind(), {K::TextBox, K::ComboBox}))
        a.Fail(form.Name() + "." + in.name + " is " + KindName(control.Kind()) +
               ", which takes no text");
      a.CheckUsable(control);
      // Two spellings of one text: the transcript gets the script's, while the observer and the
      // control get the dialog's.
      Instruction recorded = in;
      recorded.text = script::NumberForScript(in.text);
      record(script::Format(recorded));
      const std::string shown = script::NumberForDialog(in.text);
      ReportUserAction(MakeUserAction(UserAction::Kind::Type, &form, &control, -1, shown));
      control.SetText(shown);
      // No real focus moves when a script types, so leaving the box is signalled here, after the
      // text is in place.
      control.LostFocus();
      break;
    }
    // Enter and Escape go to the form as a whole, so there is no control to find or check.
    case Op::Enter:
      record("enter");
      ReportUserAction(MakeUserAction(UserAction::Kind::Enter, &form));
      form.PressEnter();
      break;
    case Op::Escape:
      record("escape");
      ReportUserAction(MakeUserAction(UserAction::Kind::Escape, &form));
      form.PressEscape();
      break;
    case Op::Dialog:
    case Op::Answer:
      break;  // not actions: never passed here
  }
}

}  // namespace forms
