// The in-process class table and object creation by name, falling back to the per-user registry.
#include "platform/com/class_table.h"

#include <map>
#include <mutex>

#include "platform/com/plugin_library.h"
#include "platform/com/registry.h"

namespace com {
namespace {

// Keeps a process-wide map of factories by class name and a cache of opened plug-in libraries,
// both guarded by one mutex. CreateObject tries a factory first; without one it asks the registry
// for a library path, opens that library once and lets it make the object.
struct Table {
  std::mutex mutex;
  std::map<std::string, Factory, std::less<>> factories;
  std::map<std::string, std::shared_ptr<PluginLibrary>> libraries;  // by library path
};

Table& TheTable() {
  // Built on first use, so classes can be registered even from static initialisers in other source
  // files.
  static Table table;
  return table;
}

}  // namespace

void RegisterClass(std::string progId, Factory factory) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.factories[std::move(progId)] = std::move(factory);
}

void UnregisterClass(std::string_view progId) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  if (auto it = t.factories.find(progId); it != t.factories.end()) t.factories.erase(it);
}

bool HasClass(std::string_view progId) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.factories.find(progId) != t.factories.end();
}

cad::ObjectPtr CreateObject(std::string_view progId) {
  Table& t = TheTable();
  // The factory is copied out and run after the lock is released. The mutex is not recursive, so a
  // factory that itself called CreateObject under the lock would deadlock.
  Factory factory;
  {
    std::lock_guard lock(t.mutex);
    if (auto it = t.factories.find(progId); it != t.factories.end()) factory = it->second;
  }
  if (factory) return factory();

  const std::string id(progId);
  auto path = registry::Find(id);
  if (!path)
    throw ComError("class \"" + id + "\" is not registered (registry " + registry::Path().string() +
                   ")");
  // A relative path would be found from whatever the working folder happens to be.
  if (!std::filesystem::path(*path).is_absolute())
    throw ComError("class \"" + id + "\" is registered with the relative library path \"" + *path +
                   "\" (registry " + registry::Path().string() + "); register the library again");
  std::shared_ptr<PluginLibrary> library;
  {
    std::lock_guard lock(t.mutex);
    // If Open throws, the slot stays null and the next request for this path tries again.
    auto& slot = t.libraries[*path];
    if (!slot) slot = PluginLibrary::Open(*path);
    library = slot;
  }
  return library->CreateInstance(id);
}

}  // namespace com
