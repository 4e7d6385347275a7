// What a forms back end does for the form model, and the process-wide slot that holds the back end
// in use. The process that loads the plug-in installs one (the host window installs Qt, the
// command line the scripted back end); with none installed, showing a form is a programmer's error.
#pragma once

#include <memory>
#include <string>

namespace forms {

class Form;
class Control;

enum class MessageButtons { Ok, YesNo };
// Results, as the plug-in compares them.
inline constexpr int kResultOk = 1;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

struct MessageBoxRequest {
  std::string text;
  std::string title;  // "" for the application's default title
  MessageButtons buttons = MessageButtons::Ok;
  bool defaultIsSecond = false;  // Yes/No with No as the default button
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the form and runs events until form.Visible() is false (hidden or unloaded).
  virtual void RunModal(Form& form) = 0;
  // The form's or a control's look changed while it may be on screen.
  virtual void FormChanged(Form& form) { (void)form; }
  virtual void FormHidden(Form& form) { (void)form; }
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  virtual void Beep() = 0;
  // Lets pending window events run once (repaints).
  virtual void DoEvents() {}
  virtual bool KeepOnTop(Form& form) {
    (void)form;
    return true;
  }
  // A remark for the record of a run; back ends that keep no record (a screen) let it go.
  virtual void Note(const std::string& text) { (void)text; }
  // A back end that answers the dialogs itself (the scripted one) keeps their transcript; one
  // that shows them to a person keeps none.
  virtual bool KeepsTranscript() const { return false; }
  virtual std::string TranscriptText() const { return {}; }
};

void SetBackend(std::shared_ptr<Backend> backend);
Backend& CurrentBackend();
bool HasBackend();

// Convenience for the plug-in.
int MessageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
               const std::string& title = "", bool defaultIsSecond = false);
void Beep();
void DoEvents();

}  // namespace forms
