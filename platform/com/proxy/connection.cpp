// Connecting to the host's socket (with the peer's user checked, as the server checks ours),
// requests and their replies with deadlines.
#include "platform/com/proxy/connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/com/class_table.h"
#include "platform/com/proxy/socket_path.h"

namespace com::proxy {

namespace {

// Carries requests to the host over a Unix socket, one at a time under the mutex. Call reconnects
// when needed, while CallOn and NotifyOn insist on the generation their object came from; all of
// them send through SendLocked. CallLocked then reads until a whole line is available and matches
// its id to the request. Transport failures end in LostLocked, which closes the socket and throws.
// The methods ending in Locked expect the caller to hold the mutex.
constexpr std::chrono::milliseconds kConnectTimeout{3000};
// 512 shifted left by 20 bits is 536,870,912 bytes, or 512 MiB.
constexpr std::size_t kMaxReplyBytes = std::size_t{512} << 20;

// Never returns a negative number, because poll would take that as waiting without limit. A
// deadline already passed gives 0, which makes poll return at once.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

Connection& Connection::Default() {
  // Never destroyed: proxies held until the process ends still release through it.
  static Connection* connection = new Connection(AutomationSocketPath());
  return *connection;
}

Connection::Connection(std::filesystem::path socket)
    : socket_(std::move(socket)), reader_(kMaxReplyBytes) {}

Connection::~Connection() {
  Close();
}

std::uint64_t Connection::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

bool Connection::Connected() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

void Connection::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

// The fresh reader drops any half-received line, which must not be joined to bytes from the next
// connection. The generation stays as it is; only a successful connect changes it.
void Connection::CloseLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  reader_ = wire::LineReader(kMaxReplyBytes);
}

void Connection::LostLocked(const std::string& why) {
  CloseLocked();
  throw ComError("the connection to the Korvex host at " + socket_.string() + " was lost: " + why);
}

void Connection::ConnectLocked() {
  const std::string path = socket_.string();
  const std::string noHost = "no Korvex host is running for this user: nothing listens at " + path +
                             " (start korvex, or korvex serve --drawing FILE)";
  struct stat st {};
  // The second lstat overwrites the first, so st describes the socket path itself when its type is
  // tested below. lstat does not follow a symbolic link there, so a link is refused as not being a
  // socket.
  if (::lstat(socket_.parent_path().c_str(), &st) != 0 || ::lstat(path.c_str(), &st) != 0)
    throw ComError(noHost);
  CheckSocketFolder(socket_.parent_path(), /*create=*/false);
  if (!S_ISSOCK(st.st_mode)) throw ComError(path + " is not a socket; no Korvex host serves it");

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The comparison is >= because the terminating zero needs a byte too: with Linux's 108-byte
  // sun_path, the longest path accepted has 107 characters.
  if (path.size() >= sizeof(address.sun_path)) throw ComError("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  // Non-blocking mode is what lets the deadlines work: connect, send and recv return EAGAIN
  // instead of hanging. SOCK_CLOEXEC keeps the descriptor out of programs this process executes.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw ComError(std::string("cannot make a socket: ") + std::strerror(errno));
  const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) break;
    // Saved at once, since the clock, sleep and close calls that follow may change errno.
    const int error = errno;
    // A host whose backlog is full is busy, not gone: wait a little, but not for ever.
    if ((error == EAGAIN || error == EINTR) && RemainingMs(deadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    ::close(fd);
    if (error == ENOENT || error == ECONNREFUSED) throw ComError(noHost);
    if (error == EAGAIN)
      throw ComError("the Korvex host at " + path + " did not accept the connection within " +
                     std::to_string(kConnectTimeout.count() / 1000) + " s");
    throw ComError("cannot connect to the Korvex host at " + path + ": " + std::strerror(error));
  }
  // The kernel supplies the peer's credentials, so the host cannot misstate its user.
  ucred peer{};
  socklen_t length = sizeof(peer);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != ::geteuid()) {
    ::close(fd);
    throw ComError("the program serving " + path + " runs as user " + std::to_string(peer.uid) +
                   ", not as this user; refusing to talk to it");
  }
  // The members change only after every check has passed; a failed attempt leaves the object
  // disconnected and its generation unchanged.
  fd_ = fd;
  reader_ = wire::LineReader(kMaxReplyBytes);
  ++generation_;
}

void Connection::SendLocked(const std::string& bytes,
                            std::chrono::steady_clock::time_point deadline) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    // send may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a closed peer
    // into an EPIPE error instead of a SIGPIPE that would by default end the process.
    const ssize_t sent = ::send(fd_, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
    if (sent > 0) {
      offset += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, RemainingMs(deadline)) <= 0) LostLocked("the host stopped reading");
      continue;
    }
    LostLocked(std::strerror(errno));
  }
}

wire::Json Connection::Call(std::string_view method, wire::Json params) {
  std::lock_guard lock(mutex_);
  // A host that ended since the last call has hung up: start afresh instead of failing once.
  if (fd_ >= 0) {
    pollfd p{fd_, POLLIN | POLLRDHUP, 0};
    // The zero timeout only samples the socket's state, so a healthy connection costs no waiting.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR))) CloseLocked();
  }
  if (fd_ < 0) ConnectLocked();
  return CallLocked(method, std::move(params));
}

wire::Json Connection::CallOn(std::uint64_t generation, std::string_view method,
                              wire::Json params) {
  std::lock_guard lock(mutex_);
  // Checked under the same lock as the call, so no other thread can reconnect in between. For
  // example, an object from generation 1 is refused once generation 2 exists, even though the
  // socket is open.
  if (fd_ < 0 || generation != generation_)
    throw ComError("this object belonged to a connection to the Korvex host at " +
                   socket_.string() + " that was lost; create it again");
  return CallLocked(method, std::move(params));
}

void Connection::NotifyOn(std::uint64_t generation, std::string_view method,
                          wire::Json params) noexcept {
  try {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || generation != generation_) return;
    SendLocked(wire::Encode(wire::NotificationMessage(method, std::move(params))),
               std::chrono::steady_clock::now() + std::chrono::seconds(1));
  } catch (...) {
    // The connection is already closed by the failure; a notification has nobody to tell.
  }
}

wire::Json Connection::CallLocked(std::string_view method, wire::Json params) {
  const std::int64_t id = nextId_++;
  // One deadline covers both sending and waiting for the reply, so bytes trickling in do not
  // extend it.
  const auto deadline = std::chrono::steady_clock::now() + replyTimeout_;
  SendLocked(wire::Encode(wire::RequestMessage(id, method, std::move(params))), deadline);
  for (;;) {
    // Buffered lines are tried before the socket, since one recv may complete a line and the poll
    // below would not report bytes already taken.
    if (auto line = reader_.Next()) {
      wire::Error error;
      auto reply = wire::ParseMessage(*line, error, kMaxReplyBytes);
      if (!reply) LostLocked("unreadable reply (" + error.message + ")");
      if (auto e = reply->find("error"); e != reply->end()) {
        if (!e->is_object()) LostLocked("an error reply whose \"error\" is not an object");
        const auto codeField = e->find("code");
        const auto messageField = e->find("message");
        const int code = codeField != e->end() && codeField->is_number_integer()
                             ? codeField->get<int>()
                             : static_cast<int>(wire::kInternalError);
        const std::string message = messageField != e->end() && messageField->is_string()
                                        ? messageField->get<std::string>()
                                        : std::string("error without a message");
        if (code == wire::kMessageTooLarge) CloseLocked();  // the host hangs up after it
        // An error without an id, or with a null one, cannot be tied to a request; it is passed on
        // as the host's error. An id that belongs to a different request means the two sides are
        // out of step, so the connection is dropped.
        if (!reply->contains("id") || (*reply)["id"] != id) {
          if ((*reply)["id"].is_null()) throw RemoteError(code, message);
          LostLocked("a reply to another request arrived");
        }
        throw RemoteError(code, message);
      }
      if ((*reply)["id"] != id) LostLocked("a reply to another request arrived");
      auto result = reply->find("result");
      if (result == reply->end()) LostLocked("a reply without a result");
      return std::move(*result);
    }
    if (reader_.Oversized()) LostLocked("a reply larger than the client accepts");
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    // Closing on a timeout matters: if the socket stayed open, the late reply would arrive during
    // the next call and carry the wrong id.
    if (ready == 0)
      LostLocked("the host did not answer " + std::string(method) + " within " +
                 std::to_string(replyTimeout_.count() / 1000) + " s");
    if (ready < 0) {
      if (errno == EINTR) continue;
      LostLocked(std::strerror(errno));
    }
    char buffer[65536];
    const ssize_t got = ::recv(fd_, buffer, sizeof(buffer), 0);
    if (got == 0) LostLocked("the host closed the connection");
    if (got < 0) {
      // Neither case is a failure; the loop polls again with whatever time is left.
      if (errno == EINTR || errno == EAGAIN) continue;
      LostLocked(std::strerror(errno));
    }
    reader_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

}  // namespace com::proxy
