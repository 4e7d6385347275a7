// Loading the window module: the window lives in a library of its own beside the program, so
// that the commands of the command line start without Qt's GUI and OpenGL. The module's entry
// takes the window's arguments and returns the exit status.
#pragma once

#include "korvex/cli/command.h"

// The module's entry point, by this name.
#define KORVEX_WINDOW_ENTRY korvex_window_main

namespace korvex::cli {

using WindowEntry = int (*)(const Args& args);

// Loads the module from the program's folder and runs the window; a module that is missing or
// cannot be loaded is a message naming it and exit status 1.
int RunWindowModule(const Args& args);

}  // namespace korvex::cli
