// A `korvex web` of the test's own: started on an ephemeral port of 127.0.0.1 with a private
// plug-in registration and cache, asked over HTTP, and stopped with SIGTERM at the end.
#pragma once

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. Passing it to the child hands on variables set by
// the test, such as XDG_CONFIG_HOME.
extern char** environ;

namespace korvex::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Owns one child process, so copying is deleted: a copy would signal and reap the same process
// again. The constructor returns only when the port is known, so requests can follow at once.
class WebService {
 public:
  // extra: further options of `korvex web`.
  WebService(const fs::path& cache, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{KORVEX_EXE,    "web",     "--listen",
                                  "127.0.0.1:0", "--cache", cache.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of argv, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int out[2];
    // Both ends close on exec, and the child keeps only the duplicate made as its standard output.
    // The parent closes its own write end after the spawn, so that a child that dies shows as end
    // of file.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
      throw std::runtime_error("cannot start korvex web");
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line names the address it listens on.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A read may bring only part of the line, so pieces are joined up to the newline. Polling in
    // steps of 100 ms lets a silent child run into the deadline.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)")))
      throw std::runtime_error("korvex web did not start: " + line);
    port_ = std::stoi(m[1]);
  }
  ~WebService() {
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child and lets a test reuse the cache once the destructor returns.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  WebService(const WebService&) = delete;
  WebService& operator=(const WebService&) = delete;

  pid_t Pid() const { return pid_; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60);
    return client;
  }

  // POST /api/builds; the status and the answer's JSON.
  std::pair<int, json> Post(const std::string& body) const {
    // Refusals are returned like any answer; only a missing one throws here.
    auto res = Client().Post("/api/builds", body, "application/json");
    if (!res) throw std::runtime_error("POST /api/builds: no answer");
    return {res->status, json::parse(res->body)};
  }
  json Status(const std::string& id) const {
    auto res = Client().Get("/api/builds/" + id);
    if (!res || res->status != 200) throw std::runtime_error("no status for " + id);
    return json::parse(res->body);
  }
  // Asks until the build is done or failed.
  json Finished(const std::string& id) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (;;) {
      json status = Status(id);
      // A failed build is an end too, so callers must check the state themselves.
      if (status["state"] == "done" || status["state"] == "failed") return status;
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("build " + id + " did not finish");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  std::string File(const std::string& id, const std::string& name) const {
    auto res = Client().Get("/api/builds/" + id + "/" + name);
    if (!res || res->status != 200) throw std::runtime_error("no file " + name);
    return res->body;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace korvex::test
