// FrmSpess: layout, events, default choices, the thickness list and the plate's attributes.
#include "fendrel/command/frm_spess.h"

#include "fendrel/command/frm_mould.h"
#include "fendrel/command/mould_command.h"
#include "fendrel/command/plate_build.h"
#include "fendrel/command/plate_layout.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/layer_placement.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"
#include "platform/forms/model/backend.h"

namespace fendrel {

using forms::ControlKind;

// Runs the dialog in which a plate of the mould gets its thickness, description, material and
// treatment. Design creates the controls and wires their clicks; Form_Load places them and fills
// the combos, whose entry order SetDefaultChoices relies on. FillThicknessList turns the loaded
// thickness choices into list entries, a click on an entry rebuilds the plate through BuildPlate,
// and OK lays out the stack again, writes the plate's attributes and hides the form. The form is
// kept in the command state, whose StepNumber decides which plate records are concerned.
FrmSpess::FrmSpess(CommandState& s) : forms::Form("FrmSpess"), s_(s) {
  onLoad = [this] { Form_Load(); };
  // The qualified name is needed: inside the class, the plain name would find the form's own
  // KeepOnTop member, which takes no argument.
  onActivate = [this] { fendrel::KeepOnTop(*this); };
}

void FrmSpess::Design() {
  Move(975, 1410, 9735, 3165);
  AddControl("Image1", ControlKind::Picture);
  AddControl("Image2", ControlKind::Picture);
  AddControl("List1", ControlKind::ListBox).onClick = [this] { List1_Click(); };
  for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
    AddControl(name, ControlKind::Label);
  for (const char* name : {"Combo1", "Combo2", "Combo3"}) AddControl(name, ControlKind::ComboBox);
  AddControl("CmdOk", ControlKind::CommandButton).onClick = [this] { Cmdok_Click(); };
  AddControl("CmdExit", ControlKind::CommandButton).onClick = [this] { CmdExit_Click(); };
  SetDefaultButton("CmdOk");
  SetCancelButton("CmdExit");
}

void FrmSpess::Form_Load() {
  SetCaption(Msg(s_, msg::kTitle));
  struct Place {
    const char* name;
    int left, top, width, height;
    int message;  // caption; 0 for none
  };
  static constexpr Place kPlaces[] = {
      {"Image1", 200, 150, 2250, 2250, 0},
      {"Image2", 4500, 150, 2250, 2250, 0},
      {"List1", 2650, 150, 1600, 2205, 0},
      {"Label1", 7000, 150, 2550, 225, msg::kPlateLabel},
      {"Label2", 7000, 450, 2550, 225, msg::kPlateLabel + 1},
      {"Combo1", 7000, 675, 2550, 315, 0},
      {"Label3", 7000, 1065, 2550, 225, msg::kPlateLabel + 2},
      {"Combo2", 7000, 1290, 2550, 315, 0},
      {"Label4", 7000, 1680, 2550, 225, msg::kPlateLabel + 3},
      {"Combo3", 7000, 1905, 2550, 315, 0},
      {"CmdOk", 7000, 2550, 1275, 540, msg::kOk},
      {"CmdExit", 8400, 2550, 1275, 540, msg::kExit},
  };
  for (const Place& p : kPlaces) {
    forms::Control& c = Control(p.name);
    c.Move(p.left, p.top, p.width, p.height);
    if (p.message) c.SetText(Msg(s_, p.message));
  }
  Control("CmdExit").SetVisible(false);
  // Entry k shows message kDescription + k, so these messages must stay consecutive, and their
  // order fixes what the indexes in kDefaults mean.
  for (int k = 0; k <= 6; ++k) Control("Combo1").AddItem(Msg(s_, msg::kDescription + k));
  for (int k = 0; k <= 3; ++k) Control("Combo2").AddItem(Msg(s_, msg::kMaterial + k));
  for (int k = 0; k <= 3; ++k) Control("Combo3").AddItem(Msg(s_, msg::kTreatment + k));
}

void FrmSpess::List1_Click() {
  forms::Control& list = Control("List1");
  if (list.ListIndex() < 0) return;
  // The entries are written by ListText in the same locale, so they always read back.
  if (auto thickness = ParseNumber(list.List(list.ListIndex()))) BuildPlate(s_, *thickness);
}

void FrmSpess::Cmdok_Click() {
  // The layout comes first because the thickness just picked moves the start faces of other
  // plates; the attributes are then written from up-to-date records.
  LayoutPlates(s_);
  WritePlateAttributes(s_);
  Hide();
}

void FrmSpess::CmdExit_Click() {
  Unload();
}

FrmSpess& TheFrmSpess(CommandState& s) {
  if (!s.SpessForm) s.SpessForm = std::make_shared<FrmSpess>(s);
  return *s.SpessForm;
}

// Step 40, for example, selects description 4, material 0 and treatment 3. The indexes must stay
// within the entries Form_Load adds: 0 to 6 for descriptions, 0 to 3 for the other two.
void SetDefaultChoices(CommandState& s) {
  struct Defaults {
    int step, description, material, treatment;
  };
  static constexpr Defaults kDefaults[] = {
      {10, 0, 1, 2}, {20, 1, 0, 3}, {30, 2, 2, 2}, {40, 4, 0, 3},
      {50, 3, 0, 3}, {60, 6, 0, 3}, {70, 5, 0, 3}, {80, 3, 0, 3},
  };
  FrmSpess& f = TheFrmSpess(s);
  for (const Defaults& d : kDefaults) {
    if (s.StepNumber != d.step) continue;
    f.Control("Combo1").SetListIndex(d.description);
    f.Control("Combo2").SetListIndex(d.material);
    f.Control("Combo3").SetListIndex(d.treatment);
  }
}

void FillThicknessList(CommandState& s) {
  TheFrmMould(s).Hide();
  forms::Control& list = TheFrmSpess(s).Control("List1");
  list.Clear();
  // Choices count from 1 but list entries from 0, so choice 1 becomes entry 0. A count of 0 leaves
  // the list empty.
  for (int i = 1; i <= s.ThicknessCount; ++i) list.AddItem(ListText(ThicknessChoice(s, i)));
}

namespace {

// The entry shown at the combo's selected index; its typed text where none is selected.
std::string ComboText(forms::Control& combo) {
  const int i = combo.ListIndex();
  return i >= 0 && i < combo.ListCount() ? combo.List(i) : combo.Text();
}

}  // namespace

void WritePlateAttributes(CommandState& s) {
  FrmSpess& f = TheFrmSpess(s);
  const bool injection = s.StepNumber == 10 || s.StepNumber == 20;
  // The loop binds directly to a data member of the returned PlateStep, which keeps that temporary
  // alive until the loop ends. Step 40 passes twice, giving both side blocks the same combo texts.
  for (int n : StepRecords(s.StepNumber).Records) {
    PlateRecord& plate = s.PlateRecords[n];
    const std::string description = ComboText(f.Control("Combo1"));
    const std::string material = ComboText(f.Control("Combo2"));
    const std::string treatment = ComboText(f.Control("Combo3"));
    const std::string dimension = PlateDimension(plate);
    const std::string code = PlateCode(plate, material);
    // A plate without a solid still gets its record, under tag 0.
    WriteBomRecord(s, plate.Solid ? plate.Solid->Tag() : 0,
                   {description, dimension, material, treatment, code});
    PlaceOnLayer(s, injection ? 10 : 5, plate.Solid.get(),
                 injection ? kInjectionLayer : kEjectionLayer);
  }
}

}  // namespace fendrel
