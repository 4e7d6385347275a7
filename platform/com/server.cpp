// Helpers for a plug-in's server entries: its own file and folder, and registration.
#include "platform/com/server.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/com/class_table.h"
#include "platform/com/registry.h"

namespace com {

// Maps an address inside a loaded library to that library's file, and records or removes that file
// as the server of an identifier. Both registration helpers get the path from ModuleFileOf, so
// removal compares the spelling that registration stored. Their exceptions end here as a return
// code and a line on stderr.
std::filesystem::path ModuleFileOf(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    throw ComError("cannot tell which library holds this code");
  std::error_code ec;
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  // When the path cannot be resolved, links stay unresolved and a relative name counts from the
  // working folder.
  return ec ? std::filesystem::absolute(info.dli_fname) : path;
}

std::filesystem::path ModuleFolderOf(const void* address) {
  return ModuleFileOf(address).parent_path();
}

int RegisterServer(const std::string& progId, const void* address) {
  try {
    registry::Write(progId, ModuleFileOf(address).string());
    return kOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "registering %s failed: %s\n", progId.c_str(), e.what());
    return kRegistrationFailed;
  }
}

int UnregisterServer(const std::string& progId, const void* address) {
  try {
    registry::Remove(progId, ModuleFileOf(address).string());
    return kOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unregistering %s failed: %s\n", progId.c_str(), e.what());
    return kRegistrationFailed;
  }
}

}  // namespace com
