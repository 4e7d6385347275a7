// Objects created by programmatic class name. A process fills the in-process class table with the
// classes it serves (the host registers its object model; Parvane registers client proxies of the
// same names); CreateObject looks there first, then in the per-user class registry, whose entries
// name plug-in libraries that are loaded on first use.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cad/object.h"

namespace com {

class ComError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Factory = std::function<cad::ObjectPtr()>;

// Replaces any earlier factory of the same name.
void RegisterClass(std::string progId, Factory factory);
void UnregisterClass(std::string_view progId);
bool HasClass(std::string_view progId);

// Throws ComError naming the class when it is neither in the table nor in the registry, or when
// its library cannot be loaded.
cad::ObjectPtr CreateObject(std::string_view progId);

template <class T>
std::shared_ptr<T> Create(std::string_view progId) {
  auto typed = std::dynamic_pointer_cast<T>(CreateObject(progId));
  if (!typed)
    throw ComError("class \"" + std::string(progId) + "\" does not have the interface asked for");
  return typed;
}

}  // namespace com
