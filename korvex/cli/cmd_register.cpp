// `korvex register LIB` and `korvex unregister LIB`: call the plug-in library's own registration
// entries, which record (or remove) its classes in the per-user class registry.
#include <cstdio>

#include "korvex/cli/command.h"
#include "platform/com/plugin_library.h"
#include "platform/com/registry.h"

namespace korvex::cli {
namespace {

int RunRegistration(const char* name, const Args& args, bool registering) {
  if (args.size() != 1) return UsageError(name, "expected the path of one plug-in library");
  auto library = com::PluginLibrary::Open(args[0]);
  const int result = registering ? library->RegisterServer() : library->UnregisterServer();
  if (result != com::kOk) {
    std::fprintf(stderr, "korvex %s: %s reported failure (%d)\n", name,
                 library->Path().c_str(), result);
    return 1;
  }
  std::printf("%s %s (registry %s)\n", registering ? "registered" : "unregistered",
              library->Path().c_str(), com::registry::Path().c_str());
  return 0;
}

int Register(const Args& args) { return RunRegistration("register", args, true); }
int Unregister(const Args& args) { return RunRegistration("unregister", args, false); }

}  // namespace

KORVEX_COMMAND(register_, "register", "LIB  record a plug-in library's classes for this user",
               Register);
KORVEX_COMMAND(unregister_, "unregister", "LIB  remove a plug-in library's registration",
               Unregister);

}  // namespace korvex::cli
