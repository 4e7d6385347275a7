// Cmdok_Click: the plate steps and component sets of the three mould types, as tables.
#include "fendrel/build/build_sequence.h"

#include <span>

#include "cad/check.h"
#include "fendrel/build/frm_spess.h"
#include "fendrel/build/plate_build.h"
#include "fendrel/build/plate_layout.h"
#include "fendrel/components/driver_registry.h"
#include "fendrel/dialogs/frm_mould.h"
#include "fendrel/shell/message_numbers.h"
#include "fendrel/shell/messages.h"
#include "platform/forms/model/backend.h"

namespace fendrel {
namespace {

// A plate step: the link table of its thicknesses, the step number and its picture (an index into
// PlatePictures).
struct PlateStepRow {
  const char* LinkTable;
  // StepRecords maps this to plate records: 40 gives records 4 and 5, 80 gives record 9, and a
  // number it has no case for, such as 15, gives none.
  double Step;
  int Picture;
};

// Step 70 must stand before 60: LayoutPlates puts the K60 at a level that includes the K70's
// thickness, so that has to be chosen first. Cmdok_Click finds the bottom plate by its index here
// (4, step 50), so a row added above it shifts that index.
constexpr PlateStepRow kType1Plates[] = {
    {"K20_LINK", 10, 1}, {"K10_LINK", 20, 2}, {"K20_LINK", 30, 3}, {"K40_LINK", 40, 4},
    {"K10_LINK", 50, 5}, {"K70_LINK", 70, 6}, {"K60_LINK", 60, 7},
};
constexpr PlateStepRow kType23Plates[] = {
    {"K20_LINK", 10, 8},  {"K20_LINK", 30, 9},  {"K40_LINK", 40, 10},
    {"K16_LINK", 80, 11}, {"K70_LINK", 70, 12}, {"K60_LINK", 60, 13},
};

using Value = double CommandState::*;
using Level = double (*)(const CommandState&);

double T(const CommandState& s, int n) {
  return s.PlateRecords[n].Thickness;
}
double B(const CommandState& s, int n) {
  return s.BaseDims[n];
}

// A component set: four calls of one family's driver at the corners of a P x Q rectangle centred on
// the mould's axis. Plate records are numbered 1 to 9; 0 for none.
struct ComponentSetRow {
  const char* Family;
  // A member pointer rather than a number, so that RunComponentSet reads the size when the set
  // runs and can write a driver's change back to the same field.
  Value NominalSize;
  Value PitchX, PitchY;
  int RefPlate;
  int TargetPlate;
  short Dir;
  // A function, because the level depends on thicknesses that are not known until the plate steps
  // have run.
  Level Z;
  short Colour;
  const char* LayerName;
  bool LeftOutForSmallSizes;
};

// Equals bottomTop in LayoutPlates while B3 is 0. With T3 = 20, T4 = 50 and B5 = 5 it gives 0 - 75
// = -75.
constexpr Level kBottomPlateTop = [](const CommandState& s) {
  return B(s, 3) - (T(s, 3) + T(s, 4) + B(s, 5));
};
constexpr Level kInjectionK10Top = [](const CommandState& s) {
  return B(s, 3) + T(s, 1) + T(s, 2) + B(s, 4);
};
constexpr Level kInjectionK20Top = [](const CommandState& s) {
  return T(s, 1) + B(s, 4) + B(s, 3);
};
constexpr Level kEjectionK20Bottom = [](const CommandState& s) {
  return B(s, 3) - (T(s, 3) + B(s, 5));
};
constexpr Level kK70Bottom = [](const CommandState& s) {
  return B(s, 3) - (T(s, 3) + T(s, 4) + B(s, 5)) + s.Z551Height;
};
// Z551Height and T7 are subtracted inside the bracket and so raise the level: T3 = 20, T4 = 50, B5
// = 0, Z551Height = 5 and T7 = 15 give -(70 - 20) = -50, where LayoutPlates starts the K60.
constexpr Level kK60Bottom = [](const CommandState& s) {
  return B(s, 3) - (T(s, 3) + T(s, 4) + B(s, 5) - s.Z551Height - T(s, 7));
};

// The Z551 set must stay first, as Cmdok_Click runs it apart from the others. Z00 and Z11 share
// one size field, as do the two Z31 sets on K10 plates, so a size changed in the earlier set is
// what the later one starts from.
constexpr ComponentSetRow kType1Sets[] = {
    {"Z551", &CommandState::Z551Size, &CommandState::Z551PitchX, &CommandState::Z551PitchY, 0, 8,
     -1, kBottomPlateTop, 2, "EJECTION", false},
    {"Z31", &CommandState::K10Z31Size, &CommandState::K10Z31PitchX, &CommandState::K10Z31PitchY, 2,
     1, 1, kInjectionK10Top, 1, "INJECTION", false},
    {"Z31", &CommandState::K10Z31Size, &CommandState::K10Z31PitchX, &CommandState::K10Z31PitchY, 8,
     3, -1, [](const CommandState& s) { return B(s, 3) - (T(s, 3) + T(s, 4) + T(s, 8) + B(s, 5)); },
     2, "EJECTION", false},
    {"Z00", &CommandState::Z00Size, &CommandState::Z00PitchX, &CommandState::Z00PitchY, 1, 3, 1,
     kInjectionK20Top, 2, "INJECTION", false},
    {"Z11", &CommandState::Z00Size, &CommandState::Z00PitchX, &CommandState::Z00PitchY, 0, 3, -1,
     kEjectionK20Bottom, 2, "EJECTION", false},
    {"Z31", &CommandState::K70Z31Size, &CommandState::K70Z31PitchX, &CommandState::K70Z31PitchY, 7,
     6, -1, kK70Bottom, 2, "EJECTION", true},
    {"Z41", &CommandState::Z41Size, &CommandState::Z551PitchX, &CommandState::Z551PitchY, 6, 3, 1,
     kK60Bottom, 2, "EJECTION", true},
};

// The sets of types 2 and 3, which differ only in the family of set 3.
std::vector<ComponentSetRow> Type23Sets(short mouldType) {
  // The steps of these types build neither K10 plate (records 2 and 8). That is why there is no
  // Z31 set on the injection side and the first Z31 set refers to record 9, the K16.
  return {
      {"Z551", &CommandState::Z551Size, &CommandState::Z551PitchX, &CommandState::Z551PitchY, 0, 9,
       -1, kBottomPlateTop, 2, "EJECTION", false},
      {"Z31", &CommandState::K10Z31Size, &CommandState::K10Z31PitchX, &CommandState::K10Z31PitchY,
       9, 3, -1,
       [](const CommandState& s) { return B(s, 3) - (T(s, 3) + T(s, 4) + T(s, 9) + B(s, 5)); }, 2,
       "EJECTION", false},
      {mouldType == 2 ? "Z03" : "Z011", &CommandState::Z00Size, &CommandState::Z00PitchX,
       &CommandState::Z00PitchY, 1, 3, 1, kInjectionK20Top, 1, "INJECTION", false},
      {"Z11", &CommandState::Z00Size, &CommandState::Z00PitchX, &CommandState::Z00PitchY, 0, 3, -1,
       kEjectionK20Bottom, 2, "EJECTION", false},
      {"Z31", &CommandState::K70Z31Size, &CommandState::K70Z31PitchX, &CommandState::K70Z31PitchY,
       7, 6, -1, kK70Bottom, 2, "EJECTION", true},
      {"Z41", &CommandState::Z41Size, &CommandState::Z551PitchX, &CommandState::Z551PitchY, 6, 3, 1,
       kK60Bottom, 2, "EJECTION", false},
  };
}

// The layout is redone at the start of each step so that the plate records follow the thicknesses
// chosen in the steps before it.
void RunPlateStep(CommandState& s, const PlateStepRow& row) {
  LayoutPlates(s);
  LoadThicknessChoices(s, row.LinkTable);
  s.StepNumber = row.Step;
  SetDefaultChoices(s);
  FillThicknessList(s);
  FrmSpess& f = TheFrmSpess(s);
  // List indexes start at 0, so this preselects the last thickness; an empty list is skipped,
  // since the index would be -1.
  if (s.ThicknessCount > 0) f.Control("List1").SetListIndex(s.ThicknessCount - 1);
  f.Control("Image1").SetPicture(s.PlatePictures.at(static_cast<std::size_t>(row.Picture)));
  f.Control("Image2").SetPicture(s.PlatePictures.at(0));
  f.ShowModal();
  Use(s.CadSystem).RunHostCommand(cad::kHostCommandFitView);
  forms::DoEvents();
}

void RunComponentSet(CommandState& s, const ComponentSetRow& row) {
  const Driver* driver = FindDriver(row.Family);
  KX_CHECK(driver, "every family of the set tables has a driver");
  struct Corner {
    double sx, sy;
  };
  for (const Corner c : {Corner{1, 1}, Corner{-1, 1}, Corner{1, -1}, Corner{-1, -1}}) {
    DriverArgs args;
    args.NominalSize = s.*row.NominalSize;
    args.RefPlate = row.RefPlate ? &s.PlateRecords[row.RefPlate] : nullptr;
    args.TargetPlate = &s.PlateRecords[row.TargetPlate];
    args.Dir = row.Dir;
    // The pitch is the full distance between two corners, hence the half: a centre of 0 and a
    // pitch of 80 give X = 40 and -40.
    args.X = s.BaseDims[1] + c.sx * (s.*row.PitchX) / 2;
    args.Y = s.BaseDims[2] + c.sy * (s.*row.PitchY) / 2;
    args.Z = row.Z(s);
    args.Colour = row.Colour;
    args.LayerName = row.LayerName;
    // Kept to detect a change by the driver. A new size is stored after each corner, so if the
    // first call turns 10 into 12, the other three start from 12.
    const double passed = args.NominalSize;
    (*driver)(s, args);
    // The size is passed by reference: a driver that changes it changes the state's value.
    if (args.NominalSize != passed) s.*row.NominalSize = args.NominalSize;
  }
}

// Reads the four boxes into B1, B2, B4 and B5. A box that is not a number is reported, gets its
// previous value back, and false is returned.
bool ReadBaseDims(CommandState& s) {
  FrmMould& m = TheFrmMould(s);
  bool ok = true;
  // ReadBox stands left of && so that it runs for each box even after one has failed; the other
  // way round, the first bad box would keep the rest from being read.
  for (int box = 1; box <= 4; ++box) ok = m.ReadBox(box) && ok;
  // The level functions add B3, but LayoutPlates adds it for plate 1 alone, so components and
  // plates agree on their levels only while it is 0.
  s.BaseDims[3] = 0;
  return ok;
}

}  // namespace

bool IsSmallSize(const std::string& size) {
  return size == "100_130" || size == "095_095";
}

// A missing size or a bad box returns before anything is touched, with the form still open for
// correction. A mould type outside 1 to 3 skips these checks and the build, and goes straight to
// FinishMould without setting BuildCompleted.
void Cmdok_Click(CommandState& s) {
  if (s.MouldType >= 1 && s.MouldType <= 3) {
    if (s.SelectedSize.empty()) {
      forms::MessageBox(Msg(s, msg::kNoSizeChosen));
      return;
    }
    if (!ReadBaseDims(s)) return;
  }

  DeletePreviewMarkers(s);
  if (s.MouldType < 1 || s.MouldType > 3) {
    FinishMould(s);
    return;
  }
  TheFrmMould(s).Hide();

  const bool type1 = s.MouldType == 1;
  const std::span<const PlateStepRow> plates = type1 ? std::span<const PlateStepRow>(kType1Plates)
                                                     : std::span<const PlateStepRow>(kType23Plates);
  // The bottom plate is step 50 (type 1) or 80; the Z551 set follows it, lifting the K70 and K60.
  const std::size_t bottom = type1 ? 4 : 3;
  const std::vector<ComponentSetRow> sets =
      type1 ? std::vector<ComponentSetRow>(std::begin(kType1Sets), std::end(kType1Sets))
            : Type23Sets(s.MouldType);

  // The bound is inclusive, so the bottom plate is built here too: steps 10 to 50 for type 1,
  // leaving 70 and 60 for the loop after the Z551 set.
  for (std::size_t i = 0; i <= bottom; ++i) RunPlateStep(s, plates[i]);
  s.ColourNumber = 8;
  s.LayerIndex = 10;
  RunComponentSet(s, sets[0]);
  for (std::size_t i = bottom + 1; i < plates.size(); ++i) RunPlateStep(s, plates[i]);

  const bool small = IsSmallSize(s.SelectedSize);
  // Starts at 1 because set 0 has already run. For a small size, type 1 drops its last two sets,
  // while types 2 and 3 drop just the Z31 set on the K70 and keep Z41.
  for (std::size_t i = 1; i < sets.size(); ++i)
    if (!(small && sets[i].LeftOutForSmallSizes)) RunComponentSet(s, sets[i]);

  FinishMould(s);
  // Set last, so an exception from a step, a driver or FinishMould leaves the flag as it was.
  s.BuildCompleted = true;
}

}  // namespace fendrel
