// The window as a program: the Qt application with the Qt forms back end, the main window, the
// plug-ins, the automation server, and the automated runs of window_options.h (a scripted
// command, pictures, saving) that end the program by themselves.
#pragma once

#include "korvex/app/window_options.h"

namespace korvex::app {

// Returns the exit status: 0, or 1 when an automated run met an error.
int RunWindow(const WindowOptions& options);

}  // namespace korvex::app
