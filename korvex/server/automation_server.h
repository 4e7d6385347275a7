// The host's automation server: serves the object model to the user's other processes on one Unix
// socket (see com::proxy::AutomationSocketPath), one Session per connection. It is a non-blocking
// object for any event loop: watch fd() for readability (a poll loop in `korvex serve`, a
// QSocketNotifier in the window) and call ProcessEvents() on the thread that owns the drawing;
// every call runs there, between the loop's own events, and runs to its end before the next.
//
// Peers of another user are refused (SO_PEERCRED); a message over the size limit gets an error
// reply and the connection is closed; a client that disconnects loses every object it held. What
// one client can make the server hold is bounded: the bytes read and not yet handled (reading
// stops while they are over the bound) and the replies its reader has not taken. Half a message
// left too long closes the connection; when every place is taken, a client idle for a while gives
// its place to the newcomer, and a newcomer that finds none is told "too many clients".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "korvex/server/session.h"
#include "platform/com/proxy/wire.h"

namespace korvex::server {

struct ServerOptions {
  // Empty: com::proxy::AutomationSocketPath().
  std::filesystem::path socketPath;
  HostServices host;
  std::size_t maxClients = 64;
  // Messages one client may run per ProcessEvents, so that one busy client cannot starve the
  // window or the other clients.
  std::size_t messagesPerTurn = 64;
  // Replies waiting for a slow reader beyond this stop that client's further requests until it
  // reads.
  std::size_t maxPendingOutput = 16u << 20;
  // Bytes read but not yet handled beyond this stop reading from that client until its
  // messages have run (at least one whole message must fit).
  std::size_t maxPendingInput = 2 * com::wire::kMaxMessageBytes;
  // A message begun and not ended for this long closes the connection.
  std::chrono::milliseconds incompleteTimeout{10000};
  // With every place taken, a client that has sent nothing for this long (those holding no
  // objects first, then the longest idle) is closed to make room for a new one.
  std::chrono::milliseconds idleTimeout{30000};
  // Where refused peers and dropped connections are reported; empty: stderr.
  std::function<void(const std::string&)> log;
};

class AutomationServer {
 public:
  // Makes sure the socket's folder is private, replaces a stale socket file, binds (0600) and
  // listens. Throws com::ComError naming the socket when another host already serves it, when
  // the path is not a socket, or when the folder is unsafe.
  static std::unique_ptr<AutomationServer> Start(ServerOptions options);
  // Closes every connection (releasing its objects) and removes the socket file if still ours.
  ~AutomationServer();
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

  // Readable whenever ProcessEvents has something to do.
  int fd() const { return epoll_; }
  // Accepts, reads, runs complete requests and writes replies; never blocks. Called again from
  // inside a call (a nested event loop), it does nothing.
  void ProcessEvents();

  const std::filesystem::path& SocketPath() const { return options_.socketPath; }
  std::size_t ClientCount() const { return clients_.size(); }
  // Connections accepted since Start (refused peers not counted).
  std::size_t AcceptedCount() const { return accepted_; }
  // Bytes held for all clients: read and not yet handled, and replies not yet taken.
  std::size_t BufferedBytes() const;

 private:
  struct Client;
  explicit AutomationServer(ServerOptions options);
  void Accept();
  // Makes room for one more client by closing the one idle longest; false when none may go.
  bool MakeRoom();
  void Refuse(int fd, const com::wire::Error& error);
  void CloseStaleMessages();
  void Read(Client& client);
  void RunPending(Client& client);
  void Flush(Client& client);
  void UpdateInterest(Client& client);
  void Close(int fd, const std::string& why);
  void Log(const std::string& text) const;

  ServerOptions options_;
  int epoll_ = -1;
  int listen_ = -1;
  int wake_ = -1;  // an eventfd: set while some client has complete requests left to run
  int tick_ = -1;  // a timerfd: the sweep for half messages left too long
  ino_t socketInode_ = 0;
  std::map<int, std::unique_ptr<Client>> clients_;
  std::set<int> pending_;
  std::size_t accepted_ = 0;
  bool running_ = false;
};

}  // namespace korvex::server
