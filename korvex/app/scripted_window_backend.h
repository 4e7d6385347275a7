// The forms back end of `korvex --script ANSWERS`: the answers script drives the plug-in's dialogs
// as in `korvex run`, while the window stays alive — pending window events run whenever the
// plug-in lets them, so the view follows the build — and one chosen dialog can be put on screen
// over the window for a picture before the script answers it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/forms/model/backend.h"

namespace forms {
class ScriptedBackend;
}

namespace korvex::app {

class ScriptedWindowBackend : public forms::Backend {
 public:
  explicit ScriptedWindowBackend(std::shared_ptr<forms::ScriptedBackend> script);

  // At the `occurrence`-th modal display of the form named `form` (1: the first), the dialog is
  // shown on screen as the Qt back end would show it, `capture` runs, and the script then answers
  // the dialog as usual.
  void CaptureDialog(std::string form, int occurrence, std::function<void()> capture);
  bool Captured() const { return captured_; }
  forms::ScriptedBackend& Script() { return *script_; }

  void RunModal(forms::Form& form) override;
  void FormChanged(forms::Form& form) override;
  void FormHidden(forms::Form& form) override;
  int ShowMessageBox(const forms::MessageBoxRequest& request) override;
  void Beep() override;
  void DoEvents() override;
  void Note(const std::string& text) override;
  bool KeepsTranscript() const override { return true; }
  std::string TranscriptText() const override;

 private:
  std::shared_ptr<forms::ScriptedBackend> script_;
  std::string captureForm_;
  int captureOccurrence_ = 0;
  int seen_ = 0;
  std::function<void()> capture_;
  bool captured_ = false;
};

}  // namespace korvex::app
