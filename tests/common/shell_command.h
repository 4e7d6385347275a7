// Running a command line from a test the way a user's shell would, and reading back what it wrote
// to standard output (append " 2>&1" to read its errors too) and how it exited.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace korvex::test {

struct ShellOutcome {
  int status = -1;  // the exit status; -1 when the command could not start or was killed
  std::string out;
};

inline ShellOutcome RunShellCommand(const std::string& command) {
  ShellOutcome run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    run.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace korvex::test
