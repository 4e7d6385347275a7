// The builds of one service process: a bounded queue and a fixed number of workers. A worker
// takes the build's lock in the cache (another replica building the same id is waited for, not
// repeated), runs `korvex run` with the build's answers script in a limited child process, and
// publishes the outcome in the cache, with the reason in the designer's words when it failed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "korvex/web/build_cache.h"
#include "korvex/web/build_child.h"

namespace korvex::web {

struct WorkerOptions {
  int workers = 2;
  int queueCapacity = 32;  // builds that may wait while every worker is busy
  ChildLimits limits;
  std::filesystem::path program;         // the korvex executable the children run
  std::vector<std::string> environment;  // the children's environment, "NAME=value"
};

struct QueuedBuild {
  bool running = false;
  int ahead = 0;       // waiting: builds before it in the queue
  double seconds = 0;  // running: since it started
  pid_t process = 0;   // running: its child
};

class BuildQueue {
 public:
  BuildQueue(const BuildCache& cache, WorkerOptions options);
  // Stops the running children and waits for the workers; waiting builds are dropped.
  ~BuildQueue();
  BuildQueue(const BuildQueue&) = delete;
  BuildQueue& operator=(const BuildQueue&) = delete;

  enum class Added { Queued, AlreadyThere, Full };
  Added Add(const std::string& id, const std::string& answers, const std::string& requestJson);
  // A build waiting or running in this process.
  std::optional<QueuedBuild> Find(const std::string& id) const;

  // How long a build takes here, from the last ones (a first guess before any).
  double ExpectedSeconds() const;
  // When a refused request is worth sending again.
  int RetryAfterSeconds() const;

 private:
  struct Job {
    std::string id, answers, request;
  };
  struct Running {
    std::chrono::steady_clock::time_point start;
    pid_t process = 0;
  };
  void Work();
  void Build(const Job& job);

  const BuildCache& cache_;
  const WorkerOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;
  std::map<std::string, Running> running_;
  double expectedSeconds_ = 5;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

// The reason a build failed, for the designer, from how its child ended and what it wrote.
std::string FailureReason(const ChildOutcome& outcome, const std::string& log,
                          const ChildLimits& limits, const std::filesystem::path& workFolder);

}  // namespace korvex::web
