// FrmMould: layout, events, the size preview and the "Mould" row.
#include "fendrel/command/frm_mould.h"

#include "cad/check.h"
#include "fendrel/catalogue/catalogue.h"
#include "fendrel/command/build_sequence.h"
#include "fendrel/command/frm_choice.h"
#include "fendrel/command/mould_command.h"
#include "fendrel/command/plate_build.h"
#include "fendrel/command/plate_layout.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"
#include "platform/forms/model/backend.h"

namespace fendrel {

using forms::ControlKind;

int BaseDimOfBox(int box) {
  // Boxes count from 1, so entry 0 is only a filler that the check below keeps from being
  // returned.
  constexpr int kDimOfBox[] = {0, dim::kAxisX, dim::kAxisY, dim::kInjectionGap, dim::kEjectionGap};
  KX_CHECK(box >= 1 && box <= 4, "the size dialog has base dimension boxes Text1 to Text4");
  return kDimOfBox[box];
}

FrmMould::FrmMould(CommandState& s) : forms::Form("FrmMould"), s_(s) {
  onLoad = [this] { Form_Load(); };
  onActivate = [this] { fendrel::KeepOnTop(*this); };
}

void FrmMould::Design() {
  SetClientSize(4440, 3240);
  AddControl("Image1", ControlKind::Picture);
  AddControl("List1", ControlKind::ListBox).onClick = [this] { List1_Click(); };
  for (int k = 1; k <= 4; ++k) AddControl("Label" + std::to_string(k), ControlKind::Label);
  for (int k = 1; k <= 4; ++k) {
    forms::Control& box = AddControl("Text" + std::to_string(k), ControlKind::TextBox);
    box.SetText("0");
    // Reports a bad entry as soon as the user leaves the box. Cmdok_Click reads all four boxes
    // again, so the build does not depend on this event having come.
    box.onLostFocus = [this, k] { ReadBox(k); };
  }
  AddControl("CmdOk", ControlKind::CommandButton).onClick = [this] { Cmdok_Click(s_); };
  AddControl("CmdPrec", ControlKind::CommandButton).onClick = [this] { CmdPrec_Click(); };
  AddControl("CmdOpt", ControlKind::CommandButton).onClick = [this] { CmdOpt_Click(); };
  // Enter now starts the build, until CmdOpt_Click takes this away.
  SetDefaultButton("CmdOk");
}

void FrmMould::Form_Load() {
  // Reaches the form through TheFrmMould, so MouldForm must already be set when the form loads.
  // Loading it from the constructor would therefore start creating a second form.
  LayoutSizeDialog(s_);
  if (s_.MouldType >= 1 && s_.MouldType <= 3)
    Control("Image1").SetPicture(s_.MouldTypePictures[s_.MouldType]);
  // A dialog loaded again (after CmdPrec) shows the values the build would use.
  for (int box = 1; box <= 4; ++box)
    Control("Text" + std::to_string(box)).SetText(ListText(s_.BaseDims[BaseDimOfBox(box)]));
}

void FrmMould::List1_Click() {
  ShowSizePreview(s_);
}

void FrmMould::CmdOpt_Click() {
  // The labels start at 4500 and the boxes at 6500, beyond the initial client width of 4440; this
  // width brings them into view, since the boxes end at 7300.
  Resize(7650, 3600);
  // With the boxes in view, Enter no longer starts the build.
  SetDefaultButton("");
}

// Back closes this dialog and asks the command to show the chooser again once the chooser's
// own display has ended, rather than showing it from here: a modal display inside this one, for
// every Back and forth, would nest without bound.
void FrmMould::CmdPrec_Click() {
  Unload();
  s_.BackToChooser = true;
}

// What a mould can have, in millimetres: its centre (boxes 1 and 2) within 100 m of the origin,
// the distances of its halves from the parting plane (boxes 3 and 4) not negative (the halves
// would overlap) and at most 10 m.
namespace {
// Both limits belong to the range, and ReadBox also prints them in its message.
std::pair<double, double> BoxRange(int box) {
  if (box <= 2) return {-100000, 100000};
  return {0, 10000};
}
}  // namespace

// Either stores the number or puts the old value back in the box, so after a refusal text and
// state agree again. Reading the same box a second time then succeeds.
bool FrmMould::ReadBox(int box) {
  forms::Control& text = Control("Text" + std::to_string(box));
  // A reference into BaseDims: storing the number changes the state at once, and on a refusal it
  // still holds the previous value.
  double& value = s_.BaseDims[BaseDimOfBox(box)];
  const auto [low, high] = BoxRange(box);
  const auto number = ParseNumber(text.Text());
  // For box 3, 10000 is accepted while -5 is a number but out of range. That difference selects
  // the message further down.
  if (number && *number >= low && *number <= high) {
    value = *number;
    return true;
  }
  // Copied before the box is overwritten, because the message quotes what was typed.
  const std::string typed = text.Text();
  text.SetText(ListText(value));
  const std::string said = Control("Label" + std::to_string(box)).Text() + " \"" + typed + "\": ";
  if (!number)
    forms::MessageBox(said + Msg(s_, msg::kNotANumber) + " " + ListText(value));
  else
    forms::MessageBox(said + Msg(s_, msg::kOutOfRange) + " " + ListText(value) + " (" +
                      ListText(low) + " .. " + ListText(high) + ")");
  return false;
}

FrmMould& TheFrmMould(CommandState& s) {
  if (!s.MouldForm) s.MouldForm = std::make_shared<FrmMould>(s);
  return *s.MouldForm;
}

void LayoutSizeDialog(CommandState& s) {
  FrmMould& f = TheFrmMould(s);
  f.SetCaption(Msg(s, msg::kTitle));
  f.Control("Image1").Move(200, 150, 2250, 2250);
  f.Control("List1").Move(2650, 150, 1600, 2205);
  for (int k = 1; k <= 4; ++k) {
    // Puts the four rows at 150, 650, 1150 and 1650.
    const int top = 150 + (k - 1) * 500;
    forms::Control& label = f.Control("Label" + std::to_string(k));
    label.Move(4500, top, 2000, 225);
    // The four label texts must have consecutive message numbers starting at kBaseDimLabel.
    label.SetText(Msg(s, msg::kBaseDimLabel + k - 1));
    f.Control("Text" + std::to_string(k)).Move(6500, top, 800, 330);
  }
  struct Button {
    const char* name;
    int left, message;
  };
  for (const Button b : {Button{"CmdOk", 200, msg::kOk}, Button{"CmdPrec", 1600, msg::kBack},
                         Button{"CmdOpt", 3000, msg::kOptions}}) {
    forms::Control& button = f.Control(b.name);
    button.Move(b.left, 2550, 1275, 540);
    button.SetText(Msg(s, b.message));
  }
}

// Replaces the previous preview by one box and its markers for the selected size. The order
// counts: the old solids go first, then the row of the new size is read, and only then is anything
// drawn from it.
void ShowSizePreview(CommandState& s) {
  FrmMould& f = TheFrmMould(s);
  forms::Control& list = f.Control("List1");
  // A negative position means that nothing is selected; the previous size and preview then stay.
  if (list.ListIndex() < 0) return;
  // Must be set before ReadMouldRow, which looks for this code in the table.
  s.SelectedSize = list.List(list.ListIndex());

  cad::SolidModeller& modeller = Use(s.SolidModeller);
  cad::CadSystem& cad = Use(s.CadSystem);
  // The preview borrows the record of the injection mould plate, so its solid is found there again
  // by the next preview and by DeleteSizePreview.
  PlateRecord& preview = s.PlateRecords[plate::kInjectionMould];
  // A tag of 0 marks a solid that no longer exists in the model, so there is nothing to delete.
  if (preview.Solid && preview.Solid->Tag() != 0) {
    modeller.Delete(*preview.Solid);
    if (!ModellerOk(s)) return;
  }
  DeletePreviewMarkers(s);
  ReadMouldRow(s);

  preview.X = s.BaseDims[dim::kAxisX];
  preview.Y = s.BaseDims[dim::kAxisY];
  preview.Z = s.BaseDims[dim::kInjectionGap];
  preview.SizeX = s.BaseDims[dim::kMouldPlateSizeX];
  preview.SizeY = s.BaseDims[dim::kPlateSizeY];
  // Needed before the depth is worked out, as ThicknessChoice(s, 1) reads from the choices loaded
  // here.
  LoadThicknessChoices(s, "K20_LINK");

  // The record keeps the catalogue's millimetres; only these local copies are converted for the
  // modeller.
  const double sizeX = InModelUnits(s, preview.SizeX), sizeY = InModelUnits(s, preview.SizeY),
               depth = InModelUnits(s, ThicknessChoice(s, 1));
  cad.BeginGeometry();
  SetPlateOrigin(s, InModelUnits(s, preview.X), InModelUnits(s, preview.Y),
                 InModelUnits(s, preview.Z));
  SetPlateDirections(s, 1);
  modeller.CreateBox(sizeX, sizeY, depth, *s.PlateOrigin, *s.DirX, *s.DirZ);
  if (!ModellerOk(s)) {
    // Closes the geometry block opened above before leaving on a failed box.
    cad.EndGeometry();
    return;
  }
  // Fetched right after the box is made, before the markers add solids of their own.
  preview.Solid = modeller.LastSolid();
  if (!BuildPreviewMarkers(
          s, {s.Z00PitchX, s.Z00PitchY, s.BaseDims[dim::kInjectionGap], s.Z00Size / 2},
          {s.K10Z31PitchX, s.K10Z31PitchY, s.BaseDims[dim::kInjectionGap], s.K10Z31Size / 2}))
    return;
  cad.EndGeometry();
  cad.Redraw();
  cad.RunHostCommand(cad::kHostCommandFitView);
}

// Finds the row by its size code and copies its 18 lengths into the state. If no row matches, the
// state keeps the values it had.
void ReadMouldRow(CommandState& s) {
  KX_CHECK(s.PartRecordset, "FillSizeList opens the size table before its row is read");
  dao::Recordset& rs = *s.PartRecordset;
  const dao::Rows rows = ReadAllRows(rs);
  // The order is that of the table's fields: entry k takes field k + 1, since field 0 holds the
  // size code. Z41Size, at entry 16, thus comes from field 17. Moving a line here would put
  // lengths in the wrong members without any error.
  double* const targets[] = {
      &s.BaseDims[dim::kMouldPlateSizeX],
      &s.BaseDims[dim::kPlateSizeY],
      &s.K10SizeX,
      &s.SideBlockGap,
      &s.InnerPlateSizeX,
      &s.Z00PitchX,
      &s.Z00PitchY,
      &s.Z00Size,
      &s.K10Z31PitchX,
      &s.K10Z31PitchY,
      &s.K10Z31Size,
      &s.K70Z31PitchX,
      &s.K70Z31PitchY,
      &s.K70Z31Size,
      &s.Z551PitchX,
      &s.Z551PitchY,
      &s.Z41Size,
      &s.Z551Size,
  };
  const int n = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (int i = 0; i < n; ++i) {
    // The loop goes on after a match, so if a code occurs twice the later row decides.
    if (RowText(rs, rows, 0, i) != s.SelectedSize) continue;
    double values[std::size(targets)];
    // The whole row is read before any value is stored: a bad field leaves the state as it was.
    for (std::size_t k = 0; k < std::size(targets); ++k)
      values[k] = RowLength(rs, rows, static_cast<int>(k) + 1, i);
    // Reached only when RowLength has accepted all the fields, each of which must be above 0.
    for (std::size_t k = 0; k < std::size(targets); ++k) *targets[k] = values[k];
  }
}

void DeletePreviewMarkers(CommandState& s) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  // Markers are numbered from 1, so the array needs kMarkerCount + 1 places.
  for (int i = 1; i <= kMarkerCount; ++i) {
    auto& marker = s.PreviewMarkers[i];
    if (!marker || marker->Tag() == 0) continue;  // never drawn, or already gone
    modeller.Delete(*marker);
    // Stops at the first failure; the caller learns of it only by asking ModellerOk itself.
    if (!ModellerOk(s)) return;
  }
  Use(s.CadSystem).Redraw();
}

void DeleteSizePreview(CommandState& s) {
  DeletePreviewMarkers(s);
  // DeletePreviewMarkers returns nothing, so its failure has to be looked up here before the plate
  // is touched.
  if (!ModellerOk(s)) return;
  const std::shared_ptr<cad::Solid>& preview = s.PlateRecords[plate::kInjectionMould].Solid;
  // The plate may never have been drawn or may already be deleted; both cases end here without a
  // call to the modeller.
  if (!preview || preview->Tag() == 0) return;
  Use(s.SolidModeller).Delete(*preview);
  if (ModellerOk(s)) Use(s.CadSystem).Redraw();
}

}  // namespace fendrel
