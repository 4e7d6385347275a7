// Where the socket may live and what a client meets: private folders only, a stale socket
// replaced but a live host or a foreign file never, no host reported at once with the socket's
// path (and found once it runs), a host that never answers ends in an error, not a hang, and a
// host's malformed reply ends the connection with an error the caller expects.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <fstream>
#include <thread>

#include "platform/com/class_table.h"
#include "platform/com/proxy/connection.h"
#include "platform/com/proxy/socket_path.h"
#include "tests/automation/raw_client.h"
#include "tests/automation/server_thread.h"

namespace korvex::test {
namespace {

using com::proxy::Connection;

std::string StartError(const std::filesystem::path& socket) {
  try {
    server::ServerOptions options;
    options.socketPath = socket;
    options.log = [](const std::string&) {};
    server::AutomationServer::Start(std::move(options));
  } catch (const com::ComError& e) {
    return e.what();
  }
  return "";
}

// A socket bound at `path` that nobody accepts on; listening when asked.
int BoundSocket(const std::filesystem::path& path, bool listening) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  if (listening) {
    EXPECT_EQ(::listen(fd, 4), 0);
  }
  return fd;
}

TEST(SocketFolder, UnsafeFoldersAreRefused) {
  TempFolder folder;
  const auto open = folder.Path() / "open";
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 0777);
  const auto real = folder.Path() / "real";
  std::filesystem::create_directory(real);
  ::chmod(real.c_str(), 0700);
  const auto link = folder.Path() / "link";
  std::filesystem::create_directory_symlink(real, link);

  EXPECT_NE(StartError(open / "k.sock").find("writable by other users"), std::string::npos);
  EXPECT_NE(StartError(link / "k.sock").find("symbolic link"), std::string::npos);
  // A missing last folder is made private.
  EXPECT_EQ(StartError(folder.Path() / "new" / "k.sock"), "");
  struct stat st {};
  ASSERT_EQ(::lstat((folder.Path() / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SocketFolder, DefaultPathIsPerUser) {
  const char* saved = std::getenv(com::proxy::kSocketEnv);
  const std::string keep = saved ? saved : "";
  ::unsetenv(com::proxy::kSocketEnv);
  const auto path = com::proxy::AutomationSocketPath();
  if (saved) ::setenv(com::proxy::kSocketEnv, keep.c_str(), 1);
  EXPECT_EQ(path.filename(), com::proxy::kSocketName);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !std::filesystem::is_directory(runtime)) {
    EXPECT_EQ(path.parent_path(), "/tmp/korvex-" + std::to_string(::geteuid()));
  }
}

TEST(SocketFile, StaleSocketIsReplacedButNotALiveHostOrAForeignFile) {
  TempFolder folder;
  const auto socket = folder.Path() / "k.sock";
  // A socket file nobody listens on, as a host that was killed leaves it.
  ::close(BoundSocket(socket, false));
  {
    ServerThread host(socket);
    struct stat st {};
    ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(StartError(socket).find("already serves"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(socket)) << "the host removes its socket when it ends";

  std::ofstream(socket) << "not a socket";
  EXPECT_NE(StartError(socket).find("not a socket"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_regular_file(socket));
}

TEST(ClientConnection, NoHostIsReportedWithTheSocketAndALaterHostIsFound) {
  TempFolder folder;
  const auto socket = folder.Path() / "k.sock";
  Connection connection(socket);
  try {
    connection.Call("Korvex.Hello", com::wire::Json::object());
    FAIL() << "a call without a host succeeded";
  } catch (const com::ComError& e) {
    EXPECT_NE(std::string(e.what()).find(socket.string()), std::string::npos) << e.what();
  }
  ServerThread host(socket);
  auto hello = connection.Call("Korvex.Hello", com::wire::Json::object());
  EXPECT_EQ(hello["value"]["protocol"], 1);
}

TEST(ClientConnection, ObjectsOfALostConnectionRefuseCalls) {
  TempFolder folder;
  const auto socket = folder.Path() / "k.sock";
  Connection connection(socket);
  std::uint64_t first = 0;
  {
    ServerThread host(socket);
    connection.Call("Korvex.Hello", com::wire::Json::object());
    first = connection.Generation();
  }
  // The host went away: calls fail with the socket named, and a new host is a new connection.
  EXPECT_THROW(connection.Call("Korvex.Hello", com::wire::Json::object()), com::ComError);
  ServerThread host(socket);
  connection.Call("Korvex.Hello", com::wire::Json::object());
  EXPECT_GT(connection.Generation(), first);
  EXPECT_THROW(connection.CallOn(first, "CadList.Count", {{"this", {{"$ref", 1}}}}), com::ComError);
}

TEST(ClientConnection, AHostThatNeverAnswersEndsInAnError) {
  TempFolder folder;
  const auto socket = folder.Path() / "k.sock";
  // Listens (so connecting succeeds) but never accepts or answers.
  const int fd = BoundSocket(socket, true);
  Connection connection(socket);
  connection.SetReplyTimeout(std::chrono::milliseconds(200));
  try {
    connection.Call("Korvex.Hello", com::wire::Json::object());
    FAIL() << "a call to a silent host returned";
  } catch (const com::ComError& e) {
    EXPECT_NE(std::string(e.what()).find("did not answer"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(connection.Connected());
  ::close(fd);
}

// A host that accepts one connection, reads one request and sends `reply` as its answer.
class ScriptedHost {
 public:
  ScriptedHost(const std::filesystem::path& socket, std::string reply)
      : listener_(BoundSocket(socket, true)), reply_(std::move(reply)) {
    thread_ = std::thread([this] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::string request;
      char c = 0;
      while (::recv(fd, &c, 1, 0) == 1 && c != '\n') request += c;
      SendAll(fd, reply_);
      while (::recv(fd, &c, 1, 0) == 1) {
      }  // until the client hangs up
      ::close(fd);
    });
  }
  ~ScriptedHost() {
    thread_.join();
    ::close(listener_);
  }

 private:
  int listener_;
  std::string reply_;
  std::thread thread_;
};

// Whatever a host answers, the client ends with a ComError (the connection closed), or a
// RemoteError for a well-formed error reply; never another exception, never a crash.
TEST(ClientConnection, MalformedRepliesEndTheConnectionWithAComError) {
  struct Case {
    const char* what;
    std::string reply;
  };
  const Case cases[] = {
      {"not JSON", "{\"jsonrpc\":\n"},
      {"not an object", "[1,2]\n"},
      {"error that is not an object", R"({"jsonrpc":"2.0","id":1,"error":"boom"})"
                                      "\n"},
      {"no result", R"({"jsonrpc":"2.0","id":1})"
                    "\n"},
      {"reply to another request", R"({"jsonrpc":"2.0","id":5,"result":{}})"
                                   "\n"},
      {"nested deeper than any parser's stack", R"({"jsonrpc":"2.0","id":1,"result":)" +
                                                    std::string(200000, '[') +
                                                    std::string(200000, ']') + "}\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const auto socket = folder.Path() / "k.sock";
    ScriptedHost host(socket, c.reply);
    Connection connection(socket);
    EXPECT_THROW(connection.Call("Korvex.Hello", com::wire::Json::object()), com::ComError)
        << c.what;
    EXPECT_FALSE(connection.Connected()) << c.what;
  }
  // A well-formed error with odd members is the host's refusal, as any other.
  TempFolder folder;
  const auto socket = folder.Path() / "k.sock";
  ScriptedHost host(socket, R"({"jsonrpc":"2.0","id":1,"error":{"code":"x"}})"
                            "\n");
  Connection connection(socket);
  try {
    connection.Call("Korvex.Hello", com::wire::Json::object());
    ADD_FAILURE() << "an error reply returned a result";
  } catch (const com::proxy::RemoteError& e) {
    EXPECT_EQ(e.Code(), com::wire::kInternalError);
  }
  connection.Close();
}

}  // namespace
}  // namespace korvex::test
