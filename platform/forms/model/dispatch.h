// Keeps controls and back-end windows alive while an event that may unload their form is running.
// A click handler commonly unloads the form it belongs to (or opens a nested modal display that
// does), so Unload only retires the old controls and window state; they are destroyed once no
// event of any form is running any more.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/model/form.h"

namespace forms::detail {

// Marks an event (or a modal display) as running for as long as it lives.
class EventScope {
 public:
  EventScope();
  ~EventScope();
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;
};

// Runs an event handler (if set) inside an EventScope, on a copy: the handler may unload the form,
// which retires the control or form state that holds the std::function while it is running.
void RaiseEvent(const std::function<void()>& handler);

// Hands over what an Unload took off a form; destroyed now when no event runs, else later.
void Retire(std::vector<std::unique_ptr<Control>> controls,
            std::unique_ptr<Form::BackendState> state);

}  // namespace forms::detail
