// Modules of the host: parts of it that need libraries most commands never use (OCCT's 3D view
// and OpenGL for the picture, its data exchange for STEP and glTF) live in libraries of their own
// beside the host's library and are loaded at their first use, so that the program starts
// without those libraries.
#pragma once

#include <string>

// The name of an entry given to the build as a bare word (-DKORVEX_STEP_ENTRY=korvex_step) as the
// string dlsym looks up.
#define KORVEX_STRING(x) #x
#define KORVEX_NAME_OF(x) KORVEX_STRING(x)

namespace korvex {

// The address of `entry` in the module file `module` beside the host's library, loading the
// module the first time (it stays loaded to the end: its libraries' clean-up at exit runs its
// code). Null with the reason in `error` when it cannot be loaded or has no such entry.
void* HostModuleEntry(const char* module, const char* entry, std::string& error);

}  // namespace korvex
