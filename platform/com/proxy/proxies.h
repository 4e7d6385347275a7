// The proxy classes behind InstallClientClasses: a handle on one host object (connection
// generation, id, class), the by-name members every proxy forwards, and the making of a proxy of
// the right interface for a reference the host sends back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cad/object.h"
#include "platform/com/proxy/connection.h"

namespace com::proxy {

class RemoteHandle {
 public:
  RemoteHandle(Connection& connection, const wire::Json& ref);
  virtual ~RemoteHandle();
  RemoteHandle(const RemoteHandle&) = delete;
  RemoteHandle& operator=(const RemoteHandle&) = delete;

  std::int64_t Id() const { return id_; }
  std::uint64_t Generation() const { return generation_; }
  Connection& Link() const { return connection_; }
  wire::Json Ref() const { return wire::MakeRef(id_); }

  // The whole result of a method call ({"value", and "args" for by-reference arguments}).
  wire::Json CallMethod(std::string_view method, wire::Json args) const;
  // The value of a method call.
  wire::Json Value(std::string_view method, wire::Json args = wire::Json::array()) const;
  // The value of a method call as a number / an integer (see AsNumber, AsInt).
  double NumberValue(std::string_view method, wire::Json args = wire::Json::array()) const;
  int IntValue(std::string_view method, wire::Json args = wire::Json::array()) const;

 protected:
  const std::string& RemoteClass() const { return className_; }

 private:
  Connection& connection_;
  std::uint64_t generation_;
  std::int64_t id_;
  std::string className_;
};

// A proxy for a reference the host sent ({"$ref", "class", "interface"}), of the interface named.
cad::ObjectPtr MakeProxy(Connection& connection, const wire::Json& ref);

// Values to and from the wire for this connection. Objects sent must be proxies of its current
// generation; anything else is a cad::DispatchError.
wire::Json Encode(Connection& connection, const cad::Variant& value);
cad::Variant Decode(Connection& connection, const wire::Json& value);
wire::Json RefOf(Connection& connection, const cad::Object& object);

// The host's reply as a number / an integer, or a DispatchError naming the method.
double AsNumber(const wire::Json& value, std::string_view method);
int AsInt(const wire::Json& value, std::string_view method);

// Every proxy: the class name the host gave, and by-name access forwarded as Object.GetProperty,
// Object.SetProperty and Object.Invoke (whose by-reference arguments are written back).
template <class Interface>
class Proxy : public Interface, public RemoteHandle {
 public:
  Proxy(Connection& connection, const wire::Json& ref) : RemoteHandle(connection, ref) {}

  std::string_view ClassName() const override { return RemoteClass(); }

  cad::Variant GetProperty(std::string_view name) override {
    return Decode(Link(), Value("Object.GetProperty", {std::string(name)}));
  }
  void SetProperty(std::string_view name, const cad::Variant& value) override {
    Value("Object.SetProperty", {std::string(name), Encode(Link(), value)});
  }
  cad::Variant Invoke(std::string_view name, std::vector<cad::Variant>& args) override {
    wire::Json list = wire::Json::array();
    for (const auto& a : args) list.push_back(Encode(Link(), a));
    wire::Json result = CallMethod("Object.Invoke", {std::string(name), std::move(list)});
    if (auto back = result.find("args"); back != result.end() && back->is_array() &&
                                         back->size() == 2 && (*back)[1].is_array() &&
                                         (*back)[1].size() == args.size()) {
      for (std::size_t i = 0; i < args.size(); ++i) args[i] = Decode(Link(), (*back)[1][i]);
    }
    return Decode(Link(), result.value("value", wire::Json()));
  }
};

}  // namespace com::proxy
