// Starting, watching and ending a build's child process.
#include "korvex/web/build_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace korvex::web {
namespace {

using Clock = std::chrono::steady_clock;

// The resident size of a process, from /proc; 0 when it is gone.
std::size_t ResidentBytes(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The limits the child sets on itself, worked out before the fork.
struct Rlimits {
  rlimit data, cpu, file, core;
};

Rlimits ResourceLimits(const ChildLimits& limits) {
  // The resident size is watched by the parent; the data limit stops a runaway allocation that
  // is faster than the watch, and lets the build fail with an allocation error. Thread stacks
  // count as data, and a build runs a thread per core: each gets room for its stack.
  const auto cores = static_cast<rlim_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  const rlim_t data = static_cast<rlim_t>(limits.memoryBytes) * 2 + cores * (rlim_t(16) << 20);
  // CPU time is a backstop behind the wall clock, for every core busy the whole time.
  const rlim_t cpu =
      static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(limits.time).count()) * cores + 1;
  const auto file = static_cast<rlim_t>(limits.fileBytes);
  return {{data, data}, {cpu, cpu + 1}, {file, file}, {0, 0}};
}

// Between fork and exec only async-signal-safe calls: no allocation, no locks.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, int logFd, const Rlimits& r) {
  ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(logFd, 1) < 0 || ::dup2(logFd, 2) < 0) ::_exit(126);
  ::close_range(3, ~0U, 0);  // the service's sockets and files stay with the service
  ::setrlimit(RLIMIT_DATA, &r.data);
  ::setrlimit(RLIMIT_CPU, &r.cpu);
  ::setrlimit(RLIMIT_FSIZE, &r.file);
  ::setrlimit(RLIMIT_CORE, &r.core);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

}  // namespace

ChildOutcome RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::filesystem::path& log, const ChildLimits& limits,
                      const std::atomic<bool>& stop, const std::function<void(pid_t)>& started) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
    throw std::logic_error("RunChild: the program must be an absolute path");
  std::vector<char*> args = Pointers(argv), envp = Pointers(env);
  const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (logFd < 0) throw std::runtime_error("cannot write " + log.string());

  const Rlimits rlimits = ResourceLimits(limits);
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(args.data(), envp.data(), logFd, rlimits);
  ::close(logFd);
  if (pid < 0) throw std::runtime_error("cannot start a build process");
  // Set here too, so that the group exists before the first kill whichever runs first.
  ::setpgid(pid, pid);
  if (started) started(pid);

  ChildOutcome outcome;
  bool killed = false;
  int status = 0;
  for (;;) {
    // Seen ended but not yet reaped, so that its group id cannot be reused before the group
    // is killed below.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
        errno != EINTR)
      throw std::runtime_error("lost the build process");
    if (info.si_pid == pid) break;
    if (!killed) {
      std::optional<ChildOutcome::Kind> why;
      if (stop)
        why = ChildOutcome::Kind::Stopped;
      else if (Clock::now() - start > limits.time)
        why = ChildOutcome::Kind::TimedOut;
      else if (ResidentBytes(pid) > limits.memoryBytes)
        why = ChildOutcome::Kind::OutOfMemory;
      if (why) {
        outcome.kind = *why;
        ::kill(-pid, SIGKILL);
        killed = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever the child started in its group goes with it.
  ::kill(-pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (killed) return outcome;
  if (WIFEXITED(status)) {
    outcome.kind = ChildOutcome::Kind::Exited;
    outcome.code = WEXITSTATUS(status);
  } else {
    outcome.kind = ChildOutcome::Kind::Signalled;
    outcome.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return outcome;
}

}  // namespace korvex::web
