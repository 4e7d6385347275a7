// Finding and loading the host's modules (see host_module.h).
#include "korvex/io/host_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace korvex {

void* HostModuleEntry(const char* module, const char* entry, std::string& error) {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<const void*>(&HostModuleEntry), &self) == 0 ||
      self.dli_fname == nullptr) {
    error = "the host's library cannot be found";
    return nullptr;
  }
  // Beside the library this code is in, wherever the program that uses it is.
  const std::filesystem::path file = std::filesystem::path(self.dli_fname).parent_path() / module;
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = ::dlerror();
    return nullptr;
  }
  void* address = ::dlsym(handle, entry);
  if (address == nullptr) error = file.string() + " has no " + entry;
  return address;
}

}  // namespace korvex
