// The placement core that every component family shares: the driver form (naming the family's
// tables and running its steps), opening the catalogue, locating a component's axis in the plate
// stack, the frame routines that builders take their origins and directions from, moving a point
// along a direction, and cutting a component's envelope out of the plates.
//
// Units: the insertion point and every catalogue value stay in millimetres in the caller's
// variables; a routine that hands them to the host converts them in place just before and back
// right after. What LocateInStack measures is in model units and says so in its names
// (CrossedThicknessModel, ExtraDepthModel); a lookup takes millimetre copies (ExtraDepthMm,
// TargetThicknessMm).
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "fendrel/catalogue/catalogue.h"  // OpenCatalogue, which every driver runs first
#include "fendrel/core/command_state.h"

namespace fendrel {

// ---- Driver form --------------------------------------------------------------------------------

inline constexpr std::string_view kRuleDbPath = "\\DB\\rule.mdb";

// The catalogue table, link table, rule database path and rule table of one family; empty names
// for the tables a family does not use.
struct FamilyTables {
  std::string_view PartTable;
  std::string_view PartLinkTable;
  std::string_view RuleDbPath;
  std::string_view RuleTable;
};

// Step 1 of every driver: PartTable, PartLinkTable, RuleDbPath, RuleTable = the family's names.
void SetFamilyTables(CommandState& s, const FamilyTables& tables);

// The steps of a driver after its tables are named: OpenCatalogue, locate, lookup, build, cut.
// A locate or lookup that fails (after its own message) abandons this one component: nothing is
// built and nothing is cut. A builder that fails may have built part of the component but did not
// finish its envelope, so nothing is cut either. Returns whether the component was placed and cut.
struct DriverSteps {
  std::function<bool()> Locate;
  std::function<bool()> Lookup;
  std::function<bool()> Build;
  std::function<void()> Cut;
};
bool RunDriverSteps(CommandState& s, const DriverSteps& steps);

// ---- The component axis -------------------------------------------------------------------------

struct AxisPoint {
  double x = 0, y = 0, Z = 0;
};
struct AxisVector {
  double cx = 0, cy = 0, cz = 0;
};

// ComponentAxis becomes a plane entity (kind 3) through `point` (model units) with normal `vector`,
// written by name into its definition's "Point" and "Vector" members.
void SetComponentAxis(CommandState& s, const AxisPoint& point, const AxisVector& vector);
// The same through the insertion point (X, Y, Z) in millimetres (converted in place and back, so
// they end as they started) along the model Z axis with the sign of Dir: the axis every driver
// starts from.
void SetAxisAlongZ(CommandState& s, short Dir, double& X, double& Y, double& Z);
AxisPoint ReadAxisPoint(CommandState& s);
AxisVector ReadAxisVector(CommandState& s);

// Where the component's axis crosses the plate stack. The axis starts at (X, Y, Z) (millimetres,
// converted in place and back) and runs along Z with the sign of Dir; when it does not meet the
// target plate it is reversed once. Fills ComponentAxis (the axis as finally used), PositionList
// (the crossings, the two of each plate adjacent), PositionCount (even), PlateIndex (position of
// the last crossing of the target plate), CrossedThicknessModel[1 .. PositionCount-1] (distances
// between consecutive crossed faces) and ExtraDepthModel (first crossed face to the target plate's
// first face), both in model units.
// Returns false when the modeller could not load the solids or the crossing operation failed (no
// message), and when the target plate is crossed in neither direction or the crossings do not pair
// up by plate (beep and message 959 naming the target plate); the component is then to be
// abandoned. RefSolid plays no part.
bool LocateInStack(CommandState& s, cad::Solid& RefSolid, cad::Solid& TargetSolid, short Dir,
                   double& X, double& Y, double& Z);

// DirX = a unit vector perpendicular to the axis of ComponentAxis: axis x (1,0,0), or axis x
// (0,1,0) where the first is (nearly) zero. (0,0,1) -> (0,1,0); (1,0,0) -> (0,0,1).
void ComputeDirX(CommandState& s);

// Frame becomes a point entity on the axis of ComponentAxis, Depth (model units) from the insertion
// point along the axis. The frame is replaced by the operation's result entity.
void PointAtDepth(CommandState& s, double Depth, std::shared_ptr<cad::WorkPlane>& Frame);

// OriginPoint = the point Depth (model units) along the axis: PointAtDepth into a new frame, then
// the frame's x, y, Z copied into OriginPoint.
void OriginAtDepth(CommandState& s, double Depth);

// DirZ = the axis of ComponentAxis (along) or its negation (against).
void SetDirZAlong(CommandState& s);
void SetDirZAgainst(CommandState& s);

// (OutX, OutY, OutZ) = (X, Y, Z) moved by Distance along (DX, DY, DZ), all model units. When the
// host's operation fails the outputs are left untouched.
void OffsetPoint(double X, double Y, double Z, double DX, double DY, double DZ, double Distance,
                 double& OutX, double& OutY, double& OutZ);

// ---- Envelope cuts ------------------------------------------------------------------------------

// Subtracts a fresh copy of ComponentSolid from the body of every odd crossing of PositionList (the
// first crossing of each plate); a failed subtraction clears the status and ends the cut there.
// Without a final plate the envelope is then deleted; with one, the envelope itself is subtracted
// from the final plate.
void CutEnvelopeThroughStack(CommandState& s, cad::Solid* FinalPlate = nullptr);

// Subtracts ComponentSolid (consumed) from Plate.
void CutEnvelopeFromPlate(CommandState& s, cad::Solid& Plate);

// ---- Units --------------------------------------------------------------------------------------

// Values converted in place by one of the host's unit conversions and back by its inverse: at
// Restore(), or when the scope ends on a path that did not restore (a builder or lookup that ends
// early). Each value is converted exactly once each way, also when it is named twice.
class UnitsScope {
 public:
  using Conversion = void (cad::CadSystem::*)(double&) const;
  UnitsScope(CommandState& s, std::initializer_list<double*> values, Conversion there,
             Conversion back);
  ~UnitsScope();
  UnitsScope(const UnitsScope&) = delete;
  UnitsScope& operator=(const UnitsScope&) = delete;
  void Restore();

 private:
  CommandState& s_;
  std::vector<double*> values_;
  Conversion back_;
  bool converted_ = true;
};

// Millimetre lengths in model units while the scope lasts.
class ModelUnitsScope : public UnitsScope {
 public:
  ModelUnitsScope(CommandState& s, std::initializer_list<double*> lengths)
      : UnitsScope(s, lengths, &cad::CadSystem::ToModelUnits, &cad::CadSystem::FromModelUnits) {}
};

// Angles in degrees in the host's angle unit while the scope lasts.
class AngleUnitsScope : public UnitsScope {
 public:
  AngleUnitsScope(CommandState& s, std::initializer_list<double*> angles)
      : UnitsScope(s, angles, &cad::CadSystem::AngleToModelUnits,
                   &cad::CadSystem::AngleFromModelUnits) {}
};

// ---- Builder steps -----------------------------------------------------------------------------

// The opening of a builder phase: OriginPoint = the point Depth (model units) along the axis, the
// insertion point for 0 (OriginAtDepth), ComputeDirX, then CadSystem.BeginGeometry.
void BeginAtDepth(CommandState& s, double Depth);

// SolidModeller.CreateCylinder (radius, height, OriginPoint, DirX, DirZ), model units. Returns the
// new solid, or null when the status says it failed (GeometryStepOk has then closed the bracket).
std::shared_ptr<cad::Solid> CylinderAtOrigin(CommandState& s, double radius, double height);

// ToolList = CadList.Init (sizeHint, 7) holding `solids` in order, then SolidModeller.Unite.
// Returns LastSolid, or null on failure (bracket closed as above).
std::shared_ptr<cad::Solid> UniteSolids(CommandState& s, int sizeHint,
                                        const std::vector<std::shared_ptr<cad::Solid>>& solids);

// ---- Host status --------------------------------------------------------------------------------

// A builder's test after a primitive or boolean inside its geometry bracket: true when the status
// is 0; otherwise clears the status, closes the bracket with EndGeometry and returns false (the
// builder then ends; its ModelUnitsScope converts its values back).
bool GeometryStepOk(CommandState& s);

}  // namespace fendrel
