// Typed reading of a call's arguments, with messages that name the method and the argument.
#include <cmath>
#include <limits>

#include "korvex/server/dispatch.h"

namespace korvex::server {

using com::wire::DescribeJson;

// Turns a request's JSON arguments into C++ values. The typed readers go through At, which checks
// the index, then test the JSON type; a mismatch ends in Fail, which names the method and the
// argument. References are resolved through the connection's CallContext. The constructor copies
// the method name but only refers to args and context, so both must outlive this object.
CallArgs::CallArgs(std::string_view method, Json& args, CallContext& context)
    : method_(method), args_(args), context_(context) {}

void CallArgs::ExpectCount(std::size_t count) const {
  if (args_.size() != count)
    throw ProtocolError(com::wire::kInvalidParams, method_ + " takes " + std::to_string(count) +
                                                       " argument" + (count == 1 ? "" : "s") +
                                                       ", " + std::to_string(args_.size()) +
                                                       " given");
}

const Json& CallArgs::At(std::size_t i) const {
  if (i >= args_.size()) Fail(i, "is missing");
  return args_[i];
}

// i counts from 0 and the message from 1, so Fail(0, ...) reports argument 1.
void CallArgs::Fail(std::size_t i, const std::string& what) const {
  throw ProtocolError(com::wire::kInvalidParams,
                      "argument " + std::to_string(i + 1) + " of " + method_ + " " + what);
}

void CallArgs::WrongInterface(std::size_t i, const char* interfaceName,
                              const cad::Object& found) const {
  Fail(i, std::string("must be a ") + interfaceName + ", found " + std::string(found.ClassName()));
}

double CallArgs::Number(std::size_t i) const {
  const Json& v = At(i);
  if (!v.is_number()) Fail(i, "must be a number, found " + DescribeJson(v));
  return v.get<double>();
}

int CallArgs::Int(std::size_t i) const {
  // Reading a double first lets 3.0 pass as 3, while 2.5 differs from its trunc and fails. NaN
  // fails that test too, being unequal to itself, and infinities fail the range test, so the cast
  // only sees values an int can hold.
  const double d = Number(i);
  if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max())
    Fail(i, "must be a 32-bit integer");
  return static_cast<int>(d);
}

std::int16_t CallArgs::Int16(std::size_t i) const {
  // As in Int with narrower limits: 32767 passes, 32768 fails before the cast.
  const double d = Number(i);
  if (d != std::trunc(d) || d < std::numeric_limits<std::int16_t>::min() ||
      d > std::numeric_limits<std::int16_t>::max())
    Fail(i, "must be a 16-bit integer");
  return static_cast<std::int16_t>(d);
}

std::string CallArgs::String(std::size_t i) const {
  const Json& v = At(i);
  if (!v.is_string()) Fail(i, "must be a string, found " + DescribeJson(v));
  return v.get<std::string>();
}

cad::Variant CallArgs::Value(std::size_t i) const {
  const Json& v = At(i);
  try {
    return com::wire::ToVariant(v, [this, i](const Json& ref) {
      auto object = context_.Resolve(ref);
      // A value may end up stored in a host object (a list item, typed or by name). Objects that
      // hold other objects could then close a cycle (a list holding itself) that would outlive
      // the client's connection; no caller hands them over as values.
      const std::string_view kind = InterfaceOf(*object);
      if (kind == "CadList" || kind == "GeomOperation" || kind == "SolidModeller")
        Fail(i, "must not be a " + std::string(kind));
      keepAlive_.push_back(object);
      return object;
    });
  } catch (const ProtocolError&) {
    // ProtocolError derives from DispatchError, so it is caught first: the next handler would
    // replace its code, such as kUnknownObject, with kInvalidParams.
    throw;
  } catch (const cad::DispatchError& e) {
    Fail(i, e.what());
  }
}

// Unlike Ref and Value, this leaves nothing in keepAlive_: the caller must hold the returned
// pointer while it uses the object.
cad::ObjectPtr CallArgs::Object(std::size_t i) const {
  const Json& v = At(i);
  if (!com::wire::IsRef(v)) Fail(i, "must be an object reference, found " + DescribeJson(v));
  return context_.Resolve(v);
}

// args_ is a reference, so this changes the caller's JSON, and a later read of argument i sees the
// new value.
void CallArgs::WriteBack(std::size_t i, Json value) {
  args_[i] = std::move(value);
  wroteBack_ = true;
}

Json CallArgs::FromVariant(const cad::Variant& value) const {
  return com::wire::FromVariant(value, [this](const cad::ObjectPtr& o) { return Share(o); });
}

}  // namespace korvex::server
