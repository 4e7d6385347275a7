// The automation server on the window's event loop (see automation_link.h).
#include "korvex/app/automation_link.h"

#include <QSocketNotifier>

#include "korvex/server/automation_server.h"

namespace korvex::app {

AutomationLink::AutomationLink(server::HostServices host, const std::filesystem::path& socketPath,
                               QObject* parent) {
  server::ServerOptions options;
  options.socketPath = socketPath;
  options.host = std::move(host);
  server_ = server::AutomationServer::Start(std::move(options));
  notifier_ = new QSocketNotifier(server_->fd(), QSocketNotifier::Read, parent);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                   [this] { server_->ProcessEvents(); });
}

AutomationLink::~AutomationLink() {
  // The notifier must not fire into a server that is gone.
  delete notifier_;
  server_.reset();
}

const std::filesystem::path& AutomationLink::SocketPath() const {
  return server_->SocketPath();
}

}  // namespace korvex::app
