// The Z11 guide bush: driver, catalogue lookup and builder.
#include "fendrel/components/z11.h"

#include "cad/check.h"
#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/components/plate_face_axis.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/layer_placement.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

// The slots of the insert record of a guide bush: diameter and length of the collar, the body and
// the bore.
namespace slot {
// The position of each name is the index SetValue receives, from 0 for the collar diameter to 5
// for the bore length. A slot added anywhere but at the end renumbers those after it.
enum : int {
  kCollarDiameter = 0,
  kCollarLength,
  kBodyDiameter,
  kBodyLength,
  kBoreDiameter,
  kBoreLength,
};
}  // namespace slot

// Only the cut uses this index; the axis comes from args.TargetPlate. The envelope meets its plate
// only when the caller passes the same plate there.
constexpr int kZ11Plate = plate::kEjectionMould;

// Insert record values are lengths in model units times 1000.
void InsertValue(CommandState& s, int index, double modelLength) {
  // The argument must already be in model units, so calls belong inside a ModelUnitsScope. With
  // the metre as model unit, 0.02 is stored as 20.
  Use(s.InsertRecord).SetValue(index, modelLength * 1000);
}

// Collar and body united, the bore subtracted; returns the bush or null. The insert record is
// filled on the way.
std::shared_ptr<cad::Solid> BuildBush(CommandState& s, short Colour, const std::string& LayerName) {
  Z11Values& v = s.Component.Z11;
  double& L = s.CatalogueLength;
  // The scope converts the shared fields in place, and L is a reference to s.CatalogueLength.
  // BuildZ11 prints D1 and the length in millimetres afterwards, so it relies on the scope having
  // ended by then.
  ModelUnitsScope units(s, {&v.D1, &v.D3, &v.D4, &v.K, &L});
  cad::CadSystem& cad = Use(s.CadSystem);
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  BeginAtDepth(s, 0);

  // Collar, body and bore all start at the same origin and run the same way, so the collar lies
  // around the first K of the body. With L = 50 and K = 6 the bush is 50 long, not 56.
  SetDirZAgainst(s);
  cad::AttributeRecord& insert = Use(s.InsertRecord);
  insert.SetInsertFlagA(1);
  insert.SetInsertFlagB(1);
  insert.SetInsertFlagC(2);
  SetInsertFrame(s, insert);
  InsertValue(s, slot::kCollarDiameter, v.D4);
  InsertValue(s, slot::kCollarLength, v.K);
  auto collar = CylinderAtOrigin(s, v.D4 / 2, v.K);
  if (!collar) return nullptr;

  SetDirZAgainst(s);
  InsertValue(s, slot::kBodyDiameter, v.D3);
  InsertValue(s, slot::kBodyLength, L);
  auto body = CylinderAtOrigin(s, v.D3 / 2, L);
  if (!body) return nullptr;

  auto blank = UniteSolids(s, 2, {body, collar});
  if (!blank) return nullptr;
  // Colour and layer go on the blank before the bore is cut; nothing below sets them again on the
  // returned solid.
  PlaceOnLayer(s, Colour, blank.get(), LayerName);

  SetDirZAgainst(s);
  InsertValue(s, slot::kBoreDiameter, v.D1);
  InsertValue(s, slot::kBoreLength, L);
  auto bore = CylinderAtOrigin(s, v.D1 / 2, L);
  if (!bore) return nullptr;
  cad::CadList& tools = Use(s.ToolList);
  tools.Init(1, cad::kListSolids);
  tools.Add(cad::ObjectPtr(bore));
  // This call goes to the modeller directly rather than through a helper that returns null, so its
  // status has to be read by hand on the next line.
  modeller.Subtract(*blank, tools);
  if (!GeometryStepOk(s)) return nullptr;

  std::shared_ptr<cad::CadList> made = modeller.Solids();
  // The list counts from 1. When the modeller lists no solid after the subtraction, the blank
  // stands in as the result.
  std::shared_ptr<cad::Solid> bush = made->Count() >= 1 ? made->ItemAs<cad::Solid>(1) : blank;
  cad.EndGeometry();
  return bush;
}

// Collar pocket and body hole through the whole plate, united; becomes ComponentSolid.
bool BuildEnvelope(CommandState& s, short Colour, const std::string& LayerName) {
  Z11Values& v = s.Component.Z11;
  ModelUnitsScope units(s, {&v.BodyHole, &v.CollarPocket, &v.PocketDepth, &s.ExtraDepthMm});
  cad::CadSystem& cad = Use(s.CadSystem);
  BeginAtDepth(s, 0);

  SetDirZAgainst(s);
  auto pocket = CylinderAtOrigin(s, v.CollarPocket / 2, v.PocketDepth);
  if (!pocket) return false;
  SetDirZAgainst(s);
  // The hole takes the plate's thickness, not the body length: a body of 50 in a plate of 56 still
  // gets a hole 56 deep.
  auto hole = CylinderAtOrigin(s, v.BodyHole / 2, s.ExtraDepthMm);
  if (!hole) return false;
  auto envelope = UniteSolids(s, 1, {pocket, hole});
  if (!envelope) return false;

  // Assigned only once both cylinders and their union exist, so an earlier failure leaves the
  // previous ComponentSolid in place.
  s.ComponentSolid = envelope;
  PlaceOnLayer(s, Colour, envelope.get(), LayerName);
  cad.Redraw();
  cad.EndGeometry();
  return true;
}

}  // namespace

void PlaceZ11(CommandState& s, DriverArgs& args) {
  KX_CHECK(args.TargetPlate, "the build sequence names the plate record the part sits in");
  SetFamilyTables(s, {.PartTable = "Z11",
                      .PartLinkTable = "Z11_Link",
                      .RuleDbPath = kRuleDbPath,
                      .RuleTable = "LPB1"});
  // Lookup compares the listed lengths with s.ExtraDepthMm but does not set it, so the axis has to
  // be located first. Build in turn needs the sizes from Lookup, and Cut needs the envelope from
  // Build.
  RunDriverSteps(
      s, {
             .Locate =
                 [&] {
                   SetPlateAxis(s, *args.TargetPlate, args.Dir, args.X, args.Y, args.Z);
                   return true;
                 },
             .Lookup = [&] { return LookupZ11(s, double(args.NominalSize)); },
             .Build = [&] { return BuildZ11(s, args.NominalSize, args.Colour, args.LayerName); },
             .Cut = [&] { CutEnvelopeFromPlate(s, Use(s.PlateRecords[kZ11Plate].Solid)); },
         });
}

bool LookupZ11(CommandState& s, double size) {
  RuleTables rule;
  if (!OpenSizeRows(s, rule, "D1", size)) return false;

  dao::Recordset& part = *s.PartRecordset;
  Z11Values& v = s.Component.Z11;
  v.D1 = FieldValue(part, "D1");
  v.D3 = FieldValue(part, "D3");
  v.D4 = FieldValue(part, "D4");
  v.K = FieldValue(part, "K");

  dao::Recordset& rules = *rule.RuleRecordset;
  // RD2 and RD3 are added to diameters, so half of each falls on either side: D3 = 30 with RD2 = 1
  // gives a hole of 31, or 0.5 all round. RP1 is added once, to the depth.
  v.BodyHole = v.D3 + FieldValue(rules, "RD2");
  v.CollarPocket = v.D4 + FieldValue(rules, "RD3");
  v.PocketDepth = v.K + FieldValue(rules, "RP1");

  // The longest listed body that fits the plate; the plate's thickness where none does.
  Candidates lengths = CollectCandidates(s, size, 1);
  SortCandidates(lengths);
  const std::optional<int> fit = LargestNotAbove(lengths, s.ExtraDepthMm);
  // With 20, 30 and 50 listed, a plate of 36 takes 30. A plate of 15 takes 15, a length that is
  // not in the catalogue but still goes into the bill of materials.
  s.CatalogueLength = fit ? lengths.Values[static_cast<std::size_t>(*fit)] : s.ExtraDepthMm;
  return true;
}

bool BuildZ11(CommandState& s, double NominalSize, short Colour, const std::string& LayerName) {
  (void)NominalSize;
  std::shared_ptr<cad::Solid> bush = BuildBush(s, Colour, LayerName);
  if (!bush) return false;

  const Z11Values& v = s.Component.Z11;
  const double L = s.CatalogueLength;
  // The dimension text puts the bore first and the code puts the length first: D1 = 20 and L = 30
  // give "D20 x30" and "Z11/30/20".
  WriteBomRecord(s, bush->Tag(),
                 {.Description = Msg(s, msg::kZ11Description),
                  .Dimension = "D" + NumberText(v.D1) + " x" + NumberText(L),
                  .Material = Msg(s, msg::kZ11Material),
                  .Treatment = Msg(s, msg::kCaseHardened),
                  .Code = "Z11/" + NumberText(L) + "/" + NumberText(v.D1)});
  // BuildBush only fills the insert record; it is attached here, to the tag of the bored solid, so
  // a bush that failed halfway never receives it.
  Use(s.InsertRecord).AttachTo(bush->Tag());
  return BuildEnvelope(s, Colour, LayerName);
}

}  // namespace fendrel
