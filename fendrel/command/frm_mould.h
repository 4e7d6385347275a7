// FrmMould, the mould size dialog: the size list with its live preview in the drawing, the four
// base dimension boxes (brought into view by CmdOpt), OK (the build) and CmdPrec (back to the type
// chooser).
#pragma once

#include "fendrel/core/command_state.h"
#include "platform/forms/model/form.h"

namespace fendrel {

class FrmMould : public forms::Form {
 public:
  explicit FrmMould(CommandState& s);

  void Form_Load();
  void List1_Click();
  void CmdOpt_Click();
  void CmdPrec_Click();
  // Text box 1 to 4 into its BaseDims element (1, 2, 4, 5). A text that is not a number is
  // reported, the box gets the previous value back, and false is returned.
  bool ReadBox(int box);

 protected:
  void Design() override;

 private:
  CommandState& s_;
};

FrmMould& TheFrmMould(CommandState& s);

// Places and captions the dialog's controls.
void LayoutSizeDialog(CommandState& s);
// The preview of the selected size: the first mould plate at its thinnest thickness and eight
// marker cylinders. Host failures end it silently.
void ShowSizePreview(CommandState& s);
// The values of SelectedSize's "Mould" row (the last matching row) into the command state.
void ReadMouldRow(CommandState& s);
// Deletes the eight marker solids; a failed deletion stops there.
void DeletePreviewMarkers(CommandState& s);
// Deletes the preview plate and its markers, for a command that ends before the size is built on:
// nobody owns them afterwards, and the next command's axes would cross them.
void DeleteSizePreview(CommandState& s);

// The BaseDims element that text box 1 to 4 holds.
int BaseDimOfBox(int box);

}  // namespace fendrel
