// One thread that draws the 3D view's frames behind a running command: the plug-in builds on the
// GUI thread, one piece after another, so a second core is mostly idle while it runs, and a frame
// under software OpenGL costs tens of milliseconds of it. At most one job is in hand at a time;
// whoever posts one waits for it (Wait) before touching anything the job reads.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex::app {

class DrawingThread {
 public:
  DrawingThread();
  ~DrawingThread();
  DrawingThread(const DrawingThread&) = delete;
  DrawingThread& operator=(const DrawingThread&) = delete;

  // Hands `job` to the thread; a job still in hand is waited for first.
  void Post(std::function<void()> job);
  // Returns once no job is in hand.
  void Wait();
  // A job is in hand (posted and not finished).
  bool Busy() const;

 private:
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false, stopping_ = false;
  std::thread thread_;
};

}  // namespace korvex::app
