// Waiting with the window alive: lets Qt's events run until a condition holds or a time is up.
// For the automated runs of the window (pictures once the view has drawn) and for its tests.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace korvex::app {

// True when `done` held before `ms` milliseconds passed.
inline bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace korvex::app
