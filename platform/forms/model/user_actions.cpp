// The process-wide slot of the user action observer (see user_actions.h).
#include "platform/forms/model/user_actions.h"

#include <utility>

namespace forms {
namespace {

UserActionObserver& Slot() {
  static UserActionObserver slot;
  return slot;
}

}  // namespace

UserActionObserver SetUserActionObserver(UserActionObserver observer) {
  return std::exchange(Slot(), std::move(observer));
}

void ReportUserAction(const UserAction& action) {
  if (Slot()) Slot()(action);
}

}  // namespace forms
