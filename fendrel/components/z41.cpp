// The Z41 family: driver, lookup and builder.
#include "fendrel/components/z41.h"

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

// The slots of the insert record of a return pin: the head and the shank below it.
namespace slot {
enum : int {
  kHeadLength = 0,
  kShankLength,
};
}  // namespace slot

// The pin: head and shank; then its two records. Null when the modeller failed.
std::shared_ptr<cad::Solid> BuildPin(CommandState& s, Z41Values& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  ModelUnitsScope lengths(s, {&v.K, &v.D1, &v.D2, &s.RequiredLength});

  BeginAtDepth(s, 0);
  SetDirZAlong(s);
  auto head = CylinderAtOrigin(s, v.D2 / 2, v.K);
  if (!head) return nullptr;
  SetDirZAlong(s);
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  const cad::CadPoint& origin = Use(s.OriginPoint);
  modeller.CreateCylinder(v.D1 / 2, s.RequiredLength, origin, Use(s.DirX), Use(s.DirZ));
  std::shared_ptr<cad::Solid> shank = modeller.LastSolid();

  const cad::CadVector& dirZ = Use(s.DirZ);
  OffsetPoint(origin.X(), origin.Y(), origin.Z(), dirZ.X(), dirZ.Y(), dirZ.Z(), v.K,
              v.InsertPoint[0], v.InsertPoint[1], v.InsertPoint[2]);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(10);
  insert.SetInsertFlagC(100);
  insert.SetOrigin(v.InsertPoint[0], v.InsertPoint[1], v.InsertPoint[2]);
  insert.SetDirection(dirZ.X(), dirZ.Y(), dirZ.Z());
  insert.SetValue(slot::kHeadLength, v.K * 1000);
  insert.SetValue(slot::kShankLength, (s.RequiredLength - v.K) * 1000);

  // The shank's status is read only now, after the insert record.
  if (!GeometryStepOk(s)) return nullptr;
  std::shared_ptr<cad::Solid> pin = UniteSolids(s, 2, {shank, head});
  if (!pin) return nullptr;
  StyleFromCommand(s, *pin);
  cad.Redraw();
  cad.EndGeometry();
  lengths.Restore();

  const int tag = TagByName(*pin);
  WriteBomRecord(
      s, tag,
      {Msg(s, msg::kZ41Description), "D" + NumberText(v.D1) + " x" + NumberText(s.RequiredLength),
       Msg(s, msg::kZ41Material), Msg(s, msg::kUntreated),
       "Z41/" + NumberText(v.D1) + " x" + NumberText(s.CatalogueLength)});
  insert.AttachTo(tag);
  return pin;
}

// The envelope, every piece from the insertion point: head pocket, wider bore, bore.
bool BuildEnvelope(CommandState& s, Z41Values& v) {
  cad::CadSystem& cad = Use(s.CadSystem);
  double& targetThickness = s.TargetThicknessMm;
  ModelUnitsScope lengths(s,
                          {&v.PocketDepth, &v.GuidedLength, &v.RD1, &v.WideBore, &v.PocketDiameter,
                           &s.RequiredLength, &s.ExtraDepthMm, &targetThickness});

  SetDirZAlong(s);
  ComputeDirX(s);
  cad.BeginGeometry();
  SetDirZAlong(s);
  auto pocket = CylinderAtOrigin(s, v.PocketDiameter / 2, v.PocketDepth);
  if (!pocket) return false;
  SetDirZAlong(s);
  auto wide =
      CylinderAtOrigin(s, v.WideBore / 2, s.ExtraDepthMm + targetThickness - v.GuidedLength);
  if (!wide) return false;
  SetDirZAlong(s);
  auto bore = CylinderAtOrigin(s, v.RD1 / 2, s.RequiredLength);
  if (!bore) return false;
  auto envelope = UniteSolids(s, 2, {bore, wide, pocket});
  if (!envelope) return false;

  cad.Redraw();
  s.ComponentSolid = envelope;
  cad.EndGeometry();
  lengths.Restore();
  return true;
}

}  // namespace

void PlaceZ41(CommandState& s, DriverArgs& a) {
  SetFamilyTables(s, {"Z41", "Z41_Link", kRuleDbPath, "CP1"});
  PlaceInStack(s, a, LookupZ41, BuildZ41);
}

bool LookupZ41(CommandState& s, double size) {
  RuleTables rule;
  if (!OpenSizeRows(s, rule, "D1", size)) return false;
  Z41Values& v = s.Component.Z41;

  dao::Recordset& part = *s.PartRecordset;
  v.D1 = FieldValue(part, "D1");
  v.D2 = FieldValue(part, "D2");
  v.K = FieldValue(part, "K");

  dao::Recordset& rules = *rule.RuleRecordset;
  v.RD1 = FieldValue(rules, "RD1");
  v.WideBore = v.RD1 + FieldValue(rules, "RD2");
  v.PocketDiameter = v.D2 + FieldValue(rules, "RD3");
  v.PocketDepth = v.K + FieldValue(rules, "RP1");
  v.GuidedLength = FieldValue(rules, "RF1") * v.RD1;

  s.ExtraDepthMm = InMillimetres(s, s.ExtraDepthModel);
  s.TargetThicknessMm = InMillimetres(s, s.CrossedThicknessModel[s.PlateIndex - 1]);
  const double targetThickness = s.TargetThicknessMm;
  s.RequiredLength = s.ExtraDepthMm + targetThickness + s.BaseDims[dim::kInjectionGap] +
                     s.BaseDims[dim::kEjectionGap];

  Candidates lengths = CollectCandidates(s, size, 1);
  SortCandidates(lengths);
  if (lengths.Count() == 0) {
    // Without a listed length there is nothing to order; an earlier pin's length would be wrong.
    BeepAndLeaveOut(s, msg::kNoLengthListed, s.PartLinkTable + ", " + KeyCriterion("D1", size));
    return false;
  }
  const std::optional<int> j = SmallestNotBelow(lengths, s.RequiredLength);
  if (!j) {
    // A pin longer than any listed one could be drawn but not ordered: it is left out, and the
    // message names the length it would need.
    BeepAndLeaveOut(
        s, msg::kNoPinLongEnough,
        s.PartLinkTable + ", " + KeyCriterion("D1", size) + ", " + PlainNumber(s.RequiredLength));
    return false;
  }
  s.CatalogueLength = lengths.Values[*j];
  return true;
}

bool BuildZ41(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName) {
  (void)NominalSize;
  (void)Colour;
  (void)LayerName;
  Z41Values& v = s.Component.Z41;
  if (!BuildPin(s, v)) return false;
  return BuildEnvelope(s, v);
}

}  // namespace fendrel
