// The process-wide back-end slot and the plug-in's shortcuts to message boxes, beeps and events.
// kxforms is a shared library, so the host and the plug-ins it loads see the same slot.
#include "platform/forms/model/backend.h"

#include <utility>

#include "platform/forms/model/backend_slot.h"
#include "platform/forms/model/check.h"

namespace forms {
namespace {

std::shared_ptr<Backend>& Slot() {
  static std::shared_ptr<Backend> slot;
  return slot;
}

}  // namespace

namespace detail {
std::shared_ptr<Backend> InstalledBackend() {
  return Slot();
}
}  // namespace detail

void SetBackend(std::shared_ptr<Backend> backend) {
  Slot() = std::move(backend);
}

Backend& CurrentBackend() {
  KXFORMS_CHECK(Slot() != nullptr, "no forms back end installed");
  return *Slot();
}

bool HasBackend() {
  return Slot() != nullptr;
}

int MessageBox(const std::string& text, MessageButtons buttons, const std::string& title,
               bool defaultIsSecond) {
  std::shared_ptr<Backend> backend = Slot();
  KXFORMS_CHECK(backend != nullptr,
                "message box \"" + text + "\" with no forms back end installed");
  MessageBoxRequest request;
  request.text = text;
  request.title = title;
  request.buttons = buttons;
  request.defaultIsSecond = buttons == MessageButtons::YesNo && defaultIsSecond;
  return backend->ShowMessageBox(request);
}

// A beep or a repaint with nothing on screen is harmless: both do nothing without a back end.
void Beep() {
  if (std::shared_ptr<Backend> backend = Slot()) backend->Beep();
}

void DoEvents() {
  if (std::shared_ptr<Backend> backend = Slot()) backend->DoEvents();
}

}  // namespace forms
