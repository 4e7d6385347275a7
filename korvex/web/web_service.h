// The configurator service behind `korvex web`: the JSON API and the page over HTTP (cpp-httplib),
// with the catalogue read at start, builds queued to worker processes and every result kept in
// the cache folder. The API is described in docs/web-api.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "korvex/web/build_queue.h"

namespace korvex::web {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port (see Port())
  std::filesystem::path cache;
  std::filesystem::path pluginLibrary;  // the plug-in; its folder holds DB/, icon/, Messages.txt
  std::filesystem::path pageFolder;     // index.html, app.js, app.css
  WorkerOptions workers;                // program and environment of the children included
};

class WebService {
 public:
  // Reads the catalogue and the page and binds the address. Throws std::runtime_error naming
  // what is missing or the address that cannot be bound.
  explicit WebService(ServiceOptions options);
  ~WebService();
  WebService(const WebService&) = delete;
  WebService& operator=(const WebService&) = delete;

  int Port() const;
  // Serves until Stop() (from another thread or a signal watcher).
  void Run();
  void Stop();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace korvex::web
