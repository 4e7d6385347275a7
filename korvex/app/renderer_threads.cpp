// The renderer's threads found by name in /proc/self/task and pinned with sched_setaffinity (see
// renderer_threads.h).
#include "korvex/app/renderer_threads.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace korvex::app {
namespace {

// Takes one snapshot of the renderer's thread ids and the usable cores, then pins each thread to a
// single core for as long as a Spread lives. Spread holds only a reference to the snapshot, so the
// RendererThreads object must outlive it. With no matching threads, or fewer than two cores, the
// thread list is empty and nothing is pinned or restored.
constexpr std::string_view kRendererPrefix = "llvmpipe-";

cpu_set_t ProcessCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A failed query gives an empty set, which leaves the constructor without cores and makes
  // ~Spread return early.
  if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
  return set;
}

}  // namespace

RendererThreads::RendererThreads() {
  std::vector<std::pair<int, pid_t>> numbered;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || !name.starts_with(kRendererPrefix)) continue;
    int number = 0;
    pid_t tid = 0;
    const std::string numberText = name.substr(kRendererPrefix.size());
    const std::string tidText = task.path().filename().string();
    if (std::from_chars(numberText.data(), numberText.data() + numberText.size(), number).ec !=
            std::errc() ||
        std::from_chars(tidText.data(), tidText.data() + tidText.size(), tid).ec != std::errc())
      continue;
    numbered.emplace_back(number, tid);
  }
  // Sorted by the parsed number, not by name or directory order, so thread 10 follows thread 9.
  std::sort(numbered.begin(), numbered.end());
  for (const auto& [number, tid] : numbered) threads_.push_back(tid);
  const cpu_set_t cores = ProcessCores();
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &cores)) cores_.push_back(core);
  // With one core there is nothing to spread over.
  if (cores_.size() < 2) threads_.clear();
}

RendererThreads::Spread::Spread(const RendererThreads& threads) : threads_(threads) {
  for (std::size_t i = 0; i < threads_.threads_.size(); ++i) {
    cpu_set_t one;
    CPU_ZERO(&one);
    // Wraps round: four threads on cores 0 and 2 get 0, 2, 0, 2. The divisor is at least 2
    // whenever there is a thread to pin.
    CPU_SET(threads_.cores_[i % threads_.cores_.size()], &one);
    // A thread that has gone (a renderer made again) is simply not pinned.
    sched_setaffinity(threads_.threads_[i], sizeof one, &one);
  }
}

RendererThreads::Spread::~Spread() {
  const cpu_set_t cores = ProcessCores();
  if (CPU_COUNT(&cores) == 0) return;
  for (pid_t tid : threads_.threads_) sched_setaffinity(tid, sizeof cores, &cores);
}

}  // namespace korvex::app
