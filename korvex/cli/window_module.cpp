// Finding and loading the window module (see window_module.h).
#include "korvex/cli/window_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#define KORVEX_STRING(x) #x
#define KORVEX_NAME_OF(x) KORVEX_STRING(x)

namespace korvex::cli {

int RunWindowModule(const Args& args) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path module = program.parent_path() / KORVEX_WINDOW_MODULE;
  // Kept loaded to the end: Qt's own clean-up at exit runs code of the module.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "korvex: the window cannot be loaded: %s\n", ::dlerror());
    return 1;
  }
  auto entry = reinterpret_cast<WindowEntry>(::dlsym(handle, KORVEX_NAME_OF(KORVEX_WINDOW_ENTRY)));
  if (entry == nullptr) {
    std::fprintf(stderr, "korvex: %s is not the window module (no %s)\n", module.c_str(),
                 KORVEX_NAME_OF(KORVEX_WINDOW_ENTRY));
    return 1;
  }
  return entry(args);
}

}  // namespace korvex::cli
