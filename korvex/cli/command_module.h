// Commands whose code lives in a module beside the program (the window, the plate drawings, the
// web service): each needs libraries that no other command uses (Qt, OCCT's hidden-line removal,
// HTTP and TLS), so the program itself starts without them and loads one only for its command.
// A module's entry takes the command's arguments and returns the exit status.
#pragma once

#include "korvex/cli/command.h"

// The entry point of every command module, by this name.
#define KORVEX_MODULE_ENTRY korvex_command_main
#define KORVEX_MODULE_COMMAND \
  extern "C" __attribute__((visibility("default"))) int KORVEX_MODULE_ENTRY

namespace korvex::cli {

using ModuleEntry = int (*)(const Args& args);

// Loads `module` from the program's folder and runs its entry with `args`; a module that is
// missing or cannot be loaded is a message naming the command and exit status 1.
int RunCommandModule(const char* command, const char* module, const Args& args);

}  // namespace korvex::cli
