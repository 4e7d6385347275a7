// Spacing the view's frames during a command (see frame_budget.h).
#include "korvex/app/frame_budget.h"

#include <algorithm>

namespace korvex::app {

FrameBudget::Clock::time_point FrameBudget::NextDue() const {
  return std::max(began_ + gap_, ended_ + 2 * (ended_ - began_));
}

void FrameBudget::Drawn(Clock::time_point began, Clock::time_point ended) {
  drawn_ = true;
  began_ = began;
  ended_ = ended;
}

}  // namespace korvex::app
