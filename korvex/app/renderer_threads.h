// Spreading a software OpenGL renderer's threads over the cores while the GUI thread waits for a
// frame. Mesa's llvmpipe rasterises each part of a frame on all its threads, which meet at the end
// of every part; Linux wakes such a thread on the core of the thread that woke it, so the threads
// often end up sharing one core while the others idle (traced: a 934 x 564 frame took 40-45 ms on
// two cores of which one stood idle, 30-35 ms with one thread per core). Frames drawn behind a
// running command are left alone: there the threads sharing one core leave the other to the
// command.
#pragma once

#include <sys/types.h>

#include <vector>

namespace korvex::app {

class RendererThreads {
 public:
  // Finds the renderer's threads, which exist once its first context does; none under a hardware
  // renderer, and then nothing changes.
  RendererThreads();
  // While it lives, each renderer thread runs on a core of its own (of those the process may use,
  // in turn); the process's own choice of cores comes back after.
  class Spread {
   public:
    explicit Spread(const RendererThreads& threads);
    ~Spread();
    Spread(const Spread&) = delete;
    Spread& operator=(const Spread&) = delete;

   private:
    const RendererThreads& threads_;
  };

  bool Found() const { return !threads_.empty(); }

 private:
  std::vector<pid_t> threads_;  // in the renderer's own numbering
  std::vector<int> cores_;      // those the process may use, when the threads were found
};

}  // namespace korvex::app
