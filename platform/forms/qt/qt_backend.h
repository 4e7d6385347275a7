// The Qt 6 Widgets back end: real dialog windows at the twip positions scaled by the screen's dpi,
// pictures from the BMP files, Enter and Esc on the default and cancel buttons, stay-on-top on
// Activate, LostFocus when focus leaves a text box, message boxes with the system beep.
// Requires a QApplication to exist.
#pragma once

#include <memory>

#include "platform/forms/model/backend.h"

namespace forms {

std::shared_ptr<Backend> MakeQtBackend();

}  // namespace forms
