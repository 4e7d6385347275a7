// The web module's entry (`korvex web`, see korvex/cli/cmd_web.cpp): the mould-base configurator
// as a web service (docs/web-api.md). It finds the plug-in by its registration, serves the page
// beside the program (bin/web/) and runs each build as a `korvex run` and a `korvex drawings` child
// of this same program, until SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "korvex/cli/command_module.h"
#include "korvex/web/web_service.h"
#include "platform/com/registry.h"

extern char** environ;

namespace korvex::cli {
namespace {

namespace fs = std::filesystem;

bool ParseCount(const std::string& text, long low, long high, long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

fs::path DefaultCache() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "korvex" / "web";
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
    return fs::path(home) / ".cache" / "korvex" / "web";
  return fs::temp_directory_path() / "korvex-web";
}

// The children's environment: this one, but a locale whose numbers the answers are written in,
// so that every replica builds the same mould from the same request.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LC_ALL=", 0) != 0) env.push_back(entry);
  }
  env.push_back("LC_ALL=C.UTF-8");
  return env;
}

int Web(const Args& args) {
  web::ServiceOptions options;
  options.cache = DefaultCache();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return UsageError("web", "unknown argument or missing value: " + a);
    const std::string& v = args[++i];
    long n = 0;
    if (a == "--listen") {
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0 || !ParseCount(v.substr(colon + 1), 0, 65535, n))
        return UsageError("web", "--listen needs ADDR:PORT, e.g. 127.0.0.1:8080");
      options.host = v.substr(0, colon);
      options.port = static_cast<int>(n);
    } else if (a == "--workers") {
      if (!ParseCount(v, 1, 256, n)) return UsageError("web", "--workers needs 1 to 256");
      options.workers.workers = static_cast<int>(n);
    } else if (a == "--queue") {
      if (!ParseCount(v, 0, 100000, n)) return UsageError("web", "--queue needs 0 to 100000");
      options.workers.queueCapacity = static_cast<int>(n);
    } else if (a == "--time-limit") {
      if (!ParseCount(v, 1, 86400, n)) return UsageError("web", "--time-limit needs seconds");
      options.workers.limits.time = std::chrono::seconds(n);
    } else if (a == "--memory-limit") {
      if (!ParseCount(v, 64, 1 << 20, n))
        return UsageError("web", "--memory-limit needs MB, at least 64");
      options.workers.limits.memoryBytes = static_cast<std::size_t>(n) << 20;
    } else if (a == "--cache") {
      options.cache = fs::absolute(v);
    } else {
      return UsageError("web", "unknown argument \"" + a + "\"");
    }
  }

  const auto plugin = com::registry::Find("Fendrel.Class1");
  if (!plugin) {
    std::fprintf(stderr,
                 "korvex web: the plug-in Fendrel.Class1 is not registered (korvex register "
                 "PATH/libfendrel.so)\n");
    return 1;
  }
  options.pluginLibrary = *plugin;
  options.workers.program = fs::canonical("/proc/self/exe");
  options.pageFolder = options.workers.program.parent_path() / "web";
  options.workers.environment = ChildEnvironment();
#ifndef KORVEX_SHEETS_MODULE
  options.workers.drawingFormats = "dxf";  // built without the painters: no PDF
#endif

  // The stop signals are taken by one watcher thread; every other thread, and so every build
  // process until it resets its mask, has them blocked.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<web::WebService> service;
  try {
    service = std::make_unique<web::WebService>(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvex web: %s\n", e.what());
    return 1;
  }
  std::printf("korvex web: http://%s:%d/ with %d workers, cache %s\n", options.host.c_str(),
              service->Port(), options.workers.workers, options.cache.c_str());
  std::fflush(stdout);

  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stop, &signal);
    service->Stop();
  });
  service->Run();
  // Run() also returns when listening fails; the watcher must then be woken to end.
  ::kill(::getpid(), SIGTERM);
  watcher.join();
  service.reset();
  return 0;
}

}  // namespace
}  // namespace korvex::cli

KORVEX_MODULE_COMMAND(const korvex::cli::Args& args) {
  return korvex::cli::Web(args);
}
