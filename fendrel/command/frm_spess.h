// FrmSpess, the plate dialog: the thickness list (each pick rebuilds the plate), description,
// material and treatment, and OK, which writes the plate's record and puts it on its layer.
#pragma once

#include "fendrel/core/command_state.h"
#include "platform/forms/model/form.h"

namespace fendrel {

class FrmSpess : public forms::Form {
 public:
  explicit FrmSpess(CommandState& s);

  void Form_Load();
  void List1_Click();
  void Cmdok_Click();
  void CmdExit_Click();

 protected:
  void Design() override;

 private:
  CommandState& s_;
};

FrmSpess& TheFrmSpess(CommandState& s);

// The three combo selections of StepNumber's plate (unchanged for other steps).
void SetDefaultChoices(CommandState& s);
// Hides the size dialog and lists ThicknessChoices 1 to ThicknessCount, smallest first.
void FillThicknessList(CommandState& s);
// The record(s) of StepNumber: the bill-of-materials record from the combo texts shown now, then
// layer and colour (INJECTION, 10 for steps 10 and 20; EJECTION, 5 otherwise).
void WritePlateAttributes(CommandState& s);

}  // namespace fendrel
