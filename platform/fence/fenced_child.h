// Running work that may never end or may flood the terminal (a library reading a damaged file)
// in a child process with a time, memory and output bound. The child's standard output is
// captured as its result; its error output (where such libraries write their warnings) is
// captured apart and shown only when the caller asks.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace fence {

struct FenceLimits {
  std::chrono::milliseconds time{120000};
  // Address space the child may add to what it inherits: a large host process forks with
  // gigabytes already reserved (thread stacks, allocator arenas), which are not the work's.
  std::size_t memoryBytes = std::size_t(4) << 30;
  std::size_t resultBytes = std::size_t(1) << 20;  // standard output kept
  std::size_t noiseBytes = std::size_t(8) << 20;   // error output beyond this ends the child
};

struct FencedResult {
  int exitCode = -1;           // the work's return value; -1 when the child did not exit
  bool timedOut = false;       // ended at the time bound
  bool tooNoisy = false;       // ended for writing more error output than the bound
  int signal = 0;              // the signal that ended the child, if any (a crash, the bound)
  std::string result;          // its standard output (at most resultBytes)
  std::string noise;           // the start of its error output (at most 64 KiB)
  std::size_t noiseBytes = 0;  // how much error output there was in all
  // Why the child did not end normally, for a message; empty when it exited.
  std::string Failure(const FenceLimits& limits) const;
};

// Forks; the child runs `work` (its return value is the exit code; an exception is exit 1 with
// its text on standard output) and never returns into the caller's code.
FencedResult RunFenced(const std::function<int()>& work, const FenceLimits& limits = {});

}  // namespace fence
