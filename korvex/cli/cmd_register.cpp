// `korvex register LIB` and `korvex unregister LIB`: call the plug-in library's own registration
// entries, which record (or remove) its classes in the per-user class registry.
#include <cstdio>

#include "korvex/cli/command.h"
#include "platform/com/plugin_library.h"
#include "platform/com/registry.h"

namespace korvex::cli {
namespace {

// How many of the registry's classes the library serves.
std::size_t EntriesOf(const std::string& libraryPath) {
  std::size_t n = 0;
  for (const auto& [progId, path] : com::registry::ReadAll()) n += path == libraryPath;
  return n;
}

int RunRegistration(const char* name, const Args& args, bool registering) {
  if (args.size() != 1) return UsageError(name, "expected the path of one plug-in library");
  auto library = com::PluginLibrary::Open(args[0]);
  const std::size_t before = EntriesOf(library->Path());
  const int result = registering ? library->RegisterServer() : library->UnregisterServer();
  if (result != com::kOk) {
    std::fprintf(stderr, "korvex %s: %s reported failure (%d)\n", name, library->Path().c_str(),
                 result);
    return 1;
  }
  if (!registering && EntriesOf(library->Path()) == before) {
    std::fprintf(stderr, "korvex unregister: %s has no registration to remove (registry %s)\n",
                 library->Path().c_str(), com::registry::Path().c_str());
    return 1;
  }
  std::printf("%s %s (registry %s)\n", registering ? "registered" : "unregistered",
              library->Path().c_str(), com::registry::Path().c_str());
  return 0;
}

int Register(const Args& args) {
  return RunRegistration("register", args, true);
}
int Unregister(const Args& args) {
  return RunRegistration("unregister", args, false);
}

}  // namespace

KORVEX_COMMAND(register_, "register", "LIB  record a plug-in library's classes for this user",
               Register);
KORVEX_COMMAND(unregister_, "unregister", "LIB  remove a plug-in library's registration",
               Unregister);

}  // namespace korvex::cli
