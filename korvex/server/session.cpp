// Handling of one client's messages: the envelope, the host methods, the object methods, and the
// mapping of every failure to an error reply.
#include "korvex/server/session.h"

#include <exception>

#include "platform/com/class_table.h"

namespace korvex::server {

namespace wire = com::wire;

namespace {

constexpr int kProtocolVersion = 1;

// A missing parameter and an explicit null look the same to callers. The reference points into the
// request or at the shared static null, so it must not be kept longer than the request.
const Json& Param(const wire::Request& request, const char* name) {
  static const Json null;
  auto it = request.params.find(name);
  return it == request.params.end() ? null : *it;
}

std::string StringParam(const wire::Request& request, const char* name) {
  const Json& v = Param(request, name);
  if (!v.is_string())
    throw ProtocolError(wire::kInvalidParams, request.method + " needs \"" + name +
                                                  "\" as a string, found " + wire::DescribeJson(v));
  return v.get<std::string>();
}

}  // namespace

Session::Session(HostServices host) : host_(std::move(host)) {}

Session::~Session() {
  ReleaseAll();
}

// All ids become unknown at once, whatever their counts. nextId_ is not reset, so an old id cannot
// come to mean a new object later.
void Session::ReleaseAll() {
  ids_.clear();
  // Moved out first: an object's destructor must not find the table half torn down.
  auto objects = std::move(objects_);
  // A moved-from map is valid but its contents are unspecified, so it is cleared explicitly before
  // the objects are let go.
  objects_.clear();
  objects.clear();
}

Session::Held& Session::Find(const Json& ref) {
  std::int64_t id = 0;
  try {
    id = wire::RefId(ref);
  } catch (const cad::DispatchError& e) {
    // Rethrown as kInvalidParams, because Reply would report a plain DispatchError as kHostError.
    throw ProtocolError(wire::kInvalidParams, e.what());
  }
  auto it = objects_.find(id);
  if (it == objects_.end())
    throw ProtocolError(wire::kUnknownObject,
                        "object " + std::to_string(id) + " is not held by this connection");
  return it->second;
}

// Returns a handle of the caller's own, so the object stays alive during a call even if its table
// entry goes away meanwhile.
cad::ObjectPtr Session::Resolve(const Json& ref) {
  return Find(ref).object;
}

// Sharing the same object twice gives the same id with a count of 2, so the client has to release
// it twice. A null object becomes JSON null and takes no id.
Json Session::Share(const cad::ObjectPtr& object) {
  if (!object) return nullptr;
  std::int64_t id;
  if (auto it = ids_.find(object.get()); it != ids_.end()) {
    id = it->second;
    ++objects_[id].count;
  } else {
    // Only a new object is measured against the limit; one that is already held can be shared
    // again even when the table is full.
    if (objects_.size() >= kMaxObjects)
      throw ProtocolError(wire::kTooManyObjects, "this connection holds " +
                                                     std::to_string(kMaxObjects) +
                                                     " objects already; release some first");
    id = nextId_++;
    objects_[id] = Held{object, 1};
    // Keying by raw address works because objects_ keeps the object alive as long as this key
    // exists, so the address cannot pass to another object.
    ids_[object.get()] = id;
  }
  Json ref = wire::MakeRef(id, object->ClassName());
  ref["interface"] = InterfaceOf(*object);
  return ref;
}

void Session::Release(const Json& ref) {
  Held& held = Find(ref);
  if (--held.count > 0) return;
  // This handle keeps the object alive through both erasures, since its address is still the key
  // to ids_. It is dropped on return, when the two tables agree again. The reference held is dead
  // once the entry is erased.
  cad::ObjectPtr last = std::move(held.object);
  objects_.erase(ids_.at(last.get()));
  ids_.erase(last.get());
}

std::string Session::Reply(std::string_view message) {
  wire::Error error;
  auto parsed = wire::ParseMessage(message, error);
  // No id could be read from the message, so the error carries a null one.
  if (!parsed) return wire::Encode(wire::ErrorMessage(nullptr, error));

  wire::Request request;
  if (!wire::DecodeRequest(*parsed, request, error))
    return wire::Encode(wire::ErrorMessage(request.id, error));

  try {
    Json result = Dispatch(request);
    // A notification is still carried out; only its reply is dropped, here for a result and after
    // the catch clauses for an error.
    if (request.notification) return {};
    return wire::Encode(wire::ResultMessage(request.id, std::move(result)));
  } catch (const ProtocolError& e) {
    error = {e.Code(), e.what()};
  } catch (const cad::DispatchError& e) {
    error = {wire::kHostError, e.what()};
  } catch (const com::ComError& e) {
    error = {wire::kHostError, e.what()};
  } catch (const std::exception& e) {
    error = {wire::kInternalError, std::string("the host failed: ") + e.what()};
  } catch (...) {
    error = {wire::kInternalError, "the host failed with an unknown error"};
  }
  if (request.notification) return {};
  return wire::Encode(wire::ErrorMessage(request.id, error));
}

Json Session::Dispatch(const wire::Request& request) {
  // The prefix alone decides. An unknown name such as "Korvex.Foo" ends in HostMethod's
  // kMethodNotFound and is not looked up in the method table.
  if (request.method.rfind("Korvex.", 0) == 0) return HostMethod(request);
  const MethodEntry* entry = FindMethod(request.method);
  if (!entry) throw ProtocolError(wire::kMethodNotFound, "no method \"" + request.method + "\"");
  return CallObjectMethod(*entry, request);
}

Json Session::CallObjectMethod(const MethodEntry& entry, const wire::Request& request) {
  const Json& self = Param(request, "this");
  if (!wire::IsRef(self))
    throw ProtocolError(wire::kInvalidParams, request.method +
                                                  " needs \"this\" as an object reference, found " +
                                                  wire::DescribeJson(self));
  cad::ObjectPtr object = Resolve(self);
  if (!entry.hasInterface(*object))
    throw ProtocolError(wire::kInvalidParams,
                        request.method + " called on " + std::string(object->ClassName()) +
                            ", which is not a " + std::string(entry.interfaceName));
  // A copy, because the request is const and absent arguments are replaced by an empty array.
  Json args = Param(request, "args");
  if (args.is_null()) args = Json::array();
  if (!args.is_array())
    throw ProtocolError(
        wire::kInvalidParams,
        request.method + " needs \"args\" as an array, found " + wire::DescribeJson(args));
  CallArgs callArgs(request.method, args, *this);
  Json value = entry.call(*object, callArgs);
  Json result = {{"value", std::move(value)}};
  // The whole argument array goes back, and only if the handler wrote to it, as ToModelUnits does
  // with its converted number.
  if (callArgs.WroteBack()) result["args"] = callArgs.All();
  return result;
}

Json Session::HostMethod(const wire::Request& request) {
  const std::string& m = request.method;
  if (m == "Korvex.Hello") {
    return {{"value", {{"protocol", kProtocolVersion}, {"host", "korvex"}}}};
  }
  if (m == "Korvex.Create") {
    const std::string name = StringParam(request, "class");
    // Only the host's own classes: a remote caller must not make the host load plug-in libraries.
    if (!com::HasClass(name))
      throw ProtocolError(wire::kHostError, "the host has no class \"" + name + "\"");
    return {{"value", Share(com::CreateObject(name))}};
  }
  if (m == "Korvex.Release") {
    Release(Param(request, "this"));
    return {{"value", nullptr}};
  }
  if (m == "Korvex.Methods") {
    return {{"value", MethodNames()}};
  }
  if (m == "Korvex.Dump") {
    // Calling an empty std::function would throw std::bad_function_call, which Reply would report
    // as an internal error. The other optional services are tested for the same reason.
    if (!host_.dump) throw ProtocolError(wire::kHostError, "this host has no drawing to dump");
    std::string text = host_.dump();
    // {"text": true}: the dump exactly as the host writes it to a file, as one string.
    if (Param(request, "text") == true) return {{"value", std::move(text)}};
    // With exceptions turned off, bad text gives a discarded value. The runtime_error thrown for
    // it reaches the client as kInternalError.
    Json dump = Json::parse(text, nullptr, false);
    if (dump.is_discarded()) throw std::runtime_error("the drawing's dump is not valid JSON");
    return {{"value", std::move(dump)}};
  }
  if (m == "Korvex.Save") {
    const std::string path = StringParam(request, "path");
    if (path.empty() || path.front() != '/')
      throw ProtocolError(wire::kInvalidParams,
                          "Korvex.Save needs an absolute path, found \"" + path + "\"");
    // A file name ends at a NUL: the drawing would go to another file than the one named.
    if (path.find('\0') != std::string::npos)
      throw ProtocolError(wire::kInvalidParams, "Korvex.Save needs a path without NUL characters");
    // Tested after the path, so a bad path is reported as such even by a host that cannot save.
    if (!host_.save) throw ProtocolError(wire::kHostError, "this host has no drawing to save");
    try {
      host_.save(path);
    } catch (const std::exception& e) {
      throw ProtocolError(wire::kHostError, e.what());
    }
    return {{"value", nullptr}};
  }
  if (m == "Korvex.Runs") {
    if (!host_.runs) throw ProtocolError(wire::kHostError, "this host has no recorded runs");
    return {{"value", host_.runs()}};
  }
  if (m == "Korvex.EditRun") {
    if (!host_.editRun) throw ProtocolError(wire::kHostError, "this host cannot edit a run");
    try {
      return {{"value", host_.editRun(request.params)}};
    } catch (const std::invalid_argument& e) {
      throw ProtocolError(wire::kInvalidParams, std::string("Korvex.EditRun: ") + e.what());
    } catch (const ProtocolError&) {
      // Keeps the error's own code, which the next clause would replace with kHostError.
      throw;
    } catch (const std::exception& e) {
      throw ProtocolError(wire::kHostError, e.what());
    }
  }
  throw ProtocolError(wire::kMethodNotFound, "no method \"" + m + "\"");
}

}  // namespace korvex::server
