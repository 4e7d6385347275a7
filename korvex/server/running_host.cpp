// Dump and save of the running drawing through the automation socket.
#include "korvex/server/running_host.h"

#include "platform/com/class_table.h"
#include "platform/com/proxy/connection.h"

namespace korvex::server {

namespace {

// Turns a refusal by the host into a ComError that names the socket and the method; other
// exceptions pass through as they are.
com::wire::Json CallHost(std::string_view method, com::wire::Json params) {
  com::proxy::Connection& c = com::proxy::Connection::Default();
  try {
    return c.Call(method, std::move(params));
  } catch (const com::proxy::RemoteError& e) {
    throw com::ComError("the Korvex host at " + c.SocketPath().string() + " refused " +
                        std::string(method) + ": " + e.what());
  }
}

}  // namespace

std::string RunningDumpText() {
  com::wire::Json result = CallHost("Korvex.Dump", {{"text", true}});
  if (!result.at("value").is_string()) throw com::ComError("the Korvex host sent no dump");
  return result.at("value").get<std::string>();
}

void SaveRunning(const std::filesystem::path& file) {
  // The host may run in another working directory, and Session refuses a path that does not begin
  // with a slash.
  CallHost("Korvex.Save", {{"path", std::filesystem::absolute(file).string()}});
}

}  // namespace korvex::server
