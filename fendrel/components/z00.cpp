// The Z00 family: driver, lookup and builder.
#include "fendrel/components/z00.h"

#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/pin_lookup.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/components/two_length_lookup.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/layer_placement.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

// The slots of the insert record of a guide pillar: diameter and length of each of its four
// cylinders, then two levels along the axis.
namespace slot {
// Places a stepped guide pin and cuts room for it. The driver clears the two lengths that the
// lookup fills, and the builder turns them into the pin solid first and the envelope second. Both
// halves convert the shared millimetre values in place while they work and convert them back on
// leaving, so each starts from millimetres. The numbering here fixes which slot of the insert
// record each pin measure goes into.
enum : int {
  kStubDiameter = 0,
  kStubLength,
  kCollarDiameter,
  kCollarLength,
  kFixingDiameter,
  kFixingLength,
  kGuideDiameter,
  kGuideLength,
  kCollarEnd,
  kGuideEnd,
};
}  // namespace slot

// The pin: stub, collar, fixing shank, guiding shank and lead-in; then its two records. Null when
// the modeller failed.
std::shared_ptr<cad::Solid> BuildPin(CommandState& s, SteppedPinValues& v, short Colour,
                                     const std::string& LayerName) {
  cad::CadSystem& cad = Use(s.CadSystem);
  // Each length handed to the modeller below must be in this list, or it would reach a cylinder in
  // millimetres. The scope also converts back on the early returns, which matters because
  // FixedLength and ChosenLength are shared state.
  ModelUnitsScope lengths(
      s, {&v.D1, &v.D3, &v.D4, &v.K, &v.L1, &v.F, &s.FixedLength, &s.ChosenLength});
  AngleUnitsScope angles(s, {&v.A});

  BeginAtDepth(s, 0);
  // Only the stub runs against the axis. The direction is turned round before the collar, which
  // would otherwise lie on the stub's side of the insertion point.
  SetDirZAgainst(s);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(10);
  insert.SetInsertFlagC(1);
  SetInsertFrame(s, insert);
  insert.SetValue(slot::kStubDiameter, v.D3 * 1000);
  insert.SetValue(slot::kStubLength, v.F * 1000);
  auto stub = CylinderAtOrigin(s, v.D3 / 2, v.F);
  if (!stub) return nullptr;

  SetDirZAlong(s);
  insert.SetValue(slot::kCollarDiameter, v.D4 * 1000);
  insert.SetValue(slot::kCollarLength, v.K * 1000);
  auto collar = CylinderAtOrigin(s, v.D4 / 2, v.K);
  if (!collar) return nullptr;

  SetDirZAlong(s);
  insert.SetValue(slot::kFixingDiameter, v.D3 * 1000);
  insert.SetValue(slot::kFixingLength, s.FixedLength * 1000);
  auto fixing = CylinderAtOrigin(s, v.D3 / 2, s.FixedLength);
  if (!fixing) return nullptr;

  SetDirZAlong(s);
  insert.SetValue(slot::kGuideDiameter, v.D1 * 1000);
  insert.SetValue(slot::kGuideLength, (s.ChosenLength - v.L1) * 1000);
  insert.SetValue(slot::kCollarEnd, (v.F + v.K) * 1000);
  insert.SetValue(slot::kGuideEnd, (2 * s.FixedLength + s.ChosenLength - v.L1) * 1000);
  // This shank starts at the insertion point like the collar and fixing shank, so they overlap and
  // the union merges them. With FixedLength 46, ChosenLength 35 and L1 5 it is 76 long, and the
  // lead-in is given the full 81.
  auto guiding = CylinderAtOrigin(s, v.D1 / 2, s.FixedLength + s.ChosenLength - v.L1);
  if (!guiding) return nullptr;

  auto leadIn = MakeLeadIn(s, v.D1, v.L1, v.A, s.FixedLength + s.ChosenLength);
  if (!leadIn) return nullptr;
  std::shared_ptr<cad::Solid> pin = UniteSolids(s, 4, {leadIn, guiding, fixing, collar, stub});
  if (!pin) return nullptr;
  PlaceOnLayer(s, Colour, pin.get(), LayerName);
  cad.EndGeometry();
  cad.Redraw();
  // The records below print these values as text, so they must be back in millimetres first.
  lengths.Restore();
  angles.Restore();

  const int tag = TagByName(*pin);
  WriteBomRecord(
      s, tag,
      {Msg(s, msg::kZ00Description),
       "D" + NumberText(v.D1) + " x" + NumberText(s.FixedLength) + "/" + NumberText(s.ChosenLength),
       Msg(s, msg::kZ00Material), Msg(s, msg::kCaseHardened),
       "Z00/" + NumberText(s.FixedLength) + "/" + NumberText(v.D1) + "x" +
           NumberText(s.ChosenLength)});
  insert.AttachTo(tag);
  return pin;
}

// The envelope: the fixing hole through plate record 2, the collar pocket, the fixing hole down to
// the target plate and the guide hole from the insertion point.
bool BuildEnvelope(CommandState& s, SteppedPinValues& v, short Colour,
                   const std::string& LayerName) {
  cad::CadSystem& cad = Use(s.CadSystem);
  const DrillAngles angles = DrillAnglesInModelUnits(s);
  // ExtraDepthMm holds model units while this scope lasts, despite its name. The plate thicknesses
  // are shared records, so they too have to be converted back on every way out.
  ModelUnitsScope lengths(
      s, {&v.D1, &v.HoleDiameter, &v.ClearanceDiameter, &v.PocketDiameter, &v.PocketDepth,
          &s.FixedLength, &s.ChosenLength, &s.PlateRecords[plate::kInjectionClamp].Thickness,
          &s.PlateRecords[plate::kEjectionMould].Thickness, &s.ExtraDepthMm, &s.FirstLength});

  BeginAtDepth(s, 0);
  SetDirZAgainst(s);
  auto above = CylinderAtOrigin(s, v.ClearanceDiameter / 2,
                                s.PlateRecords[plate::kInjectionClamp].Thickness);
  if (!above) return false;
  SetDirZAlong(s);
  auto pocket = CylinderAtOrigin(s, v.PocketDiameter / 2, v.PocketDepth);
  if (!pocket) return false;
  SetDirZAlong(s);
  // It starts at the insertion point, inside the pocket, and ends at the target plate's first
  // face.
  auto fixing = CylinderAtOrigin(s, v.ClearanceDiameter / 2, s.ExtraDepthMm);
  if (!fixing) return false;
  auto hole =
      MakeSteppedPinHole(s, v.D1, v.HoleDiameter, s.PlateRecords[plate::kEjectionMould].Thickness,
                         angles.Drill, angles.Point);
  if (!hole) return false;
  auto envelope = UniteEnvelope(s, 5, {above, pocket, fixing}, *hole);
  if (!envelope) return false;

  // Set only after the union succeeded; on an earlier failure it keeps its old value, and the
  // driver steps then skip the cut.
  s.ComponentSolid = envelope;
  PlaceOnLayer(s, Colour, envelope.get(), LayerName);
  cad.Redraw();
  cad.EndGeometry();
  lengths.Restore();
  return true;
}

}  // namespace

void PlaceZ00(CommandState& s, DriverArgs& a) {
  SetFamilyTables(s, {"Z00", "Z00_Link", kRuleDbPath, "LP0"});
  // The lookup leaves these alone when a length fits or none does respectively, so values from the
  // previous pin would be mistaken for its result.
  s.FirstLength = 0;
  s.ChosenLength = 0;
  // The extra solid is the plate that the envelope is cut from last, for the part of the hole
  // running against the axis.
  PlaceInStack(s, a, LookupZ00, BuildZ00, &Use(s.PlateRecords[plate::kInjectionClamp].Solid));
}

bool LookupZ00(CommandState& s, double size) {
  return LookupTwoLengths(s, size, s.Component.Z00,
                          {.ReadsStub = true, .KeepsLimitsInRequired = false});
}

bool BuildZ00(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName) {
  (void)NominalSize;
  SteppedPinValues& v = s.Component.Z00;
  if (!BuildPin(s, v, Colour, LayerName)) return false;
  return BuildEnvelope(s, v, Colour, LayerName);
}

}  // namespace fendrel
