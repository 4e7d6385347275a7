// Exceptions thrown by the form model's handlers while Qt dispatches an event. They must not cross
// Qt's event dispatch (that is undefined and aborts), so the window catches them, every modal loop
// of the back end ends, and each RunModal on the way out rethrows the error, so that it reaches the
// caller of ShowModal exactly as it does with the scripted back end.
#pragma once

#include <exception>

class QEventLoop;

namespace forms::qt {

// Keeps the first error of a chain and quits every running modal loop.
void KeepHandlerError(std::exception_ptr error);
// Rethrows a kept error (and forgets it); does nothing when there is none.
void RethrowHandlerError();

// RAII registration of a running modal loop.
class RunningLoop {
 public:
  explicit RunningLoop(QEventLoop& loop);
  ~RunningLoop();
  RunningLoop(const RunningLoop&) = delete;
  RunningLoop& operator=(const RunningLoop&) = delete;

 private:
  QEventLoop& loop_;
};

}  // namespace forms::qt
