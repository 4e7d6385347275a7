// A form's life: design-time controls, Load, modal display, Hide and Unload, and the keyboard's
// default and cancel buttons. The back end in use does the displaying.
#include "platform/forms/model/form.h"

#include <utility>

#include "platform/forms/model/backend.h"
#include "platform/forms/model/backend_slot.h"
#include "platform/forms/model/check.h"
#include "platform/forms/model/dispatch.h"

namespace forms {

// Three flags carry a form through its life: designed_, loaded_ and visible_. Setters and lookups
// run Design on demand, Control and ShowModal go on to Load, and Unload clears the flags so that
// the next touch starts over. Setters store their value and then call Changed, which reaches the
// back end only while the form is shown.
Form::Form(std::string name) : name_(std::move(name)) {}

// The back end's window refers to the controls: it goes first.
Form::~Form() {
  backendState.reset();
}

void Form::EnsureDesigned() {
  if (designed_) return;
  // Set before Design runs, since AddControl and the setters come back here and would recurse
  // without end.
  designed_ = true;
  Design();
}

void Form::ResetDesign() {
  caption_.clear();
  left_ = top_ = width_ = height_ = 0;
  sizeIsClient_ = false;
  positionSet_ = false;
  defaultButton_.clear();
  cancelButton_.clear();
}

forms::Control& Form::AddControl(std::string name, ControlKind kind) {
  KXFORMS_CHECK(FindControl(name) == nullptr, name_ + " already has a control " + name);
  controls_.push_back(std::make_unique<forms::Control>(*this, std::move(name), kind));
  // The control has its own heap allocation, so this reference survives growth of controls_.
  return *controls_.back();
}

forms::Control* Form::FindControl(std::string_view name) {
  EnsureDesigned();
  for (auto& control : controls_)
    if (control->Name() == name) return control.get();
  return nullptr;
}

forms::Control& Form::Control(std::string_view name) {
  Load();
  forms::Control* control = FindControl(name);
  KXFORMS_CHECK(control != nullptr, name_ + " has no control " + std::string(name));
  return *control;
}

const std::vector<std::unique_ptr<forms::Control>>& Form::Controls() {
  EnsureDesigned();
  return controls_;
}

void Form::SetCaption(std::string caption) {
  // Design goes first; run later, it could overwrite the caller's caption with its own.
  EnsureDesigned();
  caption_ = std::move(caption);
  Changed();
}

void Form::Move(int left, int top, int width, int height) {
  EnsureDesigned();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  positionSet_ = true;
  sizeIsClient_ = false;
  Changed();
}

void Form::Resize(int width, int height) {
  EnsureDesigned();
  width_ = width;
  height_ = height;
  sizeIsClient_ = false;
  Changed();
}

void Form::SetClientSize(int width, int height) {
  EnsureDesigned();
  width_ = width;
  height_ = height;
  // The last sizing call decides: SetClientSize(3000, 2000) followed by Resize(3000, 2000) makes
  // the same numbers an outer size.
  sizeIsClient_ = true;
  Changed();
}

void Form::SetDefaultButton(std::string name) {
  EnsureDesigned();
  defaultButton_ = std::move(name);
  Changed();
}

void Form::SetCancelButton(std::string name) {
  EnsureDesigned();
  cancelButton_ = std::move(name);
  Changed();
}

// A name that matches no control trips the check; nullptr means unset, hidden or disabled.
forms::Control* Form::ActiveButton(const std::string& name, const char* role) {
  EnsureDesigned();
  if (name.empty()) return nullptr;
  forms::Control* button = FindControl(name);
  KXFORMS_CHECK(button != nullptr, "the " + std::string(role) + " button " + name + " of " + name_ +
                                       " does not exist");
  return button->Visible() && button->Enabled() ? button : nullptr;
}

forms::Control* Form::ActiveDefaultButton() {
  return ActiveButton(defaultButton_, "default");
}

forms::Control* Form::ActiveCancelButton() {
  return ActiveButton(cancelButton_, "cancel");
}

void Form::Load() {
  EnsureDesigned();
  if (loaded_) return;
  loaded_ = true;  // before onLoad: its own control accesses must not load again
  detail::RaiseEvent(onLoad);
}

void Form::ShowModal() {
  // This local pointer keeps the back end alive until RunModal returns, even if the installed one
  // is replaced meanwhile.
  std::shared_ptr<Backend> backend = detail::InstalledBackend();
  KXFORMS_CHECK(backend != nullptr, "showing " + name_ + " with no forms back end installed");
  KXFORMS_CHECK(!visible_, "showing " + name_ + ", which is already shown");
  // Covers the whole display, so controls unloaded by a handler outlive RunModal.
  detail::EventScope scope;
  Load();
  if (!loaded_) return;  // onLoad unloaded the form again
  visible_ = true;
  try {
    backend->RunModal(*this);
  } catch (...) {
    // Clears visible_, which would otherwise make the next ShowModal fail its check; does nothing
    // if the form is already hidden.
    Hide();
    throw;
  }
}

void Form::Hide() {
  if (!visible_) return;
  // Cleared before the back end is told, so a Hide called from FormHidden returns at once.
  visible_ = false;
  if (auto backend = detail::InstalledBackend()) backend->FormHidden(*this);
}

void Form::Unload() {
  // Tests designed_, not loaded_: a form that a setter designed but nothing loaded is cleared too.
  if (!designed_) return;
  // The back end hears of the hiding while the controls and its own state are still attached.
  Hide();
  auto controls = std::move(controls_);
  controls_.clear();
  auto state = std::move(backendState);
  backendState.reset();
  designed_ = false;
  loaded_ = false;
  ResetDesign();
  // Comes last because it may destroy at once; by then the form is already blank and can be
  // designed again.
  detail::Retire(std::move(controls), std::move(state));
}

bool Form::KeepOnTop() {
  std::shared_ptr<Backend> backend = detail::InstalledBackend();
  KXFORMS_CHECK(backend != nullptr, "KeepOnTop of " + name_ + " with no forms back end installed");
  return backend->KeepOnTop(*this);
}

void Form::Activate() {
  detail::RaiseEvent(onActivate);
}

void Form::PressEnter() {
  if (forms::Control* button = ActiveDefaultButton()) button->Click();
}

void Form::PressEscape() {
  if (forms::Control* button = ActiveCancelButton()) button->Click();
}

void Form::ControlChanged(forms::Control& control) {
  (void)control;
  // The back end is given the whole form, not which control changed.
  Changed();
}

void Form::Changed() {
  if (!visible_) return;
  if (auto backend = detail::InstalledBackend()) backend->FormChanged(*this);
}

}  // namespace forms
