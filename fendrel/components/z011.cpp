// The Z011 family: driver, lookup and builder.
#include "fendrel/components/z011.h"

#include <cmath>

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/pin_lookup.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

// The slots of the insert record of a headed guide pillar: where it starts and its length.
namespace slot {
// Places a headed pin of a single catalogue length and cuts room for it. The lookup picks the
// length from the depth and thickness measured by the axis search, and leaves FirstLength at 0
// unless even the shortest listed length is too long. The builder makes the pin, then the
// envelope, where FirstLength decides between a through hole and a blind one. Lengths are kept in
// millimetres in shared state and converted only while geometry is built.
enum : int {
  kStart = 0,
  kLength,
};
}  // namespace slot

// The part: head, shank and lead-in; then its two records. Null when the modeller failed.
std::shared_ptr<cad::Solid> BuildPart(CommandState& s, Z011Values& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  // ChosenLength belongs to the command state, so it must return to millimetres even when a step
  // below fails; the scope's destructor does that.
  ModelUnitsScope lengths(s, {&v.D1, &v.D4, &v.K, &v.L1, &s.ChosenLength});
  AngleUnitsScope angles(s, {&v.A});

  BeginAtDepth(s, 0);
  SetDirZAlong(s);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(10);
  insert.SetInsertFlagC(100);
  SetInsertFrame(s, insert);
  insert.SetValue(slot::kStart, 0);
  insert.SetValue(slot::kLength, s.ChosenLength * 1000);

  auto head = CylinderAtOrigin(s, v.D4 / 2, v.K);
  if (!head) return nullptr;
  SetDirZAlong(s);
  // The shank overlaps the head and stops L1 short of the end: a ChosenLength of 90 with L1 5
  // gives 85, leaving the rest to the lead-in.
  auto shank = CylinderAtOrigin(s, v.D1 / 2, s.ChosenLength - v.L1);
  if (!shank) return nullptr;
  auto leadIn = MakeLeadIn(s, v.D1, v.L1, v.A, s.ChosenLength);
  if (!leadIn) return nullptr;
  std::shared_ptr<cad::Solid> part = UniteSolids(s, 4, {leadIn, shank, head});
  if (!part) return nullptr;
  StyleFromCommand(s, *part);
  cad.EndGeometry();
  cad.Redraw();
  // The size text and part code below are written in millimetres, so the conversion back comes
  // first.
  lengths.Restore();
  angles.Restore();

  const int tag = TagByName(*part);
  WriteBomRecord(
      s, tag,
      {Msg(s, msg::kZ011Description), "D" + NumberText(v.D1) + " x" + NumberText(s.ChosenLength),
       Msg(s, msg::kZ011Material), Msg(s, msg::kCaseHardened),
       "Z011/" + NumberText(v.D1) + "x" + NumberText(s.ChosenLength)});
  insert.AttachTo(tag);
  return part;
}

// The envelope: head pocket, clearance down to the target plate, and the hole in it.
bool BuildEnvelope(CommandState& s, Z011Values& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  const DrillAngles angles = DrillAnglesInModelUnits(s);
  ModelUnitsScope lengths(
      s, {&v.D1, &v.HoleDiameter, &v.ClearanceDiameter, &v.PocketDiameter, &v.PocketDepth,
          &s.PlateRecords[plate::kEjectionMould].Thickness, &s.ExtraDepthMm, &s.FirstLength});

  const auto head = StartHeadedEnvelope(s, v.PocketDiameter, v.PocketDepth, v.ClearanceDiameter);
  if (!head) return false;

  std::optional<DrilledHole> hole;
  // Moves the origin to the target plate's first face. ExtraDepthMm is in model units here because
  // of the scope above, as OriginAtDepth requires.
  OriginAtDepth(s, s.ExtraDepthMm);
  const double r = v.HoleDiameter / 2;
  // 0 means that a listed length fits, so the hole goes right through the plate.
  if (s.FirstLength == 0) {
    SetDirZAlong(s);
    if (auto through = CylinderAtOrigin(s, r, s.PlateRecords[plate::kEjectionMould].Thickness))
      hole = DrilledHole{through, nullptr};
  } else {
    const double t = std::tan(angles.Drill);
    // The tip lies D1 / 2 beyond the pin's end. In millimetres, with D1 20, FirstLength 100, r
    // 10.5, t 0.5 and ExtraDepthMm 60, the straight part is 10 + 100 - 5.25 - 60 = 44.75. Adding
    // the cone's 5.25 and the 60 above the plate gives 110, which is D1 / 2 + FirstLength.
    hole = MakeBlindHole(s, r, v.D1 / 2 + s.FirstLength - t * r - s.ExtraDepthMm,
                         v.D1 / 2 + s.FirstLength, t * r, angles.Point);
  }
  if (!hole) return false;
  auto envelope = UniteEnvelope(s, 4, {head->Pocket, head->Clearance}, *hole);
  if (!envelope) return false;

  s.ComponentSolid = envelope;
  cad.Redraw();
  cad.EndGeometry();
  lengths.Restore();
  return true;
}

}  // namespace

void PlaceZ011(CommandState& s, DriverArgs& a) {
  SetFamilyTables(s, {"Z011", "Z011_Link", kRuleDbPath, "AP11"});
  // Both must start at 0: the lookup reads a ChosenLength of 0 as no fit, and writes FirstLength
  // only in that case.
  s.FirstLength = 0;
  s.ChosenLength = 0;
  PlaceInStack(s, a, LookupZ011, BuildZ011);
}

bool LookupZ011(CommandState& s, double size) {
  RuleTables rule;
  if (!OpenSizeRows(s, rule, "D1", size)) return false;
  Z011Values& v = s.Component.Z011;

  dao::Recordset& part = *s.PartRecordset;
  v.D1 = FieldValue(part, "D1");
  v.D4 = FieldValue(part, "D4");
  v.K = FieldValue(part, "K");
  v.L1 = FieldValue(part, "L1");
  v.A = FieldValue(part, "A");

  dao::Recordset& rules = *rule.RuleRecordset;
  v.HoleDiameter = v.D1 + FieldValue(rules, "RD2");
  // This family has no separate collar diameter, so the clearance is added to D1, as for the hole.
  v.ClearanceDiameter = v.D1 + FieldValue(rules, "RD3");
  v.PocketDiameter = v.D4 + FieldValue(rules, "RD4");
  v.PocketDepth = v.K + FieldValue(rules, "RP1");

  s.TargetThicknessMm = InMillimetres(s, s.CrossedThicknessModel[s.PlateIndex - 1]);
  s.ExtraDepthMm = InMillimetres(s, s.ExtraDepthModel);
  const double targetThickness = s.TargetThicknessMm;
  // The length is measured from the insertion point to the far face of the target plate. A depth
  // of 60 and a thickness of 36 allow 96, so of 80, 90 and 100 the pin gets 90.
  s.RequiredLength = s.ExtraDepthMm + targetThickness;

  Candidates lengths = CollectCandidates(s, size, 1);
  SortCandidates(lengths);
  if (const std::optional<int> j = LargestNotAbove(lengths, s.RequiredLength))
    s.ChosenLength = lengths.Values[*j];
  if (s.ChosenLength == 0) {
    // The list is sorted, so the first entry is the shortest. If only 100 and 120 are listed
    // against a limit of 96, both lengths become 100 and the hole is made blind.
    s.ChosenLength = lengths.Count() > 0 ? lengths.Values[0] : 0;
    s.FirstLength = s.ChosenLength;
  }
  if (lengths.Count() == 0) {
    // A pin of length 0 cannot be built; leave it out rather than draw a lone head.
    BeepAndLeaveOut(s, msg::kNoLengthListed, s.PartLinkTable + ", " + KeyCriterion("D1", size));
    return false;
  }
  return true;
}

bool BuildZ011(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName) {
  (void)NominalSize;
  (void)Colour;
  (void)LayerName;
  Z011Values& v = s.Component.Z011;
  // The envelope is attempted only once the pin exists; a false result from either half keeps the
  // driver from cutting.
  if (!BuildPart(s, v)) return false;
  return BuildEnvelope(s, v);
}

}  // namespace fendrel
