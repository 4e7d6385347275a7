// The recording back end: the transcript of a run answered by a person (here the scripted back end
// behind a plain forwarding back end, which reports its actions as a person's), and dialogs opened
// on an earlier run's choices — all but the closing action applied before the dialog shows, an
// entry that is gone skipped and noted.
#include <gtest/gtest.h>

#include "platform/forms/scripted/recording_backend.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "test_forms.h"

namespace {

using forms_test::Chain;

// Shows the dialogs "to a person": the script answers them (its actions reach the recorder as a
// person's would), and what FrmMould showed when it opened is noted.
class Person : public forms::Backend {
 public:
  explicit Person(const std::string& answers)
      : script(forms::ScriptedBackend::FromText(answers, "person")) {}
  void RunModal(forms::Form& form) override {
    if (form.Name() == "FrmMould") {
      forms::Control& list = *form.FindControl("List1");
      shown.push_back(list.List(list.ListIndex()) + " " + form.FindControl("Text1")->Text());
    }
    script->RunModal(form);
  }
  int ShowMessageBox(const forms::MessageBoxRequest& request) override {
    return script->ShowMessageBox(request);
  }
  void Beep() override { script->Beep(); }

  std::shared_ptr<forms::ScriptedBackend> script;
  std::vector<std::string> shown;
};

std::string RunChain(Chain& chain, const std::shared_ptr<forms::Backend>& backend) {
  forms::SetBackend(backend);
  chain.choice.ShowModal();
  forms::SetBackend(nullptr);
  return backend->TranscriptText();
}

TEST(RecordingBackend, WritesWhatThePersonDidAsTheScriptedBackEndWould) {
  Chain chain;
  auto person = std::make_shared<Person>(
      "dialog FrmChoice\nclick Image2\ndialog FrmMould\nselect List1 \"C\"\ntype Text1 \"7\"\n"
      "click CmdOk\nanswer no\n");
  auto recorder = std::make_shared<forms::RecordingBackend>(person, "");
  const std::string transcript = RunChain(chain, recorder);
  EXPECT_EQ(transcript, person->script->TranscriptText());
  EXPECT_NE(transcript.find("answer no"), std::string::npos) << transcript;
}

TEST(RecordingBackend, OpensEachDialogOnTheEarlierChoices) {
  struct Case {
    const char* what;
    const char* earlier;
    const char* shown;     // List1 and Text1 as FrmMould opened
    const char* recorded;  // a line the new transcript must hold
  };
  const Case cases[] = {
      {"as recorded",
       "dialog FrmChoice\nclick Image2\ndialog FrmMould\nselect List1 \"C\"\ntype Text1 \"7\"\n"
       "click CmdOk\nanswer yes\n",
       "C 7", "select List1 \"C\""},
      {"an entry that is gone",
       "dialog FrmChoice\nclick Image2\ndialog FrmMould\nselect List1 \"Z\"\nclick CmdOk\n", "B 0",
       "# not applied: the earlier run:4: FrmMould.List1 has no entry \"Z\""},
      {"no earlier display of the form", "dialog FrmChoice\nclick Image1\n", "B 0",
       "dialog FrmMould"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain chain;
    // The person only presses OK: whatever else the dialog shows came from the earlier run.
    auto person =
        std::make_shared<Person>("dialog FrmChoice\nclick Image2\ndialog FrmMould\nenter\n");
    auto recorder = std::make_shared<forms::RecordingBackend>(person, c.earlier);
    const std::string transcript = RunChain(chain, recorder);
    ASSERT_EQ(person->shown.size(), 1u);
    EXPECT_EQ(person->shown[0], c.shown);
    EXPECT_NE(transcript.find(c.recorded), std::string::npos) << transcript;
    EXPECT_EQ(recorder->NotApplied().size(),
              std::string(c.what) == "an entry that is gone" ? 1u : 0u);
  }
}

}  // namespace
