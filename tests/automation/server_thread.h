// A host serving its drawing on a private socket from a thread of the test: the server is polled
// on that thread only (it owns the drawing while it runs), the test talks to it over the socket.
#pragma once

#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/io/outputs.h"
#include "korvex/server/automation_server.h"
#include "tests/automation/temp_folder.h"

namespace korvex::test {

class ServerThread {
 public:
  explicit ServerThread(std::filesystem::path socket,
                        std::shared_ptr<Document> doc = Document::Create(),
                        const std::function<void(server::ServerOptions&)>& tune = {})
      : doc_(std::move(doc)), stop_(::eventfd(0, EFD_CLOEXEC)) {
    InstallHostClasses(doc_);
    server::ServerOptions options;
    options.socketPath = std::move(socket);
    options.host.dump = [d = doc_] { return DumpJson(*d); };
    options.host.save = [d = doc_](const std::string& path) { d->Save(path); };
    options.log = [](const std::string&) {};
    if (tune) tune(options);
    server_ = server::AutomationServer::Start(std::move(options));
    thread_ = std::thread([this] { Loop(); });
  }
  ~ServerThread() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(stop_, &one, sizeof(one));
    thread_.join();
    server_.reset();
    ::close(stop_);
  }

  const std::filesystem::path& Socket() const { return server_->SocketPath(); }
  // For host objects that drive the server from inside a call, as a nested event loop would.
  server::AutomationServer& Server() { return *server_; }
  // Connections open after the server's last turn.
  std::size_t Clients() const { return clients_.load(); }
  // The most bytes the server held for its clients after any of its turns.
  std::size_t MaxBuffered() const { return maxBuffered_.load(); }
  // Waits (bounded) until the server has accepted `accepted` connections in all and seen every
  // one of them close.
  bool WaitForClosed(std::size_t accepted) const {
    for (int i = 0; i < 500; ++i) {
      if (accepted_.load() >= accepted && clients_.load() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Only while the thread is stopped or between calls that the test awaited.
  Document& Doc() { return *doc_; }

 private:
  void Loop() {
    for (;;) {
      pollfd fds[2] = {{server_->fd(), POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(fds, 2, 100) < 0) continue;
      if (fds[1].revents & POLLIN) return;
      if (fds[0].revents & POLLIN) server_->ProcessEvents();
      clients_ = server_->ClientCount();
      accepted_ = server_->AcceptedCount();
      maxBuffered_ = std::max(maxBuffered_.load(), server_->BufferedBytes());
    }
  }

  std::shared_ptr<Document> doc_;
  int stop_;
  std::unique_ptr<server::AutomationServer> server_;
  std::atomic<std::size_t> clients_{0};
  std::atomic<std::size_t> accepted_{0};
  std::atomic<std::size_t> maxBuffered_{0};
  std::thread thread_;
};

}  // namespace korvex::test
