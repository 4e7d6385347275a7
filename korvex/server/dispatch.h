// The typed methods of the object model as the server calls them: one table per cad/ interface,
// from the wire name ("SolidModeller.Rotate") to a call of the C++ interface, so the server serves
// any implementation of cad/*.h. Arguments are checked one by one (count, JSON type, integer range,
// the interface of each referenced object) before the method runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cad/object.h"
#include "platform/com/proxy/wire.h"

namespace korvex::server {

using com::wire::Json;

// What a method may ask of the connection it runs for.
class CallContext {
 public:
  virtual ~CallContext() = default;
  // The object of a {"$ref"}; throws ProtocolError(kUnknownObject) for an id the connection does
  // not hold.
  virtual cad::ObjectPtr Resolve(const Json& ref) = 0;
  // A reference the client may use from now on ({"$ref", "class", "interface"}).
  virtual Json Share(const cad::ObjectPtr& object) = 0;
};

// A failure the client caused, with its wire error code (com::wire::ErrorCode): an unknown object
// (kUnknownObject), a wrong argument (kInvalidParams), too many objects (kTooManyObjects).
class ProtocolError : public cad::DispatchError {
 public:
  ProtocolError(int code, const std::string& message) : cad::DispatchError(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The arguments of one call, read with their expected types. Every accessor throws
// ProtocolError(kInvalidParams) naming the method and the argument (from 1) when the type is wrong.
class CallArgs {
 public:
  CallArgs(std::string_view method, Json& args, CallContext& context);

  void ExpectCount(std::size_t count) const;
  double Number(std::size_t i) const;
  int Int(std::size_t i) const;
  std::int16_t Int16(std::size_t i) const;
  std::string String(std::size_t i) const;
  // Any value; an object that holds other objects (a list, an operation, a modeller) is refused.
  cad::Variant Value(std::size_t i) const;
  cad::ObjectPtr Object(std::size_t i) const;
  template <class T>
  T& Ref(std::size_t i, const char* interfaceName) const {
    auto object = Object(i);
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) WrongInterface(i, interfaceName, *object);
    keepAlive_.push_back(std::move(object));
    return *typed;
  }
  // An argument the method wrote back (by-reference arguments); the reply carries every argument.
  void WriteBack(std::size_t i, Json value);
  bool WroteBack() const { return wroteBack_; }
  const Json& All() const { return args_; }

  Json Share(const cad::ObjectPtr& object) const { return context_.Share(object); }
  CallContext& Context() const { return context_; }
  Json FromVariant(const cad::Variant& value) const;

 private:
  [[noreturn]] void Fail(std::size_t i, const std::string& what) const;
  [[noreturn]] void WrongInterface(std::size_t i, const char* interfaceName,
                                   const cad::Object& found) const;
  const Json& At(std::size_t i) const;

  std::string method_;
  Json& args_;
  CallContext& context_;
  bool wroteBack_ = false;
  mutable std::vector<cad::ObjectPtr> keepAlive_;  // objects referenced during the call
};

// A method: runs on `self` (already checked to have the method's interface) and returns the value
// of the call (null for none).
using Method = std::function<Json(cad::Object& self, CallArgs& args)>;

struct MethodEntry {
  std::string_view interfaceName;
  std::function<bool(const cad::Object&)> hasInterface;
  Method call;
};

// Null for an unknown name.
const MethodEntry* FindMethod(std::string_view name);
// Every method name, sorted (for the protocol's "Korvex.Methods").
std::vector<std::string> MethodNames();

// The most specific cad interface an object implements: "CadSystem", ..., else "Object".
std::string_view InterfaceOf(const cad::Object& object);

// Registration of the tables, one per group of interfaces (dispatch_*.cpp).
using MethodTable = std::vector<std::pair<std::string, MethodEntry>>;
void AddSystemMethods(MethodTable& table);
void AddModellerMethods(MethodTable& table);
void AddValueMethods(MethodTable& table);
void AddGeometryMethods(MethodTable& table);

// Builds a table entry of interface T from a lambda taking (T&, CallArgs&).
template <class T, class F>
std::pair<std::string, MethodEntry> Entry(std::string_view interfaceName, std::string_view method,
                                          F f) {
  MethodEntry e{
      interfaceName,
      [](const cad::Object& o) {
        if constexpr (std::is_same_v<T, cad::Object>)
          return true;
        else
          return dynamic_cast<const T*>(&o) != nullptr;
      },
      [f](cad::Object& self, CallArgs& args) -> Json { return f(dynamic_cast<T&>(self), args); }};
  return {std::string(interfaceName) + "." + std::string(method), std::move(e)};
}

// The value of a member call on the wire: null for void, a reference for an object, else the
// number or text itself.
template <class F>
Json ResultOf(CallArgs& args, F call) {
  using R = decltype(call());
  if constexpr (std::is_void_v<R>) {
    call();
    return nullptr;
  } else if constexpr (requires(R r) { r.get(); }) {
    return args.Share(call());
  } else {
    return call();
  }
}

// Table entries of the common shapes: a member without arguments, or with one integer, one
// number or one text.
template <auto Member, class T>
Json Nullary(T& self, CallArgs& a) {
  a.ExpectCount(0);
  return ResultOf(a, [&] { return (self.*Member)(); });
}
template <auto Member, class T>
Json WithInt(T& self, CallArgs& a) {
  a.ExpectCount(1);
  const int value = a.Int(0);
  return ResultOf(a, [&] { return (self.*Member)(value); });
}
template <auto Member, class T>
Json WithNumber(T& self, CallArgs& a) {
  a.ExpectCount(1);
  const double value = a.Number(0);
  return ResultOf(a, [&] { return (self.*Member)(value); });
}
template <auto Member, class T>
Json WithText(T& self, CallArgs& a) {
  a.ExpectCount(1);
  const std::string value = a.String(0);
  return ResultOf(a, [&] { return (self.*Member)(value); });
}

}  // namespace korvex::server
