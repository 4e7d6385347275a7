// The Qt 6 Widgets back end: real dialog windows at the twip positions scaled by the screen's dpi,
// pictures from the BMP files, Enter and Esc on the default and cancel buttons, stay-on-top on
// Activate, LostFocus when focus leaves a text box, message boxes with the system beep.
// Requires a QApplication to exist.
#pragma once

#include <functional>
#include <memory>

#include "platform/forms/model/backend.h"

namespace forms {

std::shared_ptr<Backend> MakeQtBackend();

// Installs the Qt back end in the process's slot; for a process that already has a QApplication
// (the host window). Call SetBackend(nullptr) before the QApplication goes.
void InstallQtBackend();

// Creates the QApplication, installs the Qt back end, runs body and returns its result; the back
// end and its windows are gone before the QApplication is. For programs that must not include Qt.
int RunQtApplication(int& argc, char** argv, const std::function<int()>& body);

}  // namespace forms
