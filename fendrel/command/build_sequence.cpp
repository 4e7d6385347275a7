// Cmdok_Click: the plate steps and component sets of the three mould types, as tables.
#include "fendrel/command/build_sequence.h"

#include <span>

#include "cad/check.h"
#include "fendrel/command/frm_mould.h"
#include "fendrel/command/frm_spess.h"
#include "fendrel/command/plate_build.h"
#include "fendrel/command/plate_layout.h"
#include "fendrel/components/driver_registry.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "platform/forms/model/backend.h"

namespace fendrel {
namespace {

// A plate step: the link table of its thicknesses, the step number and its picture (an index into
// PlatePictures).
struct PlateStepRow {
  // RunPlateStep hands this name to LoadThicknessChoices, so it has to be the exact name of a link
  // table in the catalogue. Several steps may share a table, as the two K20_LINK rows of each type
  // do.
  const char* LinkTable;
  // Stored in StepNumber. The steps run in table order, not in the order of these numbers: 70
  // comes before 60 in both tables.
  double Step;
  // Must be a valid index, since the lookup in PlatePictures goes through at(). Entry 0 is not
  // used by a row because every step shows it in Image2.
  int Picture;
};

// Cmdok_Click splits this table by position: rows 0 to 4 run before the Z551 set, rows 5 and 6
// after it. Adding, removing or moving a row means adjusting its index `bottom` too.
constexpr PlateStepRow kType1Plates[] = {
    {.LinkTable = "K20_LINK", .Step = 10, .Picture = 1},
    {.LinkTable = "K10_LINK", .Step = 20, .Picture = 2},
    {.LinkTable = "K20_LINK", .Step = 30, .Picture = 3},
    {.LinkTable = "K40_LINK", .Step = 40, .Picture = 4},
    {.LinkTable = "K10_LINK", .Step = 50, .Picture = 5},
    {.LinkTable = "K70_LINK", .Step = 70, .Picture = 6},
    {.LinkTable = "K60_LINK", .Step = 60, .Picture = 7},
};
// The split falls after row 3 here, the step 80 row, which stands where type 1 has its step 50.
// The same care with `bottom` applies when rows change.
constexpr PlateStepRow kType23Plates[] = {
    {.LinkTable = "K20_LINK", .Step = 10, .Picture = 8},
    {.LinkTable = "K20_LINK", .Step = 30, .Picture = 9},
    {.LinkTable = "K40_LINK", .Step = 40, .Picture = 10},
    {.LinkTable = "K16_LINK", .Step = 80, .Picture = 11},
    {.LinkTable = "K70_LINK", .Step = 70, .Picture = 12},
    {.LinkTable = "K60_LINK", .Step = 60, .Picture = 13},
};

using Value = double CommandState::*;
using Level = double (*)(const CommandState&);

// Reads the record when called, so the result depends on which plate steps have already run.
double T(const CommandState& s, int n) {
  return s.PlateRecords[n].Thickness;
}
// `n` is one of the dim:: indices. The parting level is 0 during a build because ReadBaseDims sets
// it.
double B(const CommandState& s, int n) {
  return s.BaseDims[n];
}

// A component set: four calls of one family's driver at the corners of a P x Q rectangle centred on
// the mould's axis, between two plate records (plate::kNone for no reference plate).
struct ComponentSetRow {
  // Looked up with FindDriver when the set runs. A name without a driver fails the check there,
  // not at compile time.
  const char* Family;
  // A pointer to the member rather than a value: the constant tables can exist before any size is
  // chosen, and RunComponentSet can write a size changed by the driver back to the same member.
  Value NominalSize;
  // Full distances between the corners. Each corner lies half a pitch from the axis.
  Value PitchX, PitchY;
  // RunComponentSet tests this as a truth value, so plate::kNone has to stay 0 for the driver to
  // receive a null reference plate.
  int RefPlate;
  // Unlike RefPlate this is used as an index without a test, so every row needs a real plate here.
  int TargetPlate;
  short Dir;
  // A function, because the thicknesses it adds up are only settled once the plate steps have run.
  // It is evaluated when the set runs, not when the table is made.
  Level Z;
  short Colour;
  const char* LayerName;
  bool LeftOutForSmallSizes;
};

// With the parting level at 0, an ejection mould plate of 36, a side block of 56 and a gap of 5
// the result is 0 - (36 + 56 + 5) = -97.
constexpr Level kBottomPlateTop = [](const CommandState& s) {
  return B(s, dim::kPartingLevel) -
         (T(s, plate::kEjectionMould) + T(s, plate::kSideBlock) + B(s, dim::kEjectionGap));
};
// Adds upwards from the parting level: with a gap of 5, a mould plate of 36 and a clamp plate of
// 26 the result is 67.
constexpr Level kInjectionK10Top = [](const CommandState& s) {
  return B(s, dim::kPartingLevel) + T(s, plate::kInjectionMould) + T(s, plate::kInjectionClamp) +
         B(s, dim::kInjectionGap);
};
// The same sum without the clamp plate, so 41 for a mould plate of 36 and a gap of 5.
constexpr Level kInjectionK20Top = [](const CommandState& s) {
  return T(s, plate::kInjectionMould) + B(s, dim::kInjectionGap) + B(s, dim::kPartingLevel);
};
// Goes down from the parting level by the gap and one plate: -41 for a plate of 36 and a gap of 5.
constexpr Level kEjectionK20Bottom = [](const CommandState& s) {
  return B(s, dim::kPartingLevel) - (T(s, plate::kEjectionMould) + B(s, dim::kEjectionGap));
};
// kBottomPlateTop raised by Z551Height: -97 becomes -92 for a height of 5. A change to the sum in
// one of them has to be made in the other too.
constexpr Level kK70Bottom = [](const CommandState& s) {
  return B(s, dim::kPartingLevel) -
         (T(s, plate::kEjectionMould) + T(s, plate::kSideBlock) + B(s, dim::kEjectionGap)) +
         s.Z551Height;
};
// The two terms subtracted inside the bracket end up added, so this is kK70Bottom plus the ejector
// base plate: -(97 - 5 - 17) = -75 for a height of 5 and a base of 17.
constexpr Level kK60Bottom = [](const CommandState& s) {
  return B(s, dim::kPartingLevel) -
         (T(s, plate::kEjectionMould) + T(s, plate::kSideBlock) + B(s, dim::kEjectionGap) -
          s.Z551Height - T(s, plate::kEjectorBase));
};

// Rows every type has: the guide bushes in the ejection mould plate, the screws of the ejector
// plates and the return pins (which only type 1 leaves out for the small sizes).
constexpr ComponentSetRow kGuideBushes{.Family = "Z11",
                                       .NominalSize = &CommandState::Z00Size,
                                       .PitchX = &CommandState::Z00PitchX,
                                       .PitchY = &CommandState::Z00PitchY,
                                       .RefPlate = plate::kNone,
                                       .TargetPlate = plate::kEjectionMould,
                                       .Dir = -1,
                                       .Z = kEjectionK20Bottom,
                                       .Colour = 2,
                                       .LayerName = "EJECTION",
                                       .LeftOutForSmallSizes = false};
// Left out for the small sizes whatever the mould type, because both set tables use this same row.
constexpr ComponentSetRow kEjectorPlateScrews{.Family = "Z31",
                                              .NominalSize = &CommandState::K70Z31Size,
                                              .PitchX = &CommandState::K70Z31PitchX,
                                              .PitchY = &CommandState::K70Z31PitchY,
                                              .RefPlate = plate::kEjectorBase,
                                              .TargetPlate = plate::kEjectorRetainer,
                                              .Dir = -1,
                                              .Z = kK70Bottom,
                                              .Colour = 2,
                                              .LayerName = "EJECTION",
                                              .LeftOutForSmallSizes = true};
// A constexpr function, so that its result can stand in the constant type 1 table as well as in
// the vector of Type23Sets. The pitches are those of the Z551 set, which puts the pins on the same
// four X and Y positions.
constexpr ComponentSetRow ReturnPins(bool leftOutForSmallSizes) {
  return {.Family = "Z41",
          .NominalSize = &CommandState::Z41Size,
          .PitchX = &CommandState::Z551PitchX,
          .PitchY = &CommandState::Z551PitchY,
          .RefPlate = plate::kEjectorRetainer,
          .TargetPlate = plate::kEjectionMould,
          .Dir = 1,
          .Z = kK60Bottom,
          .Colour = 2,
          .LayerName = "EJECTION",
          .LeftOutForSmallSizes = leftOutForSmallSizes};
}

// The Z551 row has to stay first: Cmdok_Click runs row 0 by itself between the plate steps, and
// the other rows in this order after the last plate.
constexpr ComponentSetRow kType1Sets[] = {
    {.Family = "Z551",
     .NominalSize = &CommandState::Z551Size,
     .PitchX = &CommandState::Z551PitchX,
     .PitchY = &CommandState::Z551PitchY,
     .RefPlate = plate::kNone,
     .TargetPlate = plate::kEjectionClamp,
     .Dir = -1,
     .Z = kBottomPlateTop,
     .Colour = 2,
     .LayerName = "EJECTION",
     .LeftOutForSmallSizes = false},
    {.Family = "Z31",
     .NominalSize = &CommandState::K10Z31Size,
     .PitchX = &CommandState::K10Z31PitchX,
     .PitchY = &CommandState::K10Z31PitchY,
     .RefPlate = plate::kInjectionClamp,
     .TargetPlate = plate::kInjectionMould,
     .Dir = 1,
     .Z = kInjectionK10Top,
     .Colour = 1,
     .LayerName = "INJECTION",
     .LeftOutForSmallSizes = false},
    {.Family = "Z31",
     .NominalSize = &CommandState::K10Z31Size,
     .PitchX = &CommandState::K10Z31PitchX,
     .PitchY = &CommandState::K10Z31PitchY,
     .RefPlate = plate::kEjectionClamp,
     .TargetPlate = plate::kEjectionMould,
     .Dir = -1,
     .Z =
         [](const CommandState& s) {
           // One clamp plate below kBottomPlateTop: -97 less a clamp plate of 26 gives -123.
           return B(s, dim::kPartingLevel) -
                  (T(s, plate::kEjectionMould) + T(s, plate::kSideBlock) +
                   T(s, plate::kEjectionClamp) + B(s, dim::kEjectionGap));
         },
     .Colour = 2,
     .LayerName = "EJECTION",
     .LeftOutForSmallSizes = false},
    {.Family = "Z00",
     .NominalSize = &CommandState::Z00Size,
     .PitchX = &CommandState::Z00PitchX,
     .PitchY = &CommandState::Z00PitchY,
     .RefPlate = plate::kInjectionMould,
     .TargetPlate = plate::kEjectionMould,
     .Dir = 1,
     .Z = kInjectionK20Top,
     .Colour = 2,
     .LayerName = "INJECTION",
     .LeftOutForSmallSizes = false},
    kGuideBushes,
    kEjectorPlateScrews,
    ReturnPins(/*leftOutForSmallSizes=*/true),
};

// The sets of types 2 and 3, which differ only in the family of set 3.
std::vector<ComponentSetRow> Type23Sets(short mouldType) {
  // Made at run time because one family depends on the type; any type other than 2 gets Z011. As
  // in kType1Sets, the Z551 row must come first.
  return {
      {.Family = "Z551",
       .NominalSize = &CommandState::Z551Size,
       .PitchX = &CommandState::Z551PitchX,
       .PitchY = &CommandState::Z551PitchY,
       .RefPlate = plate::kNone,
       .TargetPlate = plate::kOpenEjectionClamp,
       .Dir = -1,
       .Z = kBottomPlateTop,
       .Colour = 2,
       .LayerName = "EJECTION",
       .LeftOutForSmallSizes = false},
      {.Family = "Z31",
       .NominalSize = &CommandState::K10Z31Size,
       .PitchX = &CommandState::K10Z31PitchX,
       .PitchY = &CommandState::K10Z31PitchY,
       .RefPlate = plate::kOpenEjectionClamp,
       .TargetPlate = plate::kEjectionMould,
       .Dir = -1,
       .Z =
           [](const CommandState& s) {
             // The type 1 sum with the open clamp plate in place of the ejection clamp plate.
             return B(s, dim::kPartingLevel) -
                    (T(s, plate::kEjectionMould) + T(s, plate::kSideBlock) +
                     T(s, plate::kOpenEjectionClamp) + B(s, dim::kEjectionGap));
           },
       .Colour = 2,
       .LayerName = "EJECTION",
       .LeftOutForSmallSizes = false},
      {.Family = mouldType == 2 ? "Z03" : "Z011",
       .NominalSize = &CommandState::Z00Size,
       .PitchX = &CommandState::Z00PitchX,
       .PitchY = &CommandState::Z00PitchY,
       .RefPlate = plate::kInjectionMould,
       .TargetPlate = plate::kEjectionMould,
       .Dir = 1,
       .Z = kInjectionK20Top,
       .Colour = 1,
       .LayerName = "INJECTION",
       .LeftOutForSmallSizes = false},
      kGuideBushes,
      kEjectorPlateScrews,
      ReturnPins(/*leftOutForSmallSizes=*/false),
  };
}

// One plate from choice to view: the thicknesses are loaded and listed, then the user works in the
// modal thickness dialog. The function returns only once that dialog has closed, so a later step
// or set can rely on this one being over.
void RunPlateStep(CommandState& s, const PlateStepRow& row) {
  LayoutPlates(s);
  LoadThicknessChoices(s, row.LinkTable);
  s.StepNumber = row.Step;
  SetDefaultChoices(s);
  FillThicknessList(s);
  FrmSpess& f = TheFrmSpess(s);
  // List positions count from 0, so with 5 thicknesses position 4, the last, is preselected. The
  // test keeps an empty list from being given position -1.
  if (s.ThicknessCount > 0) f.Control("List1").SetListIndex(s.ThicknessCount - 1);
  f.Control("Image1").SetPicture(s.PlatePictures.at(static_cast<std::size_t>(row.Picture)));
  f.Control("Image2").SetPicture(s.PlatePictures.at(0));
  f.ShowModal();
  Use(s.CadSystem).RunHostCommand(cad::kHostCommandFitView);
  // Lets waiting window events, such as repaints, be handled before the next step starts.
  forms::DoEvents();
}

// Calls the driver once for each corner with freshly filled arguments; only a changed nominal size
// is carried from one corner to the next, by way of the state.
void RunComponentSet(CommandState& s, const ComponentSetRow& row) {
  const Driver* driver = FindDriver(row.Family);
  KX_CHECK(driver, "every family of the set tables has a driver");
  struct Corner {
    double sx, sy;
  };
  // With the axis at (0, 0) and pitches of 80 and 60 the calls go to (40, 30), (-40, 30), (40,
  // -30) and (-40, -30), in this order.
  for (const Corner c : {Corner{1, 1}, Corner{-1, 1}, Corner{1, -1}, Corner{-1, -1}}) {
    DriverArgs args;
    // Read again for every corner, so a size changed by the driver at the first corner is the one
    // the other three start from.
    args.NominalSize = s.*row.NominalSize;
    args.RefPlate = row.RefPlate ? &s.PlateRecords[row.RefPlate] : nullptr;
    args.TargetPlate = &s.PlateRecords[row.TargetPlate];
    args.Dir = row.Dir;
    args.X = s.BaseDims[dim::kAxisX] + c.sx * (s.*row.PitchX) / 2;
    args.Y = s.BaseDims[dim::kAxisY] + c.sy * (s.*row.PitchY) / 2;
    args.Z = row.Z(s);
    args.Colour = row.Colour;
    args.LayerName = row.LayerName;
    // Kept so that the state is written only when the driver has really changed the size.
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
  // ReadBox stands on the left of && so that it runs for every box, even after one has failed. The
  // other way round, the first bad box would hide the rest.
  for (int box = 1; box <= 4; ++box) ok = m.ReadBox(box) && ok;
  // Has no box of its own. It is set even when a box was refused, which does no harm to a later
  // attempt as it is set again then.
  s.BaseDims[dim::kPartingLevel] = 0;
  return ok;
}

}  // namespace

// The whole size code has to match exactly; both codes are compared as they are stored in the
// catalogue.
bool IsSmallSize(const std::string& size) {
  return size == "100_130" || size == "095_095";
}

// Checks the input, clears the markers, then runs plates and component sets in an order the levels
// depend on. An error thrown on the way leaves BuildCompleted untouched.
void Cmdok_Click(CommandState& s) {
  // Size and boxes matter only to the three types that build something; any other type goes on to
  // the closing step without these checks.
  if (s.MouldType >= 1 && s.MouldType <= 3) {
    if (s.SelectedSize.empty()) {
      forms::MessageBox(Msg(s, msg::kNoSizeChosen));
      return;
    }
    if (!ReadBaseDims(s)) return;
  }

  // Done before the types part, so the markers are removed on the path that builds nothing too.
  DeletePreviewMarkers(s);
  if (s.MouldType < 1 || s.MouldType > 3) {
    FinishMould(s);
    return;
  }
  // Hidden, not unloaded: the plate dialogs now take its place, and FinishMould still follows.
  TheFrmMould(s).Hide();

  const bool type1 = s.MouldType == 1;
  // The two tables differ in length, 7 and 6 rows, and the span lets the loops below treat them
  // alike.
  const std::span<const PlateStepRow> plates = type1 ? std::span<const PlateStepRow>(kType1Plates)
                                                     : std::span<const PlateStepRow>(kType23Plates);
  // The bottom plate is step 50 (type 1) or 80; the Z551 set follows it, lifting the K70 and K60.
  const std::size_t bottom = type1 ? 4 : 3;
  const std::vector<ComponentSetRow> sets =
      type1 ? std::vector<ComponentSetRow>(std::begin(kType1Sets), std::end(kType1Sets))
            : Type23Sets(s.MouldType);

  // Includes the bottom plate itself: steps 10, 20, 30, 40, 50 for type 1, and 10, 30, 40, 80 for
  // the others.
  for (std::size_t i = 0; i <= bottom; ++i) RunPlateStep(s, plates[i]);
  s.ColourNumber = 8;
  s.LayerIndex = 10;
  // Must come before the remaining plates and sets, as kK70Bottom and kK60Bottom add Z551Height.
  RunComponentSet(s, sets[0]);
  for (std::size_t i = bottom + 1; i < plates.size(); ++i) RunPlateStep(s, plates[i]);

  const bool small = IsSmallSize(s.SelectedSize);
  // Starts at 1 because set 0 has already run. For a small size type 1 drops the ejector plate
  // screws and the return pins, while types 2 and 3 drop the screws only.
  for (std::size_t i = 1; i < sets.size(); ++i)
    if (!(small && sets[i].LeftOutForSmallSizes)) RunComponentSet(s, sets[i]);

  FinishMould(s);
  // Set last, so it is reached only when every step before it has returned.
  s.BuildCompleted = true;
}

}  // namespace fendrel
