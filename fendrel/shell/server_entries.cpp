// The four entries of the plug-in as an in-process server: class object, unload query and
// (un)registration of "Fendrel.Class1" in the per-user class registry.
#include <cstring>
#include <memory>

#include "fendrel/shell/class1.h"
#include "platform/com/server.h"

namespace {

class Class1Factory : public com::ClassFactory {
 public:
  cad::ObjectPtr CreateInstance() override { return std::make_shared<fendrel::Class1>(); }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int DllRegisterServer() {
  return com::RegisterServer(fendrel::kClassName,
                             reinterpret_cast<const void*>(&DllRegisterServer));
}

__attribute__((visibility("default"))) int DllUnregisterServer() {
  return com::UnregisterServer(fendrel::kClassName,
                               reinterpret_cast<const void*>(&DllUnregisterServer));
}

__attribute__((visibility("default"))) int DllCanUnloadNow() {
  return fendrel::Class1::Alive() == 0 ? com::kOk : com::kFalse;
}

__attribute__((visibility("default"))) int DllGetClassObject(const char* progId,
                                                             com::ClassFactory** factory) {
  if (factory) *factory = nullptr;
  if (!factory || !progId || std::strcmp(progId, fendrel::kClassName) != 0)
    return com::kClassNotAvailable;
  // One factory for the life of the library; the caller does not own it.
  static Class1Factory theFactory;
  *factory = &theFactory;
  return com::kOk;
}
}
