// FrmChoice, the mould type chooser: three pictures and an exit button. A picture click fixes the
// mould type, opens the catalogue, fills and preselects the size list and shows the size dialog.
#pragma once

#include "fendrel/core/command_state.h"
#include "platform/forms/model/form.h"

namespace fendrel {

class FrmChoice : public forms::Form {
 public:
  explicit FrmChoice(CommandState& s);

  void Image_Click(short mouldType);
  void CmdExit_Click();

 protected:
  void Design() override;

 private:
  CommandState& s_;
};

FrmChoice& TheFrmChoice(CommandState& s);

// The size codes of table MouldTable, in stored order, into the size dialog's List1; the recordset
// stays open as PartRecordset. An empty table beeps and says so.
void FillSizeList(CommandState& s);

// Unloads the three dialogs (a command that stops on an error).
void UnloadAllDialogs(CommandState& s);

}  // namespace fendrel
