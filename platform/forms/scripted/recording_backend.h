// A back end around another that writes the transcript of a run in which a person answers the
// dialogs (the Qt back end): every dialog shown, every action the user takes (reported by the back
// end, user_actions.h), every message box with its answer. Given the transcript of an earlier run,
// it also opens each dialog on the choices made then: before the k-th display of a form is shown,
// the actions of the k-th display of that form in the earlier run are applied — all but the one
// that closed it — so the size is selected, the boxes are filled and each list is on its entry,
// and the user changes only what they want. An action that no longer fits (an entry that is
// gone) is left out; the dialog then shows what the plug-in proposes.
//
// Around a back end that keeps its own transcript (the scripted one), that transcript is the run's;
// the earlier choices are made before the script answers the dialog.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/model/backend.h"
#include "platform/forms/model/user_actions.h"
#include "platform/forms/scripted/script.h"

namespace forms {

class RecordingBackend : public Backend {
 public:
  // `earlier`: the transcript whose choices the dialogs open on ("" for none). Installs itself as
  // the user action observer until destroyed.
  RecordingBackend(std::shared_ptr<Backend> inner, const std::string& earlier);
  ~RecordingBackend() override;

  void RunModal(Form& form) override;
  void FormChanged(Form& form) override { inner_->FormChanged(form); }
  void FormHidden(Form& form) override { inner_->FormHidden(form); }
  int ShowMessageBox(const MessageBoxRequest& request) override;
  void Beep() override;
  void DoEvents() override { inner_->DoEvents(); }
  bool KeepOnTop(Form& form) override { return inner_->KeepOnTop(form); }
  bool KeepsTranscript() const override { return true; }
  std::string TranscriptText() const override;
  // The earlier choices that no longer fitted their dialog, one message each.
  const std::vector<std::string>& NotApplied() const { return notApplied_; }

 private:
  void Observe(const UserAction& action);
  void Seed(Form& form);

  std::shared_ptr<Backend> inner_;
  UserActionObserver previous_;
  std::vector<std::string> transcript_;
  std::vector<std::string> notApplied_;
  // The earlier run's actions per form, one list per display, in order.
  std::map<std::string, std::vector<std::vector<script::Instruction>>> earlier_;
  std::map<std::string, std::size_t> shown_;  // displays of each form so far
  bool seeding_ = false;
};

}  // namespace forms
