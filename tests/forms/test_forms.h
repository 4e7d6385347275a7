// Test dialogs for the forms tests: a form whose design is a lambda, and a two-dialog chain shaped
// like the plug-in's (a chooser whose picture opens a size dialog modally from inside its click,
// a back button that unloads the size dialog and shows the chooser again) that logs its events.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/model/backend.h"
#include "platform/forms/model/form.h"

namespace forms_test {

using forms::ControlKind;

class LambdaForm : public forms::Form {
 public:
  LambdaForm(std::string name, std::function<void(LambdaForm&)> design)
      : Form(std::move(name)), design_(std::move(design)) {}
  using Form::AddControl;
  int designs = 0;

 protected:
  void Design() override {
    ++designs;
    design_(*this);
  }

 private:
  std::function<void(LambdaForm&)> design_;
};

// FrmChoice: Image1, Image2 (pick a type), CmdExit (cancel button, unloads).
// FrmMould: List1 (preview on Click), Text1 (LostFocus logs the text), CmdOk (default button,
// asks Yes/No, unloads), CmdPrec (back to the chooser), CmdOpt (drops the default button).
struct Chain {
  std::vector<std::string> log;
  LambdaForm choice{"FrmChoice", [this](LambdaForm& f) { DesignChoice(f); }};
  LambdaForm mould{"FrmMould", [this](LambdaForm& f) { DesignMould(f); }};

  Chain() {
    choice.onActivate = [this] {
      log.push_back("activate FrmChoice");
      choice.KeepOnTop();
    };
    mould.onLoad = [this] { log.push_back("load FrmMould"); };
    mould.onActivate = [this] {
      log.push_back("activate FrmMould");
      mould.KeepOnTop();
    };
  }

  void DesignChoice(LambdaForm& f) {
    f.SetCaption("Mould type");
    f.Move(1000, 1000, 5200, 3090);
    for (int k = 1; k <= 2; ++k) {
      auto& image = f.AddControl("Image" + std::to_string(k), ControlKind::Picture);
      image.Move(200 + (k - 1) * 2450, 150, 2250, 2250);
      image.onClick = [this, k] { Pick(k); };
    }
    auto& exit = f.AddControl("CmdExit", ControlKind::CommandButton);
    exit.Move(3700, 2550, 1275, 435);
    exit.SetText("Exit");
    exit.onClick = [this] {
      log.push_back("exit");
      choice.Unload();
    };
    f.SetCancelButton("CmdExit");
  }

  void Pick(int k) {
    log.push_back("pick " + std::to_string(k));
    choice.Hide();
    auto& list = mould.Control("List1");
    for (const char* size : {"A", "B", "C"}) list.AddItem(size);
    list.SetListIndex(1);
    mould.ShowModal();
    log.push_back("mould closed");
  }

  void DesignMould(LambdaForm& f) {
    f.SetCaption("Mould size");
    f.SetClientSize(4440, 3240);
    auto& list = f.AddControl("List1", ControlKind::ListBox);
    list.Move(200, 150, 1600, 2205);
    list.onClick = [this] {
      auto& l = mould.Control("List1");
      log.push_back("preview " + l.List(l.ListIndex()));
    };
    auto& text = f.AddControl("Text1", ControlKind::TextBox);
    text.Move(2000, 150, 800, 330);
    text.SetText("0");
    text.onLostFocus = [this] { log.push_back("text " + mould.Control("Text1").Text()); };
    auto& ok = f.AddControl("CmdOk", ControlKind::CommandButton);
    ok.Move(200, 2550, 1275, 540);
    ok.SetText("OK");
    ok.onClick = [this] {
      log.push_back("ok");
      if (forms::MessageBox("Build it?", forms::MessageButtons::YesNo, "Mould") ==
          forms::kResultYes)
        log.push_back("build");
      mould.Unload();
    };
    f.SetDefaultButton("CmdOk");
    auto& prec = f.AddControl("CmdPrec", ControlKind::CommandButton);
    prec.Move(1600, 2550, 1275, 540);
    prec.SetText("Back");
    prec.onClick = [this] {
      log.push_back("back");
      mould.Unload();
      choice.ShowModal();
      mould.Hide();
    };
    auto& opt = f.AddControl("CmdOpt", ControlKind::CommandButton);
    opt.Move(3000, 2550, 1275, 540);
    opt.SetText("Options");
    opt.onClick = [this] {
      log.push_back("options");
      mould.Resize(7650, 3600);
      mould.SetDefaultButton("");
    };
  }
};

}  // namespace forms_test
