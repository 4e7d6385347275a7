// The Z03 family: driver, lookup and builder.
#include "fendrel/components/z03.h"

#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/pin_lookup.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/components/two_length_lookup.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

// The slots of the insert record of a stepped guide pillar: where it starts, its length, the
// collar.
namespace slot {
// Places a stepped pin with a head and cuts room for it. The driver clears the lengths, the shared
// two-length lookup fills them, and the builder makes the pin and then its envelope from the same
// values. Each half converts those values in place and returns them to millimetres, so the second
// half does not convert twice. The numbering here fixes the insert record's slots.
enum : int {
  kStart = 0,
  kLength,
  kCollarDiameter,
  kCollarLength,
};
}  // namespace slot

// The pin: head, collar, shank and lead-in; then its two records. Null when the modeller failed.
std::shared_ptr<cad::Solid> BuildPin(CommandState& s, SteppedPinValues& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  // The cylinders take model units, so a length used below but left out of this list would be
  // drawn at the wrong scale.
  ModelUnitsScope lengths(s, {&v.D1, &v.D3, &v.D4, &v.K, &v.L1, &s.FixedLength, &s.ChosenLength});
  AngleUnitsScope angles(s, {&v.A});

  BeginAtDepth(s, 0);
  SetDirZAlong(s);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(10);
  insert.SetInsertFlagC(100);
  SetInsertFrame(s, insert);
  insert.SetValue(slot::kStart, 0);
  insert.SetValue(slot::kLength, (s.FixedLength + s.ChosenLength) * 1000);

  auto head = CylinderAtOrigin(s, v.D4 / 2, v.K);
  if (!head) return nullptr;
  SetDirZAlong(s);
  insert.SetValue(slot::kCollarDiameter, v.D3 * 1000);
  insert.SetValue(slot::kCollarLength, s.FixedLength * 1000);
  // Head, collar and shank all start at the insertion point and overlap, so their lengths are
  // measured from there and not from the end of the step before.
  auto collar = CylinderAtOrigin(s, v.D3 / 2, s.FixedLength);
  if (!collar) return nullptr;
  SetDirZAlong(s);
  // With FixedLength 46, ChosenLength 35 and L1 5 the shank is 76 long, and the lead-in receives
  // the total of 81.
  auto shank = CylinderAtOrigin(s, v.D1 / 2, s.FixedLength + s.ChosenLength - v.L1);
  if (!shank) return nullptr;
  auto leadIn = MakeLeadIn(s, v.D1, v.L1, v.A, s.FixedLength + s.ChosenLength);
  if (!leadIn) return nullptr;
  // On failure the cylinder and union helpers have already closed the geometry bracket, so the
  // early returns do not call EndGeometry; only the successful path does.
  std::shared_ptr<cad::Solid> pin = UniteSolids(s, 4, {leadIn, shank, collar, head});
  if (!pin) return nullptr;
  StyleFromCommand(s, *pin);
  cad.EndGeometry();
  cad.Redraw();
  // Needed before the records, whose texts quote D1 and both lengths in millimetres.
  lengths.Restore();
  angles.Restore();

  const int tag = TagByName(*pin);
  WriteBomRecord(
      s, tag,
      {Msg(s, msg::kZ03Description),
       "D" + NumberText(v.D1) + " x" + NumberText(s.FixedLength) + "/" + NumberText(s.ChosenLength),
       Msg(s, msg::kZ03Material), Msg(s, msg::kCaseHardened),
       "Z03/" + NumberText(s.FixedLength) + "/" + NumberText(v.D1) + "x" +
           NumberText(s.ChosenLength)});
  insert.AttachTo(tag);
  return pin;
}

// The envelope: head pocket, collar clearance, and the hole from the insertion point.
bool BuildEnvelope(CommandState& s, SteppedPinValues& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  const DrillAngles angles = DrillAnglesInModelUnits(s);
  // The plate thickness and ExtraDepthMm are shared state, so the scope must put them back on
  // failure as well. Until then ExtraDepthMm is in model units.
  ModelUnitsScope lengths(
      s, {&v.D1, &v.HoleDiameter, &v.ClearanceDiameter, &v.PocketDiameter, &v.PocketDepth,
          &s.PlateRecords[plate::kEjectionMould].Thickness, &s.ExtraDepthMm, &s.FirstLength});

  const auto head = StartHeadedEnvelope(s, v.PocketDiameter, v.PocketDepth, v.ClearanceDiameter);
  if (!head) return false;
  auto hole =
      MakeSteppedPinHole(s, v.D1, v.HoleDiameter, s.PlateRecords[plate::kEjectionMould].Thickness,
                         angles.Drill, angles.Point);
  if (!hole) return false;
  auto envelope = UniteEnvelope(s, 4, {head->Pocket, head->Clearance}, *hole);
  if (!envelope) return false;

  // Handed over only when complete, as the cut step takes its solid from here.
  s.ComponentSolid = envelope;
  cad.Redraw();
  cad.EndGeometry();
  lengths.Restore();
  return true;
}

}  // namespace

void PlaceZ03(CommandState& s, DriverArgs& a) {
  SetFamilyTables(s, {"Z03", "Z03_Link", kRuleDbPath, "LP3"});
  // FirstLength is written by the lookup only when no second length fits, so without this reset an
  // earlier pin's blind-hole length would carry over.
  s.FirstLength = 0;
  s.ChosenLength = 0;
  PlaceInStack(s, a, LookupZ03, BuildZ03);
}

bool LookupZ03(CommandState& s, double size) {
  // F is not read for this family, and its builder does not use it. RequiredLength first holds the
  // fixing limit and ends as the target plate's thickness, without the two gaps.
  return LookupTwoLengths(s, size, s.Component.Z03,
                          {.ReadsStub = false, .KeepsLimitsInRequired = true});
}

bool BuildZ03(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName) {
  (void)NominalSize;
  (void)Colour;
  (void)LayerName;
  SteppedPinValues& v = s.Component.Z03;
  if (!BuildPin(s, v)) return false;
  return BuildEnvelope(s, v);
}

}  // namespace fendrel
