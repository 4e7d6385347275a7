// The root of the host object model: every host object (solid, list, vector, work plane, crossing,
// the plug-in class itself) is a cad::Object held by std::shared_ptr, and can also be reached by
// member name through GetProperty / SetProperty / Invoke. Named access is how the plug-in reads the
// few members the host publishes only by name ("body" of a crossing, "Point"/"Vector" of a work
// plane's definition, "Put"/"Get"), and how the automation server and its client proxies talk about
// any object without knowing its C++ type.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cad {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// A value crossing a by-name call. Integers travel as doubles (the object model's 16- and 32-bit
// integers are all exactly representable). monostate is "nothing" (an empty variant, a null).
using Variant = std::variant<std::monostate, double, std::string, ObjectPtr>;

// Raised by the default by-name members and by implementations for an unknown member or a wrong
// argument; the host's boundary (automation server, plug-in loader) turns it into an error reply.
class DispatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  // The programmatic class name the object was created under, e.g. "Korvex.Solid".
  virtual std::string_view ClassName() const = 0;

  virtual Variant GetProperty(std::string_view name);
  virtual void SetProperty(std::string_view name, const Variant& value);
  // Arguments are passed by reference: a method may write back into args (as "Get" does).
  virtual Variant Invoke(std::string_view name, std::vector<Variant>& args);
};

inline Variant Object::GetProperty(std::string_view name) {
  throw DispatchError(std::string(ClassName()) + " has no property \"" + std::string(name) + "\"");
}
inline void Object::SetProperty(std::string_view name, const Variant&) {
  throw DispatchError(std::string(ClassName()) + " has no settable property \"" +
                      std::string(name) + "\"");
}
inline Variant Object::Invoke(std::string_view name, std::vector<Variant>&) {
  throw DispatchError(std::string(ClassName()) + " has no method \"" + std::string(name) + "\"");
}

// Helpers for by-name access from typed code.
inline double AsDouble(const Variant& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  throw DispatchError("expected a number");
}
inline ObjectPtr AsObject(const Variant& v) {
  if (const ObjectPtr* o = std::get_if<ObjectPtr>(&v)) return *o;
  throw DispatchError("expected an object");
}
template <class T>
std::shared_ptr<T> As(const Variant& v) {
  auto typed = std::dynamic_pointer_cast<T>(AsObject(v));
  if (!typed) throw DispatchError("object of the wrong class");
  return typed;
}

}  // namespace cad
