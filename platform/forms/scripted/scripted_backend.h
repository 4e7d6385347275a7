// The scripted back end: a user script drives the modal displays and answers message boxes, and
// every dialog shown and every message box with its answer is written to a transcript. Where the
// script has nothing more for a dialog, the dialog takes its default action (Enter: the default
// button, else Esc: the cancel button); a message box takes its default button.
//
// The script format is documented in docs/answers-script.md. The transcript is itself a valid
// script: run again, it replays the same answers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/model/backend.h"

namespace forms {

// Where a script went wrong while running: its line (1-based, 0 when no line is to blame), the
// message thrown, and for an entry a list does not have, the entries it does have.
struct ScriptFailure {
  int line = 0;
  std::string message;
  std::vector<std::string> entries;
};

class ScriptedBackend : public Backend {
 public:
  // Throws std::runtime_error naming the line for a malformed script.
  static std::shared_ptr<ScriptedBackend> FromText(const std::string& script,
                                                   const std::string& sourceName = "script");
  static std::shared_ptr<ScriptedBackend> FromFile(const std::string& path);

  // Errors met while running (an action naming a missing control, a dialog that does not close
  // after its default action) throw std::runtime_error naming the script line or the form; the
  // transcript then ends in a "# error:" comment.
  void RunModal(Form& form) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  // Recorded as a "# beep" comment.
  void Beep() override;

  // Adds the text to the transcript as comment lines ("# text"), one per line of the text.
  void Note(const std::string& text) override;

  // The first error met while running, if any: the message thrown may not reach the caller intact
  // (a plug-in reports it in its own words).
  const std::optional<ScriptFailure>& Failure() const;

  // The script lines (1-based) that nothing asked for, in order; empty when all were used.
  std::vector<int> UnusedLines() const;

  // The transcript so far, one line per event.
  const std::vector<std::string>& Transcript() const;
  std::string TranscriptText() const override;
  bool KeepsTranscript() const override { return true; }

  struct Impl;
  ~ScriptedBackend() override;

 private:
  ScriptedBackend();
  std::unique_ptr<Impl> impl_;
};

}  // namespace forms
