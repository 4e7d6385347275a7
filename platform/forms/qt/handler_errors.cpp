// The kept handler error and the running modal loops (see handler_errors.h).
#include "platform/forms/qt/handler_errors.h"

#include <QEventLoop>
#include <algorithm>
#include <vector>

namespace forms::qt {
namespace {

// Both functions below share this single slot, created on first use; an empty pointer means no
// error is waiting.
std::exception_ptr& Kept() {
  static std::exception_ptr error;
  return error;
}

std::vector<QEventLoop*>& Loops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}

}  // namespace

void KeepHandlerError(std::exception_ptr error) {
  if (!Kept()) Kept() = error;
  for (QEventLoop* loop : Loops()) loop->quit();
}

void RethrowHandlerError() {
  if (!Kept()) return;
  std::exception_ptr error = Kept();
  // Emptied before the throw, since rethrow_exception does not return and the next check would
  // otherwise raise the same error again.
  Kept() = nullptr;
  std::rethrow_exception(error);
}

RunningLoop::RunningLoop(QEventLoop& loop) : loop_(loop) {
  Loops().push_back(&loop_);
}

RunningLoop::~RunningLoop() {
  auto& loops = Loops();
  // Removed by address, not by popping the last entry.
  loops.erase(std::remove(loops.begin(), loops.end(), &loop_), loops.end());
}

}  // namespace forms::qt
