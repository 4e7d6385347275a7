// A plug-in library opened with dlopen, with its four server entries. Used by the registry lookup
// of CreateObject and by `korvex register` / `korvex unregister`. Libraries stay loaded for the
// life of the process (objects they made may outlive any one caller).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "cad/object.h"
#include "platform/com/server.h"

namespace com {

class PluginLibrary {
 public:
  // Throws ComError with dlerror()'s text, or naming the missing entry.
  static std::shared_ptr<PluginLibrary> Open(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return path_; }
  int RegisterServer() const { return register_(); }
  int UnregisterServer() const { return unregister_(); }
  int CanUnloadNow() const { return canUnload_(); }
  // Throws ComError when the library does not serve progId.
  cad::ObjectPtr CreateInstance(const std::string& progId) const;

 private:
  PluginLibrary() = default;
  std::filesystem::path path_;
  void* handle_ = nullptr;
  DllGetClassObjectFn getClassObject_ = nullptr;
  DllCanUnloadNowFn canUnload_ = nullptr;
  DllRegisterServerFn register_ = nullptr;
  DllUnregisterServerFn unregister_ = nullptr;
};

}  // namespace com
