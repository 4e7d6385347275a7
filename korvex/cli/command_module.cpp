// Finding and loading a command's module (see command_module.h).
#include "korvex/cli/command_module.h"

#include <cstdio>
#include <string>

#include "korvex/io/host_module.h"

namespace korvex::cli {

// The module's own exit status is passed through; exceptions are not caught here.
int RunCommandModule(const char* command, const char* module, const Args& args) {
  std::string error;
  // The cast is unchecked, so a module's entry must have exactly the ModuleEntry signature, or the
  // call below is undefined.
  auto entry = reinterpret_cast<ModuleEntry>(
      HostModuleEntry(module, KORVEX_NAME_OF(KORVEX_MODULE_ENTRY), error));
  if (entry == nullptr) {
    std::fprintf(stderr, "korvex %s: the command's module cannot be loaded: %s\n", command,
                 error.c_str());
    return 1;
  }
  return entry(args);
}

}  // namespace korvex::cli
