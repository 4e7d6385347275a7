// The Z31 family: driver, lookup with its questions, and builder.
#include "fendrel/components/z31.h"

#include <cmath>

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/pin_lookup.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/layer_placement.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"
#include "platform/forms/model/backend.h"

namespace fendrel {
namespace {

// The slots of the insert record of a screw: the screw itself (catalogue millimetres), then its
// envelope.
namespace slot {
enum : int {
  kHeadHeight = 0,
  kLength,
  kHeadDiameter,
  kNominalSize,
  kThreadLength,
  kCounterboreDepth,
  kTapDrillDiameter,
  kHeadDepth,
  kDrillReach,
};
}  // namespace slot

// One of the two questions (text 955, Yes and No, No the default). True when the user goes on.
bool AskToGoOn(CommandState& s, int title) {
  forms::Beep();
  return forms::MessageBox(Msg(s, msg::kScrewQuestion), forms::MessageButtons::YesNo, Msg(s, title),
                           true) != forms::kResultNo;
}

// The screw: head and shank from the bearing face, its bill-of-materials record and the first
// half of its insert record. Null when the modeller failed.
std::shared_ptr<cad::Solid> BuildScrew(CommandState& s, Z31Values& v, double& NominalSize,
                                       short Colour, const std::string& LayerName) {
  cad::CadSystem& cad = Use(s.CadSystem);
  ModelUnitsScope lengths(s, {&v.HeadDepth, &v.dk, &v.K, &NominalSize, &s.CatalogueLength});

  BeginAtDepth(s, v.HeadDepth);
  SetDirZAgainst(s);
  auto head = CylinderAtOrigin(s, v.dk / 2, v.K);
  if (!head) return nullptr;
  SetDirZAlong(s);
  auto shank = CylinderAtOrigin(s, NominalSize / 2, s.CatalogueLength);
  if (!shank) return nullptr;
  std::shared_ptr<cad::Solid> screw = UniteSolids(s, 2, {shank, head});
  if (!screw) return nullptr;
  PlaceOnLayer(s, Colour, screw.get(), LayerName);
  cad.Redraw();
  cad.EndGeometry();
  lengths.Restore();

  WriteBomRecord(s, TagByName(*screw),
                 {Msg(s, msg::kZ31Description),
                  "M" + NumberText(NominalSize) + " x" + NumberText(s.CatalogueLength),
                  Msg(s, msg::kZ31Material), Msg(s, msg::kBlackOxide),
                  "Z31/" + NumberText(NominalSize) + " x" + NumberText(s.CatalogueLength)});
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(10);
  insert.SetInsertFlagC(0);
  SetInsertFrame(s, insert);
  insert.SetValue(slot::kHeadHeight, v.K);
  insert.SetValue(slot::kLength, s.CatalogueLength);
  insert.SetValue(slot::kHeadDiameter, v.dk);
  insert.SetValue(slot::kNominalSize, NominalSize);
  insert.SetValue(slot::kThreadLength, v.B);
  return screw;
}

// The envelope from the bearing face: counterbore, clearance hole, tap drilling; the rest of the
// insert record, attached to the screw.
bool BuildEnvelope(CommandState& s, Z31Values& v, double& NominalSize, short Colour,
                   const std::string& LayerName, int screwTag) {
  cad::CadSystem& cad = Use(s.CadSystem);
  // How far the tip plus half a diameter reaches into the target plate.
  double tipExcess = NominalSize / 2 + s.CatalogueLength + v.HeadDepth - s.ExtraDepthMm;
  double angle = 90 - v.RA1;
  ModelUnitsScope lengths(
      s, {&v.HeadDepth, &NominalSize, &v.RD4, &s.CatalogueLength, &v.CounterboreDiameter,
          &v.ClearanceDiameter, &s.ExtraDepthMm, &tipExcess});
  AngleUnitsScope angles(s, {&angle, &v.RA1});

  ComputeDirX(s);
  cad.BeginGeometry();
  SetDirZAgainst(s);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetValue(slot::kCounterboreDepth, v.HeadDepth * 1000);
  auto counterbore = CylinderAtOrigin(s, v.CounterboreDiameter / 2, v.HeadDepth);
  if (!counterbore) return false;
  SetDirZAlong(s);
  auto clearance = CylinderAtOrigin(s, v.ClearanceDiameter / 2, s.ExtraDepthMm - v.HeadDepth);
  if (!clearance) return false;

  const double t = std::tan(angle);
  const double targetThickness = s.CrossedThicknessModel[s.PlateIndex - 1];
  std::optional<DrilledHole> drilling;
  if (t * v.RD4 / 2 + tipExcess < targetThickness) {
    drilling = MakeBlindHole(s, v.RD4 / 2, s.ExtraDepthMm - v.HeadDepth + tipExcess,
                             s.ExtraDepthMm + tipExcess + t * v.RD4 / 2, t * v.RD4 / 2, v.RA1);
  } else {
    SetDirZAlong(s);
    if (auto through =
            CylinderAtOrigin(s, v.RD4 / 2, s.ExtraDepthMm - v.HeadDepth + targetThickness))
      drilling = DrilledHole{through, nullptr};
  }
  if (!drilling) return false;
  insert.SetValue(slot::kTapDrillDiameter, v.RD4 * 1000);
  insert.SetValue(slot::kHeadDepth, v.HeadDepth * 1000);
  insert.SetValue(slot::kDrillReach, (NominalSize / 2 + s.CatalogueLength) * 1000);
  insert.AttachTo(screwTag);
  auto envelope = UniteEnvelope(s, 4, {counterbore, clearance}, *drilling);
  if (!envelope) return false;

  PlaceOnLayer(s, Colour, envelope.get(), LayerName);
  cad.Redraw();
  s.ComponentSolid = envelope;
  cad.EndGeometry();
  lengths.Restore();
  angles.Restore();
  return true;
}

}  // namespace

void PlaceZ31(CommandState& s, DriverArgs& a) {
  SetFamilyTables(s, {"Z31", "Z31_Link", kRuleDbPath, "SHCS1"});
  PlaceInStack(s, a, LookupZ31, BuildZ31);
}

std::string Z31LinkCriterion(double size, double length) {
  return KeyCriterion("D", size) + " And " + KeyCriterion("L", length);
}

bool LookupZ31(CommandState& s, double size) {
  RuleTables rule;
  if (!OpenSizeRows(s, rule, "D", size)) return false;
  Z31Values& v = s.Component.Z31;

  dao::Recordset& part = *s.PartRecordset;
  s.K10Z31Size = FieldValue(part, "D");
  v.dk = FieldValue(part, "dk");
  v.K = FieldValue(part, "K");
  const double D = s.K10Z31Size;

  dao::Recordset& rules = *rule.RuleRecordset;
  v.CounterboreDiameter = v.dk + FieldValue(rules, "RD2");
  v.ClearanceDiameter = D + FieldValue(rules, "RD3");
  v.RD4 = FieldValue(rules, "RD4");
  v.HeadDepth = v.K + FieldValue(rules, "RP1");
  v.Engagement = FieldValue(rules, "RF1") * D;
  v.RoomUnderHead = FieldValue(rules, "RF2") * D;
  v.RA1 = FieldValue(rules, "RA1");

  s.ExtraDepthMm = InMillimetres(s, s.ExtraDepthModel);
  // From the bearing face to the engagement depth inside the target plate.
  const double required = s.ExtraDepthMm - v.HeadDepth + v.Engagement;

  Candidates lengths = CollectCandidates(s, size, 2, 1);
  SortCandidates(lengths);
  if (lengths.Count() == 0) {
    BeepAndLeaveOut(s, msg::kNoLengthListed, s.PartLinkTable + ", " + KeyCriterion("D", size));
    return false;
  }
  int sel = 0;
  if (const std::optional<int> j = SmallestNotBelow(lengths, required)) {
    sel = *j;
    s.CatalogueLength = lengths.Values[sel];
  } else {
    sel = lengths.Count() - 1;
    const double longest = lengths.Values[sel];
    forms::Beep();
    // The number follows the text; a text that does not end in a blank gets one.
    std::string text = Msg(s, msg::kLongestScrew);
    if (!text.empty() && text.back() != ' ') text += ' ';
    forms::MessageBox(text + PlainNumber(longest), forms::MessageButtons::Ok,
                      Msg(s, msg::kLongestScrewTitle));
    s.CatalogueLength = longest;
    v.HeadDepth = v.HeadDepth + required - s.CatalogueLength;
  }

  if (s.CatalogueLength + v.HeadDepth - s.ExtraDepthMm > lengths.Companions[sel]) {
    BeepAndShow(s, msg::kScrewTooDeep);
    // The longest screw that stays within what its own row allows in the target plate.
    std::optional<int> allowed;
    for (int j = 0; j < lengths.Count(); ++j)
      if (lengths.Values[j] + v.HeadDepth - s.ExtraDepthMm <= lengths.Companions[j]) allowed = j;
    if (!allowed) {
      BeepAndLeaveOut(s, msg::kNoScrewWithinDepth,
                      s.PartLinkTable + ", " + KeyCriterion("D", size));
      return false;
    }
    sel = *allowed;
    s.CatalogueLength = lengths.Values[sel];
  }

  {
    // The first crossed plate's and the target plate's thickness, for the checks; the same entry
    // when the target is the first plate crossed.
    const double first = InMillimetres(s, s.CrossedThicknessModel[1]);
    const double target = InMillimetres(s, s.CrossedThicknessModel[s.PlateIndex - 1]);
    if (v.HeadDepth + v.RoomUnderHead > first && !AskToGoOn(s, msg::kFirstPlateTitle)) return false;
    if (target < v.Engagement && !AskToGoOn(s, msg::kTargetPlateTitle)) return false;

    double angle = 90 - v.RA1;
    Use(s.CadSystem).AngleToModelUnits(angle);
    const double t = std::tan(angle);
    // The drill point would leave the target plate and the screw itself would pass its far
    // face: the next shorter screw, where there is one.
    if (size / 2 + s.CatalogueLength + v.HeadDepth - s.ExtraDepthMm + t * v.RD4 / 2 > target &&
        s.ExtraDepthMm + target - v.HeadDepth < s.CatalogueLength && sel > 0)
      s.CatalogueLength = lengths.Values[sel - 1];
  }

  dao::Recordset& link = *s.LinkRecordset;
  const std::string criterion = Z31LinkCriterion(size, s.CatalogueLength);
  link.FindFirst(criterion);
  if (link.NoMatch()) {
    BeepAndLeaveOut(s, msg::kNoScrewLinkRow, s.PartLinkTable + ", " + criterion);
    return false;
  }
  v.B = FieldValue(link, "B");
  return true;
}

bool BuildZ31(CommandState& s, double& NominalSize, short& Colour, std::string& LayerName) {
  Z31Values& v = s.Component.Z31;
  std::shared_ptr<cad::Solid> screw = BuildScrew(s, v, NominalSize, Colour, LayerName);
  if (!screw) return false;
  return BuildEnvelope(s, v, NominalSize, Colour, LayerName, TagByName(*screw));
}

}  // namespace fendrel
