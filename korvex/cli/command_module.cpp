// Finding and loading a command's module (see command_module.h).
#include "korvex/cli/command_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#define KORVEX_STRING(x) #x
#define KORVEX_NAME_OF(x) KORVEX_STRING(x)

namespace korvex::cli {

int RunCommandModule(const char* command, const char* module, const Args& args) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path file = program.parent_path() / module;
  // Kept loaded to the end: the clean-up at exit of the module's libraries (Qt's among them) runs
  // code of the module.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "korvex %s: the command's module cannot be loaded: %s\n", command,
                 ::dlerror());
    return 1;
  }
  auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, KORVEX_NAME_OF(KORVEX_MODULE_ENTRY)));
  if (entry == nullptr) {
    std::fprintf(stderr, "korvex %s: %s is not the command's module (no %s)\n", command,
                 file.c_str(), KORVEX_NAME_OF(KORVEX_MODULE_ENTRY));
    return 1;
  }
  return entry(args);
}

}  // namespace korvex::cli
