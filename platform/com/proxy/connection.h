// The client side of the automation socket: one connection to the running host, opened on first
// use and again after it was lost. Calls are synchronous: a request, then its reply. Connecting
// gives up at once when no host listens (a message naming the socket), and waits at most a few
// seconds for a host too busy to accept; a reply that does not come within the reply timeout ends
// the connection with an error instead of hanging the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/com/proxy/wire.h"

namespace com::proxy {

// The host answered with an error; code is the wire's error code.
class RemoteError : public cad::DispatchError {
 public:
  RemoteError(int code, const std::string& message) : cad::DispatchError(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

class Connection {
 public:
  // The process's connection, to AutomationSocketPath() as it is when first used.
  static Connection& Default();

  explicit Connection(std::filesystem::path socket);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sends a request and returns its "result". Connects first when not connected. Throws
  // com::ComError when the host cannot be reached or the connection breaks (the connection is then
  // closed; the next call connects afresh), RemoteError for an error reply.
  wire::Json Call(std::string_view method, wire::Json params);
  // As Call, but only on the connection of that generation: objects of a lost connection do not
  // exist on a new one, so their calls fail instead of reaching some other object.
  wire::Json CallOn(std::uint64_t generation, std::string_view method, wire::Json params);
  // A message without reply; dropped silently when that generation's connection is gone.
  void NotifyOn(std::uint64_t generation, std::string_view method, wire::Json params) noexcept;

  // Grows by one with every connection made; 0 before the first.
  std::uint64_t Generation() const;
  bool Connected() const;
  const std::filesystem::path& SocketPath() const { return socket_; }
  void Close();

  void SetReplyTimeout(std::chrono::milliseconds timeout) { replyTimeout_ = timeout; }

 private:
  void ConnectLocked();
  void CloseLocked();
  wire::Json CallLocked(std::string_view method, wire::Json params);
  void SendLocked(const std::string& bytes, std::chrono::steady_clock::time_point deadline);
  [[noreturn]] void LostLocked(const std::string& why);

  std::filesystem::path socket_;
  mutable std::recursive_mutex mutex_;
  int fd_ = -1;
  std::uint64_t generation_ = 0;
  std::int64_t nextId_ = 1;
  wire::LineReader reader_;
  std::chrono::milliseconds replyTimeout_{60000};
};

}  // namespace com::proxy
