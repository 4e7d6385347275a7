// The automation server inside the window: the server's descriptor watched by a QSocketNotifier,
// so that other programs (Parvane) drive the running window's drawing between its own events.
#pragma once

#include <QObject>
#include <filesystem>
#include <memory>

#include "korvex/server/session.h"

class QSocketNotifier;

namespace korvex::server {
class AutomationServer;
}

namespace korvex::app {

class AutomationLink {
 public:
  // Starts serving (socketPath empty: the user's usual socket). Throws com::ComError naming the
  // socket when it cannot (another host serves it, an unsafe folder).
  AutomationLink(server::HostServices host, const std::filesystem::path& socketPath,
                 QObject* parent);
  ~AutomationLink();

  const std::filesystem::path& SocketPath() const;

 private:
  std::unique_ptr<server::AutomationServer> server_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace korvex::app
