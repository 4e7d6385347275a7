// When the 3D view may draw while a command builds: a frame under software OpenGL costs tens of
// milliseconds, and a mould asks for hundreds of redraws, so frames are spaced out. A frame is due
// once the gap has passed since the last one began (at most one frame per gap) and twice its own
// cost has passed since it ended, so that drawing takes at most a third of the command's time
// however slow the renderer is. The first frame after Restart is due at once.
#pragma once

#include <chrono>

namespace korvex::app {

class FrameBudget {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FrameBudget(Clock::duration gap = std::chrono::milliseconds(40)) : gap_(gap) {}

  void Restart() { drawn_ = false; }
  bool Due(Clock::time_point now) const { return !drawn_ || now >= NextDue(); }
  // The earliest time of the next frame (meaningful once a frame was drawn).
  Clock::time_point NextDue() const;
  void Drawn(Clock::time_point began, Clock::time_point ended);

 private:
  Clock::duration gap_;
  bool drawn_ = false;
  Clock::time_point began_, ended_;
};

}  // namespace korvex::app
