// One build in a child process of its own, so that no build can take the service down: the
// child gets its own process group, a wall-clock time limit, a memory limit (its resident size is
// watched, and its data size is capped as a backstop), a cap on the size of the files it writes,
// and no core dumps. Everything the child gets is prepared before it is started.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvex::web {

struct ChildLimits {
  std::chrono::milliseconds time{std::chrono::seconds(120)};
  std::size_t memoryBytes = std::size_t(1) << 30;
  std::size_t fileBytes = std::size_t(1) << 30;
};

struct ChildOutcome {
  enum class Kind { Exited, Signalled, TimedOut, OutOfMemory, Stopped };
  Kind kind = Kind::Exited;
  int code = 0;  // exit status (Exited) or signal number (Signalled)
  double seconds = 0;
};

// Runs argv[0] (an absolute path) with argv and the environment env ("NAME=value"), standard
// input from /dev/null, standard output and error into log. Returns when the child has ended;
// `stop` set to true kills it (Kind::Stopped). `started` is called with the child's process id.
// Throws std::runtime_error when the child cannot be started.
ChildOutcome RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::filesystem::path& log, const ChildLimits& limits,
                      const std::atomic<bool>& stop,
                      const std::function<void(pid_t)>& started = {});

}  // namespace korvex::web
