// One client's conversation with the host, without the socket: the objects the client holds (ids
// handed out by this connection only, counted, all released when the session ends) and the
// handling of one message into one reply. The automation server owns one Session per connection;
// tests and the fuzz target drive a Session directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvex/server/dispatch.h"

namespace korvex::server {

// What the host offers beyond its objects; any may be empty (the method then answers an error).
struct HostServices {
  // The running drawing's dump (the JSON text of korvex::DumpJson).
  std::function<std::string()> dump;
  // Saves the running drawing to an absolute path.
  std::function<void(const std::string& path)> save;
  // The drawing's run records (Korvex.Runs), and a recorded run run again with changed answers
  // (Korvex.EditRun: params in, the new run out). editRun throws std::invalid_argument for bad
  // params and other errors for an edit that did not complete.
  std::function<Json()> runs;
  std::function<Json(const Json& params)> editRun;
};

class Session : public CallContext {
 public:
  // A client may hold at most this many distinct objects at once.
  static constexpr std::size_t kMaxObjects = 100000;

  explicit Session(HostServices host);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Handles one message; returns the reply as sent (with its newline), or "" when none is due (a
  // notification). Never throws for anything the client sent.
  std::string Reply(std::string_view message);

  // Drops every object the client holds.
  void ReleaseAll();
  // Distinct objects the client holds now.
  std::size_t HeldCount() const { return objects_.size(); }

  cad::ObjectPtr Resolve(const Json& ref) override;
  Json Share(const cad::ObjectPtr& object) override;

 private:
  Json Dispatch(const com::wire::Request& request);
  Json CallObjectMethod(const MethodEntry& entry, const com::wire::Request& request);
  Json HostMethod(const com::wire::Request& request);
  void Release(const Json& ref);

  struct Held {
    cad::ObjectPtr object;
    std::size_t count = 0;  // references handed out and not yet released
  };
  // The entry of a reference; ProtocolError for a malformed or unknown one.
  Held& Find(const Json& ref);
  HostServices host_;
  std::unordered_map<std::int64_t, Held> objects_;
  std::unordered_map<const cad::Object*, std::int64_t> ids_;
  std::int64_t nextId_ = 1;
};

}  // namespace korvex::server
