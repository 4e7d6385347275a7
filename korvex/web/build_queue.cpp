// The build queue, its workers and what they make of a child's end.
#include "korvex/web/build_queue.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace korvex::web {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty text, not as an error; for a child that exited,
// FailureReason then falls back to the exit status.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The flush is checked here because the stream's destructor would swallow a write error, such as a
// full disk. A file that could not be opened fails the same check. The exception leaves Build and
// becomes a stored failure in Work.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. An empty `from` would match everywhere and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string FailureReason(const ChildOutcome& outcome, const std::string& log,
                          const ChildLimits& limits, const fs::path& workFolder) {
  using Kind = ChildOutcome::Kind;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.time).count();
  // Bytes to whole megabytes: the default of 1 << 30 gives "1024 MB".
  const std::string memory = std::to_string(limits.memoryBytes >> 20) + " MB";
  switch (outcome.kind) {
    case Kind::TimedOut:
      return "The build took longer than the " + std::to_string(seconds) +
             " s this service allows and was stopped. Send it again when the service is less "
             "busy.";
    case Kind::OutOfMemory:
      return "The build needed more than the " + memory +
             " of memory this service allows and was stopped.";
    case Kind::Signalled:
      // RunChild sets a CPU limit on the child, and the kernel sends SIGXCPU when its soft value
      // is reached.
      if (outcome.code == SIGXCPU)
        return "The build used more computing time than this service allows and was stopped.";
      return "The build stopped before it finished (its process ended with signal " +
             std::to_string(outcome.code) + "). Nothing of it was kept; send it again.";
    case Kind::Stopped:
      return "The service was stopped during the build; send it again.";
    case Kind::Exited:
      break;
  }
  // The command's own messages, without the program's name and without the folders of the
  // service, which mean nothing to the designer.
  std::istringstream lines(log);
  std::string line, reason;
  const std::string prefix = "korvex run: ";
  while (std::getline(lines, line)) {
    // Looking backwards from position 0 matches only at the start of the line, so a line that
    // merely quotes the prefix is skipped.
    if (line.rfind(prefix, 0) != 0) continue;
    line.erase(0, prefix.size());
    if (line.rfind("no picture", 0) == 0 || line.find(" was not used") != std::string::npos)
      continue;
    // The longer paths go first. Were the work folder replaced first, "W/out/mould.glb" would
    // become "the build/out/mould.glb" instead of "mould.glb".
    ReplaceAll(line, (workFolder / "answers.txt").string(), "the request");
    ReplaceAll(line, (workFolder / "out").string() + "/", "");
    ReplaceAll(line, workFolder.string(), "the build");
    reason += (reason.empty() ? "" : " ") + line;
  }
  // The data limit makes an allocation fail inside the child, which then exits by itself, so this
  // case arrives as Exited and not as OutOfMemory.
  if (reason.find("bad_alloc") != std::string::npos)
    return "The build needed more than the " + memory + " of memory this service allows.";
  if (reason.empty())
    return "The plug-in did not finish the mould (exit status " + std::to_string(outcome.code) +
           ").";
  return "The build failed: " + reason;
}

BuildQueue::BuildQueue(const BuildCache& cache, WorkerOptions options)
    : cache_(cache), options_(std::move(options)) {
  // At least one worker runs even when the option is 0 or negative; Add and RetryAfterSeconds
  // count the same way. The threads use the other members at once, which is why workers_ is
  // declared last in the class.
  for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { Work(); });
}

BuildQueue::~BuildQueue() {
  {
    // The flag is set under the mutex so that a worker between testing its condition and going to
    // sleep cannot miss the wake-up. It is atomic as well because RunChild polls it without the
    // mutex. The lock must be gone before the joins, since a finishing worker takes it to erase
    // its entry.
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

BuildQueue::Added BuildQueue::Add(const std::string& id, const std::string& answers,
                                  const std::string& requestJson) {
  {
    std::lock_guard lock(mutex_);
    // Work moves a job from waiting_ to running_ in one locked step, so a build is found in one of
    // the two whenever this looks.
    if (running_.count(id) ||
        std::any_of(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.id == id; }))
      return Added::AlreadyThere;
    // Jobs that an idle worker has not yet picked up still count as waiting, so the bound covers
    // both groups: by default 32 + 2 = 34 builds.
    if (static_cast<int>(waiting_.size() + running_.size()) >=
        options_.queueCapacity + std::max(1, options_.workers))
      return Added::Full;
    waiting_.push_back({id, answers, requestJson});
  }
  wake_.notify_one();
  return Added::Queued;
}

std::optional<QueuedBuild> BuildQueue::Find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  // The process id stays 0 from the moment a worker takes the job until its child has started, for
  // instance while it waits for another replica's lock.
  if (auto it = running_.find(id); it != running_.end())
    return QueuedBuild{true, 0,
                       std::chrono::duration<double>(Clock::now() - it->second.start).count(),
                       it->second.process};
  for (std::size_t i = 0; i < waiting_.size(); ++i)
    if (waiting_[i].id == id) return QueuedBuild{false, static_cast<int>(i), 0, 0};
  return std::nullopt;
}

double BuildQueue::ExpectedSeconds() const {
  std::lock_guard lock(mutex_);
  return expectedSeconds_;
}

int BuildQueue::RetryAfterSeconds() const {
  std::lock_guard lock(mutex_);
  // Five builds of 5 s on two workers give 12.5, rounded up to 13 s. An empty queue gives 0, which
  // is raised to 1; long queues stop at 600.
  const double work = static_cast<double>(waiting_.size() + running_.size()) * expectedSeconds_;
  return std::clamp(static_cast<int>(std::ceil(work / std::max(1, options_.workers))), 1, 600);
}

void BuildQueue::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      // Stopping goes before waiting jobs, so none is started once the destructor has run this
      // far.
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      running_[job.id] = Running{Clock::now(), 0};
    }
    try {
      Build(job);
    } catch (const std::exception& e) {
      // Kept as the build's failure, so that asking again does not repeat it unseen.
      std::fprintf(stderr, "korvex web: build %s: %s\n", job.id.c_str(), e.what());
      // An exception that left the thread function would end the whole service, so a failure to
      // store the failure is dropped here.
      try {
        StoredResult failed;
        failed.message = "The service could not run the build; tell its operator.";
        const fs::path folder = cache_.NewWorkFolder(job.id);
        cache_.Publish(folder, job.id, failed);
      } catch (const std::exception&) {
      }
    }
    // The entry goes only after Build has returned, so a build is still found as running until its
    // result is published.
    std::lock_guard lock(mutex_);
    running_.erase(job.id);
  }
}

void BuildQueue::Build(const Job& job) {
  // Another replica building the same id is waited for; its result is then this one's.
  const FileLock lock = FileLock::Wait(cache_.LockFile(job.id));
  // Asked only once the lock is held, as another process may have finished the build during the
  // wait. A stored failure does not count: it is removed and the build runs again.
  if (const auto result = cache_.Result(job.id); result && result->done) return;
  cache_.ForgetFailure(job.id);

  const fs::path folder = cache_.NewWorkFolder(job.id);
  const fs::path out = folder / "out";
  fs::create_directories(out);
  WriteText(folder / "answers.txt", job.answers);
  const std::vector<std::string> argv{options_.program.string(),         "run",   "--answers",
                                      (folder / "answers.txt").string(), "--out", out.string()};
  // stopping_ is passed by reference, so the destructor's change reaches the running child. The
  // callback runs on this thread, inside RunChild, and takes the mutex itself; calling RunChild
  // with the mutex held would deadlock.
  const ChildOutcome outcome = RunChild(argv, options_.environment, folder / "log.txt",
                                        options_.limits, stopping_, [&](pid_t pid) {
                                          std::lock_guard l(mutex_);
                                          running_[job.id].process = pid;
                                        });
  // Nothing is published for a stopped build, so no failure is stored against its id.
  if (outcome.kind == ChildOutcome::Kind::Stopped) {
    fs::remove_all(folder);
    return;
  }
  StoredResult result;
  result.seconds = outcome.seconds;
  result.done = outcome.kind == ChildOutcome::Kind::Exited && outcome.code == 0;
  if (result.done) {
    std::lock_guard l(mutex_);
    // A moving average over successful builds only: from 5 s, a build of 10 s gives 0.7 * 5 + 0.3
    // * 10 = 6.5 s.
    expectedSeconds_ = 0.7 * expectedSeconds_ + 0.3 * outcome.seconds;
  } else {
    result.message = FailureReason(outcome, ReadText(folder / "log.txt"), options_.limits, folder);
    // A failed build keeps only what tells what happened: its transcript.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(out, ec))
      if (entry.path().filename() != "transcript.txt") fs::remove_all(entry.path(), ec);
    if (outcome.kind != ChildOutcome::Kind::Exited) fs::remove(out / "transcript.txt", ec);
  }
  // Written after the clean-up above, which would otherwise delete it from a failed build.
  WriteText(out / "request.json", job.request);
  cache_.Publish(out, job.id, result);
  // Only `out` is published; the answers script and the log go with the work folder, so the reason
  // has to be read from the log before this.
  fs::remove_all(folder);
  std::fprintf(stderr, "korvex web: build %s %s in %.1f s\n", job.id.substr(0, 12).c_str(),
               result.done ? "done" : "failed", outcome.seconds);
}

}  // namespace korvex::web
