// The four entries of the plug-in as an in-process server: class object, unload query and
// (un)registration of "Fendrel.Class1" in the per-user class registry.
#include <cstring>

#include "platform/com/server.h"

namespace {
constexpr const char* kProgId = "Fendrel.Class1";
}

extern "C" {

__attribute__((visibility("default"))) int DllRegisterServer() {
  return com::RegisterServer(kProgId, reinterpret_cast<const void*>(&DllRegisterServer));
}

__attribute__((visibility("default"))) int DllUnregisterServer() {
  return com::UnregisterServer(kProgId, reinterpret_cast<const void*>(&DllUnregisterServer));
}

__attribute__((visibility("default"))) int DllCanUnloadNow() { return com::kOk; }

__attribute__((visibility("default"))) int DllGetClassObject(const char* progId,
                                                            com::ClassFactory** factory) {
  if (factory) *factory = nullptr;
  if (!progId || std::strcmp(progId, kProgId) != 0) return com::kClassNotAvailable;
  return com::kClassNotAvailable;  // Class1 arrives with the shell
}
}
