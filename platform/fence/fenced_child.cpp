// fork, two pipes and poll; the child gets RLIMIT_AS and RLIMIT_CPU as well, so that even a loop
// that holds the parent's attention cannot outlive the bound. The address-space bound counts from
// what the child inherits, so that the same budget holds in a small tool and in the window.
#include "platform/fence/fenced_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace fence {
namespace {

// Runs a function in a forked child and collects its output within bounds on time, memory and
// error output. RunFenced makes two pipes and forks; the child enters RunChild, which points its
// standard streams at the pipes, sets the limits and exits with the work's code. The parent polls
// both pipes until they close or a bound is passed, kills the child in the second case, and reaps
// it to learn how it ended. FencedResult::Failure puts that outcome into words.
constexpr std::size_t kNoiseKept = 64 << 10;

// The process's address space now, from the first figure of /proc/self/statm (pages); 0 when it
// cannot be read.
std::size_t AddressSpaceBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long pages = 0;
  const bool read = std::fscanf(statm, "%lu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

[[noreturn]] void RunChild(const std::function<int()>& work, const FenceLimits& limits,
                           std::size_t inherited, int out, int err) {
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::close(out);
  ::close(err);
  // When the inherited size could not be read it is 0, and the limit is the budget alone.
  const rlim_t space = inherited + limits.memoryBytes;
  rlimit memory{space, space};
  ::setrlimit(RLIMIT_AS, &memory);
  // 120000 ms gives a soft limit of 121 s, at which SIGXCPU arrives, and a hard limit of 122 s.
  // The extra second normally lets the parent's clock act first.
  const rlim_t seconds = static_cast<rlim_t>(limits.time.count() / 1000 + 1);
  rlimit cpu{seconds, seconds + 1};
  ::setrlimit(RLIMIT_CPU, &cpu);
  // Stays 1 when the work throws.
  int code = 1;
  try {
    code = work();
  } catch (const std::exception& e) {
    std::fputs(e.what(), stdout);
    std::fputc('\n', stdout);
  } catch (...) {
    std::fputs("the work failed\n", stdout);
  }
  // _exit flushes no stdio buffers, so text still held there would be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

}  // namespace

std::string FencedResult::Failure(const FenceLimits& limits) const {
  if (timedOut) return "did not finish within " + std::to_string(limits.time.count() / 1000) + " s";
  if (tooNoisy)
    return "wrote more than " + std::to_string(limits.noiseBytes >> 20) + " MiB of warnings";
  if (signal != 0)
    return std::string("ended by signal ") + std::to_string(signal) + " (" + ::strsignal(signal) +
           ")";
  return {};
}

FencedResult RunFenced(const std::function<int()>& work, const FenceLimits& limits) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("cannot make a pipe");
  }
  const std::size_t inherited = AddressSpaceBytes();
  // fork copies unwritten stdio buffers, and the child would flush the parent's text into its own
  // result.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0)
    throw std::runtime_error(std::string("cannot start a child: ") + std::strerror(errno));
  if (child == 0) {
    ::close(out[0]);
    ::close(err[0]);
    RunChild(work, limits, inherited, out[1], err[1]);
  }
  ::close(out[1]);
  ::close(err[1]);

  FencedResult r;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  bool killed = false;
  char buffer[65536];
  // Ends once both pipes report end of file, which can happen only because the parent has closed
  // its own write ends.
  while (open > 0) {
    // Worked out afresh on each pass, so a child that keeps writing cannot push the deadline back.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      break;
    }
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // After a poll timeout the check at the top of the loop sets timedOut.
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can be watched alone.
        fds[i].fd = -1;
        --open;
        continue;
      }
      const std::size_t got = static_cast<std::size_t>(n);
      if (i == 0) {
        // Bytes over the limit are read and dropped, so the child does not block on a full pipe.
        // With a limit of 100 and 90 held, a read of 30 adds 10; the inner min keeps the
        // subtraction from wrapping.
        r.result.append(buffer, std::min(got, limits.resultBytes -
                                                  std::min(limits.resultBytes, r.result.size())));
      } else {
        r.noiseBytes += got;
        if (r.noise.size() < kNoiseKept)
          r.noise.append(buffer, std::min(got, kNoiseKept - r.noise.size()));
        if (r.noiseBytes > limits.noiseBytes) r.tooNoisy = true;
      }
    }
    if (r.tooNoisy) break;
  }
  if (r.timedOut || r.tooNoisy) {
    ::kill(child, SIGKILL);
    killed = true;
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // For a child killed here, exitCode and signal keep their defaults and the flags tell the
  // reason.
  if (WIFEXITED(status) && !killed) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status) && !killed) r.signal = WTERMSIG(status);
  // The CPU limit counts as a timeout too; Failure tests timedOut before signal, so it is reported
  // that way.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) r.timedOut = true;
  return r;
}

}  // namespace fence
