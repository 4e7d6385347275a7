// Sockets and event handling of the automation server (epoll; every descriptor non-blocking).
#include "korvex/server/automation_server.h"

#include <malloc.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/com/class_table.h"
#include "platform/com/proxy/socket_path.h"

namespace korvex::server {

namespace wire = com::wire;
using Clock = std::chrono::steady_clock;
// A client holding at least this many objects frees enough at its disconnect to give back.
constexpr std::size_t kManyObjects = 1000;

struct AutomationServer::Client {
  Client(int fd, HostServices host) : fd(fd), session(std::move(host)) {}
  int fd;
  Clock::time_point lastHeard = Clock::now();
  // Since when the bytes held are the beginning of a message and nothing more.
  std::optional<Clock::time_point> incompleteSince;
  Session session;
  wire::LineReader reader;
  std::string out;
  std::size_t outOffset = 0;
  bool closing = false;  // close once the output is written
  bool peerGone = false;
  std::uint32_t interest = 0;
};

namespace {

[[noreturn]] void Fail(const std::filesystem::path& socket, const std::string& what) {
  throw com::ComError("automation socket " + socket.string() + ": " + what);
}

sockaddr_un AddressOf(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = socket.string();
  if (text.size() >= sizeof(address.sun_path))
    Fail(socket, "path longer than " + std::to_string(sizeof(address.sun_path) - 1) + " bytes");
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// True when something accepts connections at the socket.
bool Answers(const sockaddr_un& address) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

AutomationServer::AutomationServer(ServerOptions options) : options_(std::move(options)) {}

std::unique_ptr<AutomationServer> AutomationServer::Start(ServerOptions options) {
  if (options.socketPath.empty()) options.socketPath = com::proxy::AutomationSocketPath();
  const auto socket = options.socketPath;
  com::proxy::CheckSocketFolder(socket.parent_path(), /*create=*/true);
  const sockaddr_un address = AddressOf(socket);

  struct stat st {};
  if (::lstat(socket.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) Fail(socket, "exists and is not a socket; not replacing it");
    if (Answers(address)) Fail(socket, "another Korvex host already serves this user there");
    ::unlink(socket.c_str());  // left behind by a host that did not end cleanly
  }

  std::unique_ptr<AutomationServer> server(new AutomationServer(std::move(options)));
  server->listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (server->listen_ < 0) Fail(socket, std::strerror(errno));
  const mode_t oldMask = ::umask(0177);
  const int bound =
      ::bind(server->listen_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  const int bindErrno = errno;
  ::umask(oldMask);
  if (bound != 0) Fail(socket, std::string("cannot bind: ") + std::strerror(bindErrno));
  ::chmod(socket.c_str(), 0600);
  if (::lstat(socket.c_str(), &st) == 0) server->socketInode_ = st.st_ino;
  if (::listen(server->listen_, 16) != 0) Fail(socket, std::strerror(errno));

  server->epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  server->wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  server->tick_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (server->epoll_ < 0 || server->wake_ < 0 || server->tick_ < 0)
    Fail(socket, std::strerror(errno));
  // The sweep runs a few times per timeout, at most once a second.
  const auto period = std::clamp(server->options_.incompleteTimeout / 4,
                                 std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
  itimerspec every{};
  every.it_interval.tv_sec = period.count() / 1000;
  every.it_interval.tv_nsec = (period.count() % 1000) * 1000000;
  every.it_value = every.it_interval;
  ::timerfd_settime(server->tick_, 0, &every, nullptr);
  for (int fd : {server->listen_, server->wake_, server->tick_}) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = fd;
    ::epoll_ctl(server->epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
  return server;
}

AutomationServer::~AutomationServer() {
  while (!clients_.empty()) Close(clients_.begin()->first, "");
  if (listen_ >= 0) {
    ::close(listen_);
    struct stat st {};
    if (::lstat(options_.socketPath.c_str(), &st) == 0 && st.st_ino == socketInode_)
      ::unlink(options_.socketPath.c_str());
  }
  if (wake_ >= 0) ::close(wake_);
  if (tick_ >= 0) ::close(tick_);
  if (epoll_ >= 0) ::close(epoll_);
}

std::size_t AutomationServer::BufferedBytes() const {
  std::size_t total = 0;
  for (const auto& [fd, client] : clients_)
    total += client->reader.Pending() + client->out.size() - client->outOffset;
  return total;
}

void AutomationServer::Log(const std::string& text) const {
  if (options_.log)
    options_.log(text);
  else
    std::fprintf(stderr, "korvex: automation: %s\n", text.c_str());
}

void AutomationServer::ProcessEvents() {
  // A call that runs an event loop of its own (a redraw that lets the window repaint) may bring
  // the loop back here. Nothing may run then: calls run one at a time, each to its end, and the
  // connection of the running call must not go away under it. The wake-up makes the outer loop
  // call again once the running call is over.
  if (running_) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof(one));
    return;
  }
  running_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  std::uint64_t drained;
  while (::read(wake_, &drained, sizeof(drained)) > 0) {
  }
  epoll_event events[32];
  const int n = ::epoll_wait(epoll_, events, 32, 0);
  for (int i = 0; i < n; ++i) {
    const int fd = events[i].data.fd;
    if (fd == listen_) {
      Accept();
      continue;
    }
    if (fd == wake_) continue;
    if (fd == tick_) {
      std::uint64_t expirations;
      [[maybe_unused]] auto got = ::read(tick_, &expirations, sizeof(expirations));
      CloseStaleMessages();
      continue;
    }
    if (auto it = clients_.find(fd); it != clients_.end() && (events[i].events & EPOLLOUT))
      Flush(*it->second);  // may close the connection
    if (auto it = clients_.find(fd);
        it != clients_.end() && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)))
      Read(*it->second);
  }
  // Everyone with complete requests gets a turn, including those left over from the last call.
  const std::set<int> turn = std::move(pending_);
  pending_.clear();
  for (int fd : turn) {
    auto it = clients_.find(fd);
    if (it != clients_.end()) RunPending(*it->second);
  }
  if (!pending_.empty()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_, &one, sizeof(one));
  }
}

void AutomationServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: no more waiting; other errors: try at the next readiness
    ucred peer{};
    socklen_t length = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
      Log("refused a connection from user " + std::to_string(peer.uid) + " (pid " +
          std::to_string(peer.pid) + "): only this user's programs may connect");
      ::close(fd);
      continue;
    }
    if (clients_.size() >= options_.maxClients && !MakeRoom()) {
      Log("refused a connection: " + std::to_string(options_.maxClients) + " clients already");
      Refuse(fd,
             {wire::kTooManyClients, "too many clients: " + std::to_string(options_.maxClients) +
                                         " connected and busy; try again later"});
      continue;
    }
    auto client = std::make_unique<Client>(fd, options_.host);
    Client& c = *client;
    clients_.emplace(fd, std::move(client));
    ++accepted_;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.fd = fd;
    c.interest = ev.events;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
  }
}

bool AutomationServer::MakeRoom() {
  const auto now = Clock::now();
  Client* leave = nullptr;
  for (auto& [fd, client] : clients_) {
    if (now - client->lastHeard < options_.idleTimeout) continue;
    const auto rank = [](const Client& c) {
      return std::make_pair(c.session.HeldCount() > 0, c.lastHeard);
    };
    if (leave == nullptr || rank(*client) < rank(*leave)) leave = client.get();
  }
  if (leave == nullptr) return false;
  Refuse(leave->fd,
         {wire::kTimedOut, "idle for " + std::to_string(options_.idleTimeout.count() / 1000) +
                               " s while every place was taken; closing the connection"});
  Close(leave->fd, "closed an idle connection to make room for a new one");
  return true;
}

void AutomationServer::Refuse(int fd, const wire::Error& error) {
  // Best effort: the line fits in any empty socket buffer, and a peer that cannot take it is
  // going anyway.
  const std::string line = wire::Encode(wire::ErrorMessage(nullptr, error));
  [[maybe_unused]] auto sent = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (clients_.count(fd) == 0) ::close(fd);
}

void AutomationServer::CloseStaleMessages() {
  const auto now = Clock::now();
  std::vector<int> stale;
  for (auto& [fd, client] : clients_)
    // A client whose replies wait for it is not read from: its half message is not its fault.
    if (!client->closing && client->incompleteSince &&
        client->out.size() - client->outOffset < options_.maxPendingOutput &&
        now - *client->incompleteSince >= options_.incompleteTimeout)
      stale.push_back(fd);
  for (int fd : stale) {
    Client& client = *clients_.at(fd);
    client.out += wire::Encode(wire::ErrorMessage(
        nullptr, {wire::kTimedOut, "message begun and not ended within " +
                                       std::to_string(options_.incompleteTimeout.count()) +
                                       " ms; closing the connection"}));
    client.closing = true;
    Flush(client);  // may close the connection
  }
}

void AutomationServer::Read(Client& client) {
  if (client.closing || client.out.size() - client.outOffset >= options_.maxPendingOutput) return;
  char buffer[65536];
  std::size_t total = 0;
  while (total < (1u << 20) && client.reader.Pending() < options_.maxPendingInput) {
    const ssize_t got = ::recv(client.fd, buffer, sizeof(buffer), 0);
    if (got > 0) {
      client.lastHeard = Clock::now();
      client.reader.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
      total += static_cast<std::size_t>(got);
      if (client.reader.Oversized()) break;
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      client.peerGone = true;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  pending_.insert(client.fd);
}

void AutomationServer::RunPending(Client& client) {
  const int fd = client.fd;
  std::size_t ran = 0;
  bool drained = false;
  while (ran < options_.messagesPerTurn && !client.closing &&
         client.out.size() - client.outOffset < options_.maxPendingOutput) {
    auto message = client.reader.Next();
    if (!message) {
      drained = true;
      break;
    }
    client.incompleteSince.reset();
    client.out += client.session.Reply(*message);
    ++ran;
  }
  if (client.reader.Pending() == 0)
    client.incompleteSince.reset();
  else if (drained && !client.incompleteSince)
    client.incompleteSince = Clock::now();
  if (client.reader.Oversized() && !client.closing) {
    client.out += wire::Encode(wire::ErrorMessage(
        nullptr,
        {wire::kMessageTooLarge, "message larger than " + std::to_string(wire::kMaxMessageBytes) +
                                     " bytes; closing the connection"}));
    client.closing = true;
  }
  const bool more = !client.closing && ran == options_.messagesPerTurn;
  if (client.peerGone && !more) {
    // Whatever it sent in full has run; nothing can be answered any more.
    Close(fd, "");
    return;
  }
  if (more) pending_.insert(fd);
  Flush(client);
}

void AutomationServer::Flush(Client& client) {
  while (client.outOffset < client.out.size()) {
    const ssize_t sent = ::send(client.fd, client.out.data() + client.outOffset,
                                client.out.size() - client.outOffset, MSG_NOSIGNAL);
    if (sent > 0) {
      client.outOffset += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Close(client.fd, "");  // the peer went away; its objects are released with it
    return;
  }
  if (client.outOffset == client.out.size()) {
    client.out.clear();
    if (client.out.capacity() > wire::kMaxMessageBytes) client.out.shrink_to_fit();
    client.outOffset = 0;
    if (client.closing) {
      Close(client.fd, "closed a connection after an oversized message");
      return;
    }
    // Requests held back while the client was not reading its replies.
    if (client.reader.Pending() > 0) pending_.insert(client.fd);
  }
  UpdateInterest(client);
}

void AutomationServer::UpdateInterest(Client& client) {
  std::uint32_t wanted = 0;
  const std::size_t waiting = client.out.size() - client.outOffset;
  // A peer that has hung up stays readable for ever: stop listening for it, or the loop spins.
  if (!client.peerGone && !client.closing && waiting < options_.maxPendingOutput &&
      client.reader.Pending() < options_.maxPendingInput)
    wanted |= EPOLLIN | EPOLLRDHUP;
  if (waiting > 0) wanted |= EPOLLOUT;
  if (wanted == client.interest) return;
  epoll_event ev{};
  ev.events = wanted;
  ev.data.fd = client.fd;
  ::epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &ev);
  client.interest = wanted;
}

void AutomationServer::Close(int fd, const std::string& why) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  if (!why.empty()) Log(why);
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  // The session (and every object the client held) goes with it.
  auto client = std::move(it->second);
  clients_.erase(it);
  pending_.erase(fd);
  const bool heldMuch = client->session.HeldCount() >= kManyObjects;
  client.reset();
  // The allocator keeps what so many small objects freed for later; a host that runs for days
  // gives it back to the system instead.
  if (heldMuch) ::malloc_trim(0);
}

}  // namespace korvex::server
