// A plain shared counter over a few threads; the pieces of work are few and large.
#include "korvex/host/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex {

// Spreads numbered pieces of work over threads that claim indices from one atomic counter. In
// ParallelForThen each thread works through the firsts, then serves the queue of thens; the mutex
// guards that queue and firstsDone. Exceptions wait in per-index slots until the threads are
// joined.
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the number is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
  ParallelForThen(count, work, nullptr);
}

void ParallelForThen(std::size_t count, const std::function<void(std::size_t)>& first,
                     const std::function<void(std::size_t)>& then) {
  std::atomic<std::size_t> next{0};
  // Sized beforehand, so each thread writes its own slot without a lock.
  std::vector<std::exception_ptr> firstErrors(count), thenErrors(then ? count : 0);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::size_t> ready;  // firsts done, thens not yet taken
  std::size_t firstsDone = 0;
  auto run = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      bool done = true;
      try {
        first(i);
      } catch (...) {
        firstErrors[i] = std::current_exception();
        done = false;
      }
      if (!then) continue;
      {
        const std::lock_guard lock(mutex);
        // Counts failed firsts too; otherwise the waiting threads would never see the count
        // reached.
        ++firstsDone;
        if (done) ready.push_back(i);
      }
      changed.notify_all();
    }
    if (!then) return;
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !ready.empty() || firstsDone == count; });
        // Empty after the wait means every first is done, so nothing more can be queued.
        if (ready.empty()) return;
        i = ready.front();
        ready.pop_front();
      }
      try {
        then(i);
      } catch (...) {
        thenErrors[i] = std::current_exception();
      }
    }
  };
  // With 8 cores and 3 pieces, 3 threads run: two helpers and the caller.
  const std::size_t threads = std::min<std::size_t>(UsableCores(), count);
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(run);
  run();
  for (std::thread& t : helpers) t.join();
  for (const auto* errors : {&firstErrors, &thenErrors})
    for (const std::exception_ptr& e : *errors)
      if (e) std::rethrow_exception(e);
}

}  // namespace korvex
