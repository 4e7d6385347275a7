// The form model on its own: Load and Design, Unload, list selection events, default and cancel
// buttons, and nested modal displays whose handlers hide and unload the form they run in. A small
// back end plays queued steps into whichever modal display is running.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "platform/forms/model/backend.h"
#include "test_forms.h"

namespace {

using forms::ControlKind;
using forms_test::Chain;
using forms_test::LambdaForm;

// Each step runs inside the innermost modal display; a display with no step left fails.
class StepBackend : public forms::Backend {
 public:
  // One queue serves all displays: a step goes to whichever form is innermost when its turn comes,
  // so the order of the steps follows the nesting.
  std::deque<std::function<void(forms::Form&)>> steps;
  std::vector<std::string> shown;
  int keepOnTop = 0;

  // Runs steps until one of them hides or unloads the form. The exception on an empty queue turns
  // a form left open into a failed test instead of an endless loop.
  void RunModal(forms::Form& form) override {
    shown.push_back(form.Name());
    form.Activate();
    while (form.Visible()) {
      if (steps.empty()) throw std::runtime_error(form.Name() + " left open");
      // Taken off the queue before it runs, because the step may show another form, whose own
      // RunModal then reads the same queue. Left in place, it would be run again there.
      auto step = std::move(steps.front());
      steps.pop_front();
      step(form);
    }
  }
  // Answers at once, with No when the second button is the default and Yes otherwise, so a message
  // box uses up no step.
  int ShowMessageBox(const forms::MessageBoxRequest& request) override {
    shown.push_back("message " + request.text);
    return request.defaultIsSecond ? forms::kResultNo : forms::kResultYes;
  }
  void Beep() override {}
  bool KeepOnTop(forms::Form&) override {
    ++keepOnTop;
    return true;
  }
};

class FormModel : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<StepBackend>();
    forms::SetBackend(backend);
  }
  void TearDown() override { forms::SetBackend(nullptr); }
  void Step(std::function<void(forms::Form&)> step) { backend->steps.push_back(std::move(step)); }
  // Keeps only the pointer to the name, which is fine for the string literals used here, as they
  // outlive the queue.
  static std::function<void(forms::Form&)> Click(const char* name) {
    return [name](forms::Form& f) { f.Control(name).Click(); };
  }

  std::shared_ptr<StepBackend> backend;
};

TEST_F(FormModel, LoadRunsOnceOnFirstControlAccessAndControlsDoNotLoad) {
  int loads = 0;
  LambdaForm form("F", [](LambdaForm& f) { f.AddControl("List1", ControlKind::ListBox); });
  form.onLoad = [&] {
    ++loads;
    form.Control("List1").AddItem("from load");  // re-entrant access must not load again
  };
  // Listing the controls must come before the first use of Control, which is what triggers the
  // load.
  EXPECT_EQ(form.Controls().size(), 1u);
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(form.Control("List1").ListCount(), 1);
  EXPECT_EQ(form.Control("List1").ListCount(), 1);
  // An explicit Load on a loaded form does nothing, so the count stays at 1.
  form.Load();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(form.designs, 1);
}

TEST_F(FormModel, UnloadBringsBackTheDesignTimeForm) {
  int loads = 0;
  LambdaForm form("F", [](LambdaForm& f) {
    f.SetCaption("designed");
    f.AddControl("List1", ControlKind::ListBox);
    f.AddControl("CmdOk", ControlKind::CommandButton);
  });
  form.onLoad = [&] { ++loads; };
  form.Control("List1").AddItem("A");
  form.Control("List1").SetListIndex(0);
  form.Control("CmdOk").SetVisible(false);
  form.SetCaption("changed");
  form.Move(10, 20, 300, 400);

  form.Unload();
  // Has to be checked first, because the next call to Control loads the form again. That is also
  // why loads ends at 2: one load at the first AddItem, one here.
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(form.Control("List1").ListCount(), 0);
  EXPECT_EQ(form.Control("List1").ListIndex(), -1);
  EXPECT_TRUE(form.Control("CmdOk").Visible());
  EXPECT_EQ(form.Caption(), "designed");
  EXPECT_FALSE(form.PositionIsSet());
  EXPECT_EQ(form.designs, 2);
  EXPECT_EQ(loads, 2);  // onLoad survives the Unload
}

TEST_F(FormModel, ListSelectionFromCodeRaisesClickAndComboTextFollows) {
  std::vector<std::string> clicks;
  LambdaForm form("F", [&](LambdaForm& f) {
    for (const char* name : {"List1", "Combo1"}) {
      auto& c = f.AddControl(name, name[0] == 'L' ? ControlKind::ListBox : ControlKind::ComboBox);
      for (const char* item : {"steel", "brass"}) c.AddItem(item);
      // Reads the selection inside the event, so it proves that the new index is already set when
      // Click is raised.
      c.onClick = [&clicks, &c] { clicks.push_back(c.Name() + " " + c.List(c.ListIndex())); };
    }
  });
  auto& list = form.Control("List1");
  auto& combo = form.Control("Combo1");
  list.SetListIndex(1);
  list.SetListIndex(1);  // the same entry again still raises Click
  combo.SetListIndex(0);
  EXPECT_EQ(clicks, (std::vector<std::string>{"List1 brass", "List1 brass", "Combo1 steel"}));
  EXPECT_EQ(combo.Text(), "steel");

  combo.SetText("brass");  // typing an entry's text selects it, without an event
  EXPECT_EQ(combo.ListIndex(), 1);
  combo.SetText("bronze");
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.List(combo.ListIndex()), "");
  // Clearing the selection raises no Click, so the count below is still 3. The two SetText calls
  // added none either.
  list.SetListIndex(-1);
  EXPECT_EQ(clicks.size(), 3u);
  list.Clear();
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(FormModel, EnterAndEscapePressOnlyAVisibleEnabledButton) {
  std::vector<std::string> clicks;
  LambdaForm form("F", [&](LambdaForm& f) {
    // The name is captured by value, since the loop variable is gone by the time a button is
    // pressed.
    for (const char* name : {"CmdOk", "CmdExit", "CmdOther"})
      f.AddControl(name, ControlKind::CommandButton).onClick = [&clicks, name] {
        clicks.push_back(name);
      };
    f.SetDefaultButton("CmdOk");
    f.SetCancelButton("CmdExit");
  });
  form.PressEnter();
  form.PressEscape();
  // One button is disabled and the other hidden, so each of the two conditions is tested by
  // itself, and the next Enter and Escape add nothing.
  form.Control("CmdOk").SetEnabled(false);
  form.Control("CmdExit").SetVisible(false);
  form.PressEnter();
  form.PressEscape();
  EXPECT_EQ(form.ActiveDefaultButton(), nullptr);
  form.SetDefaultButton("CmdOther");  // a default chosen at run time
  form.PressEnter();
  // An empty name removes the default button. Of the six key presses only three reach a button.
  form.SetDefaultButton("");
  form.PressEnter();
  EXPECT_EQ(clicks, (std::vector<std::string>{"CmdOk", "CmdExit", "CmdOther"}));
}

TEST_F(FormModel, NestedDisplaysUnwindWhenHandlersHideAndUnloadTheirOwnForm) {
  Chain chain;
  Step(Click("Image2"));   // FrmChoice: hides itself, shows FrmMould from inside the click
  Step(Click("CmdPrec"));  // FrmMould: unloads itself, shows FrmChoice again
  Step(Click("Image1"));   // FrmChoice (nested): a fresh FrmMould with one set of sizes
  // Three entries mean that the list was filled once. A form that kept its contents from the first
  // showing would hold those as well.
  Step([](forms::Form& f) { EXPECT_EQ(f.Control("List1").ListCount(), 3); });
  Step(Click("CmdOk"));  // unloads FrmMould; everything unwinds
  // Returns only after the three displays nested inside it have ended, so the checks below see the
  // final state.
  chain.choice.ShowModal();

  EXPECT_EQ(backend->shown, (std::vector<std::string>{"FrmChoice", "FrmMould", "FrmChoice",
                                                      "FrmMould", "message Build it?"}));
  // "mould closed" comes twice at the end, because each of the two calls that showed FrmMould goes
  // on only when the displays inside it are over: the inner one first, then the outer.
  EXPECT_EQ(chain.log,
            (std::vector<std::string>{"activate FrmChoice", "pick 2", "load FrmMould", "preview B",
                                      "activate FrmMould", "back", "activate FrmChoice", "pick 1",
                                      "load FrmMould", "preview B", "activate FrmMould", "ok",
                                      "build", "mould closed", "mould closed"}));
  EXPECT_FALSE(chain.choice.Visible());
  EXPECT_FALSE(chain.mould.Loaded());
  EXPECT_EQ(backend->keepOnTop, 4);
  EXPECT_TRUE(backend->steps.empty());
}

TEST_F(FormModel, AHandlerKeepsItsCapturesAfterUnloadingItsForm) {
  std::string seen;
  LambdaForm form("F", [&](LambdaForm& f) {
    auto& button = f.AddControl("CmdExit", ControlKind::CommandButton);
    // Unload takes away the button that owns this handler while it is still running, so the form
    // model must keep the handler alive until it returns. A text of 64 characters is normally
    // stored on the heap, where a handler destroyed too early would be noticed.
    button.onClick = [&f, &seen, text = std::string(64, 'x')] {
      f.Unload();
      seen = text;  // the handler's own state, after its control was taken off the form
    };
  });
  Step(Click("CmdExit"));
  form.ShowModal();
  EXPECT_EQ(seen, std::string(64, 'x'));
  EXPECT_FALSE(form.Loaded());
}

TEST_F(FormModel, AFailingBackEndLeavesTheFormHidden) {
  LambdaForm form("F", [](LambdaForm& f) { f.AddControl("CmdOk", ControlKind::CommandButton); });
  // ShowModal must hide the form while the exception passes through, or the form would count as
  // shown for good. It does not unload it, so its contents remain.
  EXPECT_THROW(form.ShowModal(), std::runtime_error);  // no step: the back end gives up
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.Loaded());
}

TEST_F(FormModel, AnOnLoadThatUnloadsEndsTheShowAtOnce) {
  LambdaForm form("F", [](LambdaForm&) {});
  // The load happens before the back end is asked to run the form. RunModal notes the name as its
  // first act, so an empty list proves that it was not called.
  form.onLoad = [&] { form.Unload(); };
  form.ShowModal();
  EXPECT_TRUE(backend->shown.empty());
}

using FormModelDeathTest = FormModel;

// Each EXPECT_DEATH runs its statement in a child process, so the stop does not end the test
// itself. The expected text is a regular expression searched for in the child's standard error.
TEST_F(FormModelDeathTest, ProgrammerErrorsStopWithAMessage) {
  LambdaForm form("FrmX", [](LambdaForm& f) {
    f.AddControl("List1", ControlKind::ListBox).AddItem("only");
    // Naming a button that does not exist is accepted here; the mistake is reported only when
    // Enter looks it up.
    f.SetDefaultButton("CmdGone");
  });
  EXPECT_DEATH(form.Control("Text9"), "FrmX has no control Text9");
  EXPECT_DEATH(form.Control("List1").SetListIndex(1), "FrmX.List1 has no entry 1");
  EXPECT_DEATH(form.PressEnter(), "default button CmdGone of FrmX does not exist");
  // Removed only now, so that the next two calls stop for lack of a back end and for no other
  // reason.
  forms::SetBackend(nullptr);
  EXPECT_DEATH(form.ShowModal(), "showing FrmX with no forms back end installed");
  EXPECT_DEATH(forms::MessageBox("hello"), "with no forms back end installed");
  forms::Beep();  // harmless without a back end
  forms::DoEvents();
}

}  // namespace
