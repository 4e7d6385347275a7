// The remote handle and the conversion of values between proxies and the wire.
#include <cmath>

#include "platform/com/class_table.h"
#include "platform/com/proxy/proxies.h"

namespace com::proxy {

// Each proxy is tied to the connection generation it was created in, because its id means
// something only to the host session that issued it. RefId throws for a malformed reference; the
// object is then never constructed, so its destructor sends no release.
RemoteHandle::RemoteHandle(Connection& connection, const wire::Json& ref)
    : connection_(connection),
      generation_(connection.Generation()),
      id_(wire::RefId(ref)),
      className_(ref.value("class", std::string("Korvex.Object"))) {}

RemoteHandle::~RemoteHandle() {
  connection_.NotifyOn(generation_, "Korvex.Release", {{"this", Ref()}});
}

// Builds the params as {"this": ref, "args": args} and returns the whole reply object, because
// InPlace and CreateLayer also need its "args" member and not just "value".
wire::Json RemoteHandle::CallMethod(std::string_view method, wire::Json args) const {
  wire::Json result =
      connection_.CallOn(generation_, method, {{"this", Ref()}, {"args", std::move(args)}});
  if (!result.is_object()) throw cad::DispatchError(std::string(method) + ": malformed reply");
  return result;
}

wire::Json RemoteHandle::Value(std::string_view method, wire::Json args) const {
  wire::Json result = CallMethod(method, std::move(args));
  // A reply without "value" reads as null. That suits calls whose answer is discarded, while
  // AsNumber and AsInt turn the same null into a DispatchError.
  auto value = result.find("value");
  return value == result.end() ? wire::Json() : std::move(*value);
}

double RemoteHandle::NumberValue(std::string_view method, wire::Json args) const {
  return AsNumber(Value(method, std::move(args)), method);
}

int RemoteHandle::IntValue(std::string_view method, wire::Json args) const {
  return AsInt(Value(method, std::move(args)), method);
}

wire::Json RefOf(Connection& connection, const cad::Object& object) {
  const auto* handle = dynamic_cast<const RemoteHandle*>(&object);
  // A handle on another Connection is refused like a local object, since its id could name
  // something else here.
  if (!handle || &handle->Link() != &connection)
    throw cad::DispatchError("only objects made by the Korvex host can be passed to it (" +
                             std::string(object.ClassName()) + " is not)");
  if (handle->Generation() != connection.Generation())
    throw ComError("this " + std::string(object.ClassName()) +
                   " belonged to a connection to the host that was lost; create it again");
  return handle->Ref();
}

wire::Json Encode(Connection& connection, const cad::Variant& value) {
  return wire::FromVariant(value, [&](const cad::ObjectPtr& o) { return RefOf(connection, *o); });
}

cad::Variant Decode(Connection& connection, const wire::Json& value) {
  return wire::ToVariant(value, [&](const wire::Json& ref) { return MakeProxy(connection, ref); });
}

double AsNumber(const wire::Json& value, std::string_view method) {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  throw cad::DispatchError(std::string(method) + ": the host answered " +
                           wire::DescribeJson(value) + " where a number was due");
}

int AsInt(const wire::Json& value, std::string_view method) {
  const double d = AsNumber(value, method);
  // Tested before the cast, because converting an out-of-range double to int is undefined. 3.0
  // passes; 3.5 and 2147483648 throw, and so does -2147483648, as the limit is symmetric.
  if (d != std::trunc(d) || std::abs(d) > 2147483647.0)
    throw cad::DispatchError(std::string(method) + ": the host answered a non-integer");
  return static_cast<int>(d);
}

}  // namespace com::proxy
