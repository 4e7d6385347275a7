// The view's drawing thread (see drawing_thread.h).
#include "korvex/app/drawing_thread.h"

#include "cad/check.h"

namespace korvex::app {

// The thread starts in this initializer and Loop uses the mutex, the condition and the flags at
// once, so thread_ has to stay the last member declared.
DrawingThread::DrawingThread() : thread_([this] { Loop(); }) {}

DrawingThread::~DrawingThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void DrawingThread::Post(std::function<void()> job) {
  KX_CHECK(job != nullptr, "DrawingThread::Post: no job");
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  job_ = std::move(job);
  busy_ = true;
  lock.unlock();
  // Loop and the callers of Post and Wait sleep on the same condition; waking just one could miss
  // the drawing thread.
  changed_.notify_all();
}

void DrawingThread::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

bool DrawingThread::Busy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

void DrawingThread::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || busy_; });
    // Tested before stopping_, so a job already posted still runs before the destructor's join
    // returns.
    if (busy_) {
      std::function<void()> job = std::move(job_);
      // The job runs unlocked so that Busy can answer meanwhile. busy_ stays true until it ends,
      // so a job that called Post or Wait would wait for itself for ever.
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      changed_.notify_all();
      continue;
    }
    if (stopping_) return;
  }
}

}  // namespace korvex::app
