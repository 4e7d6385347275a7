// The scripted back end with a live window (see scripted_window_backend.h).
#include "korvex/app/scripted_window_backend.h"

#include <QCoreApplication>

#include "platform/forms/model/form.h"
#include "platform/forms/qt/form_window.h"
#include "platform/forms/scripted/scripted_backend.h"

namespace korvex::app {

ScriptedWindowBackend::ScriptedWindowBackend(std::shared_ptr<forms::ScriptedBackend> script)
    : script_(std::move(script)) {}

void ScriptedWindowBackend::CaptureDialog(std::string form, int occurrence,
                                          std::function<void()> capture) {
  captureForm_ = std::move(form);
  captureOccurrence_ = occurrence;
  capture_ = std::move(capture);
}

void ScriptedWindowBackend::RunModal(forms::Form& form) {
  if (!captured_ && capture_ && form.Name() == captureForm_ && ++seen_ == captureOccurrence_) {
    captured_ = true;
    // Only a picture: the window raises nothing into the form (it is not the form's window in
    // the Qt back end's sense), and it is gone before the script acts.
    auto* window = new forms::qt::FormWindow(form);
    window->Sync();
    window->show();
    window->raise();
    capture_();
    window->Detach();
    window->hide();
    delete window;
  }
  script_->RunModal(form);
}

void ScriptedWindowBackend::FormChanged(forms::Form& form) {
  script_->FormChanged(form);
}

void ScriptedWindowBackend::FormHidden(forms::Form& form) {
  script_->FormHidden(form);
}

int ScriptedWindowBackend::ShowMessageBox(const forms::MessageBoxRequest& request) {
  return script_->ShowMessageBox(request);
}

void ScriptedWindowBackend::Beep() {
  script_->Beep();
}

void ScriptedWindowBackend::DoEvents() {
  QCoreApplication::processEvents();
}

void ScriptedWindowBackend::Note(const std::string& text) {
  script_->Note(text);
}

std::string ScriptedWindowBackend::TranscriptText() const {
  return script_->TranscriptText();
}

}  // namespace korvex::app
