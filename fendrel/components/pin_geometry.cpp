// Cones, lead-ins, drilled holes, styles and angle units of the pin and screw builders.
#include "fendrel/components/pin_geometry.h"

#include <cmath>

#include "fendrel/components/placement_core.h"

namespace fendrel {

// MakeSteppedPinHole feeds its drill angle straight to std::tan, which reads radians, so the 30
// and 60 degree defaults have to pass through this conversion before they are used there.
DrillAngles DrillAnglesInModelUnits(CommandState& s) {
  DrillAngles a;
  cad::CadSystem& cad = Use(s.CadSystem);
  cad.AngleToModelUnits(a.Drill);
  cad.AngleToModelUnits(a.Point);
  return a;
}

std::optional<PocketAndClearance> StartHeadedEnvelope(CommandState& s, double pocketDiameter,
                                                      double pocketDepth,
                                                      double clearanceDiameter) {
  // Opens the geometry bracket. A failed cylinder closes it again, but on success it is still open
  // when the pieces are returned, and the caller has to end it.
  BeginAtDepth(s, 0);
  SetDirZAlong(s);
  PocketAndClearance pieces;
  pieces.Pocket = CylinderAtOrigin(s, pocketDiameter / 2, pocketDepth);
  if (!pieces.Pocket) return std::nullopt;
  SetDirZAlong(s);
  pieces.Clearance = CylinderAtOrigin(s, clearanceDiameter / 2, s.ExtraDepthMm);
  if (!pieces.Clearance) return std::nullopt;
  return pieces;
}

std::shared_ptr<cad::Solid> ConeAtOrigin(CommandState& s, double startRadius, double height,
                                         double angle) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  modeller.CreateCone(startRadius, height, angle, Use(s.OriginPoint), Use(s.DirX), Use(s.DirZ));
  if (!GeometryStepOk(s)) return nullptr;
  return modeller.LastSolid();
}

void StyleFromCommand(CommandState& s, cad::Solid& part) {
  part.Fetch();
  part.Style()->SetColour(s.ColourNumber);
  part.Style()->SetLayer(s.LayerIndex);
  part.Commit();
}

std::shared_ptr<cad::Solid> MakeLeadIn(CommandState& s, double diameter, double length,
                                       double angle, double tipDepth) {
  OriginAtDepth(s, tipDepth);
  SetDirZAgainst(s);
  const double t = std::tan(angle);
  // With diameter 10, length 1 and a 45 degree angle the cone starts at radius (10 - 2) / 2 = 4
  // and reaches 5. The start radius stays positive only while 2 t length is below the diameter.
  return ConeAtOrigin(s, (diameter - 2 * t * length) / 2, length, angle);
}

std::optional<DrilledHole> MakeBlindHole(CommandState& s, double radius, double cylinderLength,
                                         double apexDepth, double pointHeight, double pointAngle) {
  SetDirZAlong(s);
  DrilledHole hole;
  hole.Drilling = CylinderAtOrigin(s, radius, cylinderLength);
  if (!hole.Drilling) return std::nullopt;
  // The drilling must exist before this move, because both primitives start at OriginPoint. On
  // return OriginPoint is still at the apex and DirZ still points back, so a later step along the
  // axis has to set both again.
  OriginAtDepth(s, apexDepth);
  SetDirZAgainst(s);
  hole.Point = ConeAtOrigin(s, 0, pointHeight, pointAngle);
  if (!hole.Point) return std::nullopt;
  return hole;
}

std::optional<DrilledHole> MakeSteppedPinHole(CommandState& s, double D1, double holeDiameter,
                                              double targetThickness, double drill, double point) {
  const double r = holeDiameter / 2;
  if (s.FirstLength == 0) {
    SetDirZAlong(s);
    DrilledHole hole{CylinderAtOrigin(s, r, s.ExtraDepthMm + targetThickness), nullptr};
    if (!hole.Drilling) return std::nullopt;
    return hole;
  }
  const double t = std::tan(drill);
  // With ExtraDepthMm 20, FirstLength 15, D1 10 and holeDiameter 10 the apex lies at 40. A drill
  // angle of 30 degrees gives a point height of 2.89, so the cylinder ends at 37.11 and the cone
  // fills the rest.
  const double apex = s.ExtraDepthMm + s.FirstLength + D1 / 2;
  return MakeBlindHole(s, r, apex - t * r, apex, t * r, point);
}

std::shared_ptr<cad::Solid> UniteEnvelope(CommandState& s, int sizeHint,
                                          std::vector<std::shared_ptr<cad::Solid>> pieces,
                                          const DrilledHole& hole) {
  // The vector was taken by value, so these additions do not reach the caller's list.
  pieces.push_back(hole.Drilling);
  if (hole.Point) pieces.push_back(hole.Point);
  return UniteSolids(s, sizeHint, pieces);
}

int TagByName(cad::Solid& solid) {
  return static_cast<int>(cad::AsDouble(solid.GetProperty("Tag")));
}

// After MakeBlindHole the shared frame is the reversed one at the apex, so the insert's own frame
// must be set before this call.
void SetInsertFrame(CommandState& s, cad::AttributeRecord& insert) {
  const cad::CadPoint& o = Use(s.OriginPoint);
  const cad::CadVector& d = Use(s.DirZ);
  insert.SetOrigin(o.X(), o.Y(), o.Z());
  insert.SetDirection(d.X(), d.Y(), d.Z());
}

}  // namespace fendrel
