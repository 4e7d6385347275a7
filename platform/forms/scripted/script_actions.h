// One action of an answers script applied to the dialog on show, as a user would do it — shared by
// the scripted back end (which answers every dialog) and the recorder (which opens a dialog on the
// choices it was given before). The line written to the transcript names a list entry by its text
// where that is unambiguous, else by its number.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/scripted/script.h"

namespace forms {

class Form;
class Control;

// An action the dialog cannot take (a control it lacks, hidden or disabled, of the wrong kind, an
// entry that is not there): "SOURCE:LINE: what is wrong".
struct ScriptError : std::runtime_error {
  ScriptError(const std::string& what, int line, std::vector<std::string> entries = {})
      : std::runtime_error(what), line(line), entries(std::move(entries)) {}
  int line;                          // of the script
  std::vector<std::string> entries;  // a list's entries, when the action named one it lacks
};

// Applies a click, select, type, enter or escape to the form: `record` gets its transcript line
// first, then the control's event runs (and may open other dialogs). Throws ScriptError.
void ApplyAction(Form& form, const script::Instruction& in, const std::string& source,
                 const std::function<void(const std::string& line)>& record);

// The select of entry `index` of the list as the transcript writes it.
script::Instruction SelectAsRecorded(const Control& list, int index, script::Instruction in);

}  // namespace forms
