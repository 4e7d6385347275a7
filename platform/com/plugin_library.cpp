// Opening a plug-in library and resolving its four server entries.
#include "platform/com/plugin_library.h"

#include <dlfcn.h>

#include "platform/com/class_table.h"

namespace com {
namespace {

// Opens a shared library, resolves its entry points by name and makes objects through the class
// factory it hands out. Open either returns a library with all its entries resolved or throws, so
// the member calls use the function pointers without testing them.
template <class Fn>
Fn Resolve(void* handle, const char* name, const std::filesystem::path& path) {
  void* symbol = ::dlsym(handle, name);
  if (!symbol) throw ComError(path.string() + " does not export " + name);
  return reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::Open(const std::filesystem::path& path) {
  std::shared_ptr<PluginLibrary> lib(new PluginLibrary);
  lib->path_ = std::filesystem::absolute(path);
  // RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL
  // keeps the plug-in's symbols from satisfying those of libraries loaded afterwards.
  lib->handle_ = ::dlopen(lib->path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib->handle_) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* why = ::dlerror();
    throw ComError("cannot load " + lib->path_.string() + ": " + (why ? why : "unknown error"));
  }
  lib->getClassObject_ =
      Resolve<DllGetClassObjectFn>(lib->handle_, "DllGetClassObject", lib->path_);
  lib->canUnload_ = Resolve<DllCanUnloadNowFn>(lib->handle_, "DllCanUnloadNow", lib->path_);
  lib->register_ = Resolve<DllRegisterServerFn>(lib->handle_, "DllRegisterServer", lib->path_);
  lib->unregister_ =
      Resolve<DllUnregisterServerFn>(lib->handle_, "DllUnregisterServer", lib->path_);
  return lib;
}

cad::ObjectPtr PluginLibrary::CreateInstance(const std::string& progId) const {
  ClassFactory* factory = nullptr;
  if (getClassObject_(progId.c_str(), &factory) != kOk || factory == nullptr)
    throw ComError(path_.string() + " does not serve class \"" + progId + "\"");
  auto object = factory->CreateInstance();
  if (!object) throw ComError("class \"" + progId + "\" could not create an object");
  return object;
}

}  // namespace com
