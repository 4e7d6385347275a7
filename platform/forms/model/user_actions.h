// What the user does in a dialog, as the back ends see it: a click, a pick in a list, a text left,
// Enter, Esc. A back end reports each action just before the form model hears of it, so that a
// recorder (recording_backend.h) can write the run's transcript while a person answers the
// dialogs on screen. With no observer installed, reporting does nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace forms {

class Form;
class Control;

struct UserAction {
  enum class Kind { Click, Select, Type, Enter, Escape };
  Kind kind = Kind::Enter;
  Form* form = nullptr;
  Control* control = nullptr;  // Click, Select, Type
  int index = -1;              // Select: the entry picked
  std::string text;            // Type: the text left in the box
};

inline UserAction MakeUserAction(UserAction::Kind kind, Form* form, Control* control = nullptr,
                                 int index = -1, std::string text = {}) {
  return UserAction{kind, form, control, index, std::move(text)};
}

using UserActionObserver = std::function<void(const UserAction&)>;

// Installs the observer and returns the one installed before.
UserActionObserver SetUserActionObserver(UserActionObserver observer);
void ReportUserAction(const UserAction& action);

}  // namespace forms
