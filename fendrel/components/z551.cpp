// The Z551 support column: driver, catalogue lookup and builder.
#include "fendrel/components/z551.h"

#include "cad/check.h"
#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/pin_geometry.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/components/plate_face_axis.h"
#include "fendrel/core/bom_record.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"
#include "fendrel/core/number_text.h"

namespace fendrel {
namespace {

// The column and the spigot, united; returns the component or null.
std::shared_ptr<cad::Solid> BuildColumn(CommandState& s) {
  Z551Values& v = s.Component.Z551;
  // Z551Height sits in the command state outside the Z551 values, yet it is converted in place
  // with them. BuildZ551 prints it in millimetres after this function has returned.
  ModelUnitsScope units(s, {&v.D, &v.D1, &v.H1, &s.Z551Height});
  cad::CadSystem& cad = Use(s.CadSystem);
  BeginAtDepth(s, 0);

  SetDirZAgainst(s);
  auto column = CylinderAtOrigin(s, v.D / 2, s.Z551Height);
  if (!column) return nullptr;
  // The direction flips here, so column and spigot run opposite ways from one origin and meet in
  // its plane. H = 80 and H1 = 10 give a part 90 long.
  SetDirZAlong(s);
  auto spigot = CylinderAtOrigin(s, v.D1 / 2, v.H1);
  if (!spigot) return nullptr;

  std::shared_ptr<cad::Solid> united = UniteSolids(s, 2, {spigot, column});
  if (!united) return nullptr;
  StyleFromCommand(s, *united);
  cad.EndGeometry();
  return united;
}

// The spigot hole through the whole plate; becomes ComponentSolid.
bool BuildEnvelope(CommandState& s) {
  Z551Values& v = s.Component.Z551;
  ModelUnitsScope units(s, {&v.D1, &s.ExtraDepthMm});
  cad::CadSystem& cad = Use(s.CadSystem);
  BeginAtDepth(s, 0);
  SetDirZAlong(s);
  // The hole has the spigot's own diameter, as this family reads no rule table for a clearance.
  // Its depth is the plate's thickness, whatever H1 is.
  auto hole = CylinderAtOrigin(s, v.D1 / 2, s.ExtraDepthMm);
  if (!hole) return false;
  s.ComponentSolid = hole;
  cad.Redraw();
  cad.EndGeometry();
  return true;
}

}  // namespace

void PlaceZ551(CommandState& s, DriverArgs& args) {
  KX_CHECK(args.TargetPlate, "the build sequence names the plate record the part sits in");
  // Only the part table is named; the link and rule table names are left as they were, since the
  // lookup opens neither.
  s.PartTable = "Z551";
  RunDriverSteps(
      s, {
             .Locate =
                 [&] {
                   SetPlateAxis(s, *args.TargetPlate, args.Dir, args.X, args.Y, args.Z);
                   return true;
                 },
             .Lookup = [&] { return LookupZ551(s, double(args.NominalSize)); },
             .Build = [&] { return BuildZ551(s, args.NominalSize, args.Colour, args.LayerName); },
             .Cut =
                 [&] {
                   // Mould type 1 cuts the ejection clamp record; every other value cuts the open
                   // mould's record.
                   PlateRecord& bottom =
                       s.PlateRecords[s.MouldType == 1 ? plate::kEjectionClamp
                                                       : plate::kOpenEjectionClamp];
                   CutEnvelopeFromPlate(s, Use(bottom.Solid));
                 },
         });
  // The origin point is shared state that the geometry steps start from, so it can go back to zero
  // only after the run has finished. This happens whether or not the column was built.
  cad::CadPoint& origin = Use(s.OriginPoint);
  origin.SetX(0);
  origin.SetY(0);
  origin.SetZ(0);
}

bool LookupZ551(CommandState& s, double size) {
  if (!OpenPartTable(s)) return false;
  dao::Recordset& part = *s.PartRecordset;
  // The size is matched against the spigot diameter D1, not the column diameter D. Size 20 may
  // find a row with D = 40, and the bill of materials then reads D40.
  if (!FindKeyedRow(s, part, "D1", size, msg::kNoCatalogueRow)) return false;
  Z551Values& v = s.Component.Z551;
  v.D = FieldValue(part, "D");
  v.D1 = FieldValue(part, "D1");
  s.Z551Height = FieldValue(part, "H");
  v.H1 = FieldValue(part, "H1");
  return true;
}

bool BuildZ551(CommandState& s, double NominalSize, short Colour, const std::string& LayerName) {
  (void)NominalSize;
  (void)Colour;
  (void)LayerName;
  std::shared_ptr<cad::Solid> component = BuildColumn(s);
  if (!component) return false;

  const Z551Values& v = s.Component.Z551;
  WriteBomRecord(s, component->Tag(),
                 {.Description = Msg(s, msg::kZ551Description),
                  .Dimension = "D" + NumberText(v.D) + " x" + NumberText(s.Z551Height),
                  .Material = Msg(s, msg::kZ551Material),
                  .Treatment = Msg(s, msg::kCaseHardened),
                  .Code = "Z551/" + NumberText(v.D) + " x" + NumberText(s.Z551Height)});
  // The bill-of-materials record is the only one this family writes; no insert record is filled or
  // attached.
  return BuildEnvelope(s);
}

}  // namespace fendrel
