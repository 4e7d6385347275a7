// FrmChoice and the size list it fills.
#include "fendrel/command/frm_choice.h"

#include "cad/check.h"
#include "fendrel/catalogue/catalogue.h"
#include "fendrel/command/frm_mould.h"
#include "fendrel/command/frm_spess.h"
#include "fendrel/command/mould_command.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "platform/forms/model/backend.h"

namespace fendrel {

using forms::ControlKind;

// The size preselected when a type is chosen: the 31st, or the last of a shorter table.
constexpr int kPreselectedSize = 30;

FrmChoice::FrmChoice(CommandState& s) : forms::Form("FrmChoice"), s_(s) {
  // Runs at each activation, not just once. The qualified name makes it clear that the free
  // function is meant.
  onActivate = [this] { fendrel::KeepOnTop(*this); };
}

void FrmChoice::Design() {
  Resize(7575, 3090);
  for (short k = 1; k <= 3; ++k)
    AddControl("Image" + std::to_string(k), ControlKind::Picture).onClick = [this, k] {
      // `k` is captured by value, so each picture keeps its own type number after the loop has
      // ended.
      Image_Click(k);
    };
  AddControl("CmdExit", ControlKind::CommandButton).onClick = [this] { CmdExit_Click(); };
  // Makes the Esc key act like a click on the exit button.
  SetCancelButton("CmdExit");
}

void FrmChoice::Image_Click(short mouldType) {
  Hide();
  s_.MouldType = mouldType;
  // Has to precede FillSizeList, which checks for an open database.
  OpenCatalogue(s_);
  FillSizeList(s_);
  FrmMould& sizes = TheFrmMould(s_);
  forms::Control& list = sizes.Control("List1");
  // With 40 sizes position 30 is chosen, with 12 sizes position 11; an empty list is left without
  // a selection.
  if (list.ListCount() > 0) list.SetListIndex(std::min(kPreselectedSize, list.ListCount() - 1));
  sizes.ShowModal();
}

void FrmChoice::CmdExit_Click() {
  Unload();
}

FrmChoice& TheFrmChoice(CommandState& s) {
  if (!s.ChoiceForm) s.ChoiceForm = std::make_shared<FrmChoice>(s);
  return *s.ChoiceForm;
}

void FillSizeList(CommandState& s) {
  KX_CHECK(s.CatalogueDatabase, "OpenCatalogue runs before the size list is filled");
  s.PartRecordset = s.CatalogueDatabase->OpenRecordset(s.MouldTable, dao::kSnapshot);
  dao::Recordset& rs = *s.PartRecordset;
  forms::Control& list = TheFrmMould(s).Control("List1");
  // Only a test for an empty table: DAO need not know the full count until MoveLast, which
  // ReadAllRows does.
  if (rs.RecordCount() <= 0) {
    forms::Beep();
    forms::MessageBox(Msg(s, msg::kNoSizes) + " " + s.MouldTable);
    return;
  }
  const dao::Rows rows = ReadAllRows(rs);
  // The first index is the field, so the length of field 0 is the number of rows.
  const int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (int i = 0; i < n; ++i) list.AddItem(RowText(rs, rows, 0, i));
}

void UnloadAllDialogs(CommandState& s) {
  // Tests the pointers directly, since TheFrmSpess and its like would create a dialog just to
  // unload it.
  if (s.SpessForm) s.SpessForm->Unload();
  if (s.MouldForm) s.MouldForm->Unload();
  if (s.ChoiceForm) s.ChoiceForm->Unload();
}

}  // namespace fendrel
