// The placement core: driver form, catalogue opening, the search of a component's axis through the
// plate stack, the frame routines of the builders and the envelope cuts.
#include "fendrel/components/placement_core.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/crossing_order.h"
#include "fendrel/core/message_numbers.h"

namespace fendrel {
namespace {

// What message 959 is about: the plate whose solid is the target, or the solid's tag when it is
// none of the plate records.
std::string TargetName(const CommandState& s, const cad::Solid& target) {
  // Plate records count from 1, and one without a solid is skipped. The match is by tag, so a
  // different object for the same solid still finds its plate.
  for (int p = 1; p <= kPlateCount; ++p) {
    const PlateRecord& plate = s.PlateRecords[p];
    if (plate.Solid && plate.Solid->Tag() == target.Tag()) return "(plate " + plate.Code + ")";
  }
  return "(solid " + std::to_string(target.Tag()) + ")";
}

std::shared_ptr<cad::CadList> NewList(int sizeHint, int kind) {
  auto list = NewHost<cad::CadList>();
  list->Init(sizeHint, kind);
  return list;
}

// Tag of the solid a crossing stands for, both read by name.
int BodyTag(const cad::Variant& crossing) {
  cad::ObjectPtr body = cad::AsObject(cad::AsObject(crossing)->GetProperty("body"));
  return static_cast<int>(cad::AsDouble(body->GetProperty("Tag")));
}

// The distance between two plane entities (operation 57).
double PlaneDistance(const cad::Variant& a, const cad::Variant& b) {
  auto pair = NewList(2, cad::kListEntities);
  pair->Add(a);
  pair->Add(b);
  auto op = NewHost<cad::GeomOperation>();
  op->SetCode(cad::kOpPlaneDistance);
  op->SetInputEntities(*pair);
  op->Execute();
  return op->ResultValue();
}

// The axis of ComponentAxis turned round: each member of its "Vector" negated.
void ReverseAxis(CommandState& s) {
  // The change is made in the shared axis itself, so every later ReadAxisVector, and with it the
  // depths and directions of the builders, follows the turned axis.
  cad::ObjectPtr v = cad::AsObject(Use(s.ComponentAxis).Definition()->GetProperty("Vector"));
  for (const char* member : {"cx", "cy", "cz"})
    v->SetProperty(member, -cad::AsDouble(v->GetProperty(member)));
}

// Operation 49 run on one point entity: the entity moved `distance` along `direction`, as the
// operation's first result entity. Both input lists are made with capacity `sizeHint`.
std::shared_ptr<cad::GeomOperation> MoveAlong(const cad::ObjectPtr& entity,
                                              const AxisVector& direction, double distance,
                                              int sizeHint) {
  auto entities = NewList(sizeHint, cad::kListEntities);
  entities->Add(entity);
  auto values = NewList(sizeHint, cad::kListNumbers);
  // The operation takes its numbers by position: three direction components, then the distance.
  // The operation object is returned unchecked, so each caller decides what a failed move means.
  values->Add(direction.cx);
  values->Add(direction.cy);
  values->Add(direction.cz);
  values->Add(distance);
  auto op = NewHost<cad::GeomOperation>();
  op->SetInputEntities(*entities);
  op->SetInputValues(*values);
  op->SetCode(cad::kOpMoveAlong);
  op->Execute();
  return op;
}

void SetDirZ(CommandState& s, double sign) {
  AxisVector v = ReadAxisVector(s);
  cad::CadVector& dirZ = Use(s.DirZ);
  dirZ.SetX(sign * v.cx);
  dirZ.SetY(sign * v.cy);
  dirZ.SetZ(sign * v.cz);
}

}  // namespace

// ---- Driver form --------------------------------------------------------------------------------

void SetFamilyTables(CommandState& s, const FamilyTables& tables) {
  // All four names are overwritten together, so a family without a link or rule table clears the
  // previous family's name, and OpenFamilyTables then skips that table.
  s.PartTable = tables.PartTable;
  s.PartLinkTable = tables.PartLinkTable;
  s.RuleDbPath = tables.RuleDbPath;
  s.RuleTable = tables.RuleTable;
}

// The steps depend on each other: Locate fills PositionList and the depths, Build leaves the
// envelope in ComponentSolid, and Cut reads both. The first false ends the run before anything is
// cut. True means that the part was built; Cut reports no result here.
bool RunDriverSteps(CommandState& s, const DriverSteps& steps) {
  OpenCatalogue(s);
  if (!steps.Locate()) return false;
  if (!steps.Lookup()) return false;
  if (!steps.Build()) return false;
  steps.Cut();
  return true;
}

// ---- The component axis -------------------------------------------------------------------------

void SetComponentAxis(CommandState& s, const AxisPoint& point, const AxisVector& vector) {
  cad::WorkPlane& axis = Use(s.ComponentAxis);
  axis.SetKind(cad::kWorkPlanePlane);
  cad::ObjectPtr def = axis.Definition();
  cad::ObjectPtr p = cad::AsObject(def->GetProperty("Point"));
  // The host's property names mix cases, "x" and "y" but "Z"; ReadAxisPoint has to use the same
  // spelling.
  p->SetProperty("x", point.x);
  p->SetProperty("y", point.y);
  p->SetProperty("Z", point.Z);
  cad::ObjectPtr v = cad::AsObject(def->GetProperty("Vector"));
  v->SetProperty("cx", vector.cx);
  v->SetProperty("cy", vector.cy);
  v->SetProperty("cz", vector.cz);
}

void SetAxisAlongZ(CommandState& s, short Dir, double& X, double& Y, double& Z) {
  // X, Y and Z are the caller's own variables. They hold model units only while this scope lives
  // and are converted back when the function returns.
  ModelUnitsScope point(s, {&X, &Y, &Z});
  SetComponentAxis(s, {X, Y, Z}, {0, 0, static_cast<double>(Dir)});
}

AxisPoint ReadAxisPoint(CommandState& s) {
  cad::ObjectPtr p = cad::AsObject(Use(s.ComponentAxis).Definition()->GetProperty("Point"));
  return {cad::AsDouble(p->GetProperty("x")), cad::AsDouble(p->GetProperty("y")),
          cad::AsDouble(p->GetProperty("Z"))};
}

AxisVector ReadAxisVector(CommandState& s) {
  cad::ObjectPtr v = cad::AsObject(Use(s.ComponentAxis).Definition()->GetProperty("Vector"));
  return {cad::AsDouble(v->GetProperty("cx")), cad::AsDouble(v->GetProperty("cy")),
          cad::AsDouble(v->GetProperty("cz"))};
}

// Shoots the axis through all loaded solids, pairs the crossings by plate and looks for the target
// among them. If the target is not met, the axis is turned round and the search runs once more. On
// success PositionList, PositionCount, PlateIndex and the model-unit depths describe the stack for
// the lookup, builder and cut, and ComponentAxis keeps the direction that worked.
bool LocateInStack(CommandState& s, cad::Solid& RefSolid, cad::Solid& TargetSolid, short Dir,
                   double& X, double& Y, double& Z) {
  (void)RefSolid;
  SetAxisAlongZ(s, Dir, X, Y, Z);

  const int targetTag = TargetSolid.Tag();
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  modeller.LoadAllSolids();
  if (!ModellerOk(s)) return false;

  std::shared_ptr<cad::CadList> faceList;
  // -1 marks the first pass, 0 the second pass with the axis reversed, and 1 a target that was
  // met. These three states limit the loop to two passes.
  int found = -1;
  while (found < 1) {
    auto entities = NewList(1, cad::kListEntities);
    entities->Add(cad::ObjectPtr(s.ComponentAxis));
    auto op = NewHost<cad::GeomOperation>();
    op->SetCode(cad::kOpAxisCrossings);
    op->SetInputEntities(*entities);
    op->SetInputSolids(*modeller.Solids());
    op->Execute();
    if (op->Failed()) return false;

    std::shared_ptr<cad::CadList> results = op->Results();
    std::shared_ptr<cad::CadList> planes = op->ResultEntities();
    const int n = results->Count();
    std::vector<int> tags(n);
    // Host lists count from 1 and the vector from 0, hence the shift.
    for (int k = 1; k <= n; ++k) tags[k - 1] = BodyTag(results->Item(k));

    // A pass that crosses nothing has not met the target; the order below needs a first crossing.
    const std::vector<int> order = OrderCrossings(tags);
    faceList = NewList(100, cad::kListEntities);
    cad::CadList& positions = Use(s.PositionList);
    positions.Init(100, cad::kListCrossings);
    // The body tags in PositionList order, read from the host once above.
    std::vector<int> kept;
    for (int k : order) {
      // Both lists are filled in the same kept order, so entry i of faceList is the face of
      // crossing i in PositionList. The distances below depend on this.
      positions.Add(results->Item(k));
      faceList->Add(planes->Item(k));
      kept.push_back(tags[static_cast<std::size_t>(k - 1)]);
    }
    // Rounds down to whole pairs: 5 crossings give 4. The count comes from the host's total and
    // not from what was kept, which is what lets the comparison further down notice a sequence
    // that lost crossings.
    s.PositionCount = static_cast<short>(n - n % 2);

    // The scan reads only crossings that were kept: a sequence that kept fewer than it counts
    // cannot pair up and is caught by the pair check.
    const int keptCount = static_cast<int>(kept.size());
    const int scanned = std::min<int>(s.PositionCount, keptCount);
    for (int i = 1; i <= scanned; ++i) {
      if (kept[static_cast<std::size_t>(i - 1)] == targetTag) {
        // There is no break, so the last match wins and PlateIndex ends on the target's far face.
        // With A, A, B, B and target B it is 4.
        s.PlateIndex = static_cast<short>(i);
        found = 1;
      }
    }

    if (found == 0) {
      BeepAndLeaveOut(s, msg::kAxisNotInStack, TargetName(s, TargetSolid));
      return false;
    }
    if (found < 0) {
      found = 0;
      // The target may lie behind the insertion point. The next pass crosses the solids again from
      // the same point in the opposite direction.
      ReverseAxis(s);
      continue;
    }
    // Three crossings of three different plates show the case: OrderCrossings keeps only the
    // third, while PositionCount is 2. If that third plate is the target, it has been found, yet
    // the stack has no usable pairs.
    if (keptCount != s.PositionCount) {
      BeepAndLeaveOut(s, msg::kAxisNotInStack, TargetName(s, TargetSolid));
      return false;
    }
    // Each odd entry must share its plate with the next one. Touching plates reported as A, B, A,
    // B were already put back to A, A, B, B, so a mismatch here means a stack that cannot be read
    // as entry and exit faces.
    for (int i = 1; i + 1 <= s.PositionCount; i += 2) {
      if (kept[static_cast<std::size_t>(i - 1)] != kept[static_cast<std::size_t>(i)]) {
        BeepAndLeaveOut(s, msg::kAxisNotInStack, TargetName(s, TargetSolid));
        return false;
      }
    }
  }

  // Entries above PositionCount - 1 keep what earlier components wrote; the array grows as needed.
  if (static_cast<int>(s.CrossedThicknessModel.size()) < s.PositionCount)
    s.CrossedThicknessModel.resize(s.PositionCount, 0.0);
  // Odd entries hold plate thicknesses and even ones the gaps between plates. Plates of 20 and 30
  // that touch give 20, 0, 30 in entries 1 to 3; entry 0 is not written.
  for (int i = 1; i <= s.PositionCount - 1; ++i)
    s.CrossedThicknessModel[i] = PlaneDistance(faceList->Item(i), faceList->Item(i + 1));
  // The pair check has made PlateIndex even, so PlateIndex - 1 is at least 1 and names the
  // target's near face. In the example with plates of 20 and 30 and the second as target, this is
  // the distance from face 1 to face 3, which is 20.
  s.ExtraDepthModel = PlaneDistance(faceList->Item(1), faceList->Item(s.PlateIndex - 1));
  return true;
}

// Any direction square to the axis will do, so a cross product with the X axis is taken. An axis
// (0, 0, 1) gives (0, 1, 0). An axis along X makes that product vanish, and the Y axis is used
// instead: (1, 0, 0) gives (0, 0, 1). The axis must not be a zero vector, since the length is a
// divisor.
void ComputeDirX(CommandState& s) {
  const AxisVector n = ReadAxisVector(s);
  double vx = 0, vy = n.cz, vz = -n.cy;  // n x (1, 0, 0)
  if (std::fabs(vx) < 0.0001 && std::fabs(vy) < 0.0001 && std::fabs(vz) < 0.0001) {
    vx = -n.cz;  // n x (0, 1, 0)
    vy = 0;
    vz = n.cx;
  }
  const double len = std::sqrt(vx * vx + vy * vy + vz * vz);
  cad::CadVector& dirX = Use(s.DirX);
  dirX.SetX(vx / len);
  dirX.SetY(vy / len);
  dirX.SetZ(vz / len);
}

void PointAtDepth(CommandState& s, double Depth, std::shared_ptr<cad::WorkPlane>& Frame) {
  if (!Frame) Frame = NewHost<cad::WorkPlane>();
  cad::ObjectPtr point = cad::AsObject(Use(s.ComponentAxis).Definition()->GetProperty("Point"));
  Frame->SetFrom(*point);
  auto op = MoveAlong(cad::ObjectPtr(Frame), ReadAxisVector(s), Depth, 1);
  // A failed move leaves the frame at the insertion point.
  std::shared_ptr<cad::CadList> moved = op->ResultEntities();
  // The caller's pointer is switched to the host's result object; the object it held before stays
  // at the insertion point.
  if (moved && moved->Count() >= 1) Frame = moved->ItemAs<cad::WorkPlane>(1);
}

// Depth is measured from the insertion point of ComponentAxis, not from where OriginPoint stands,
// so repeated calls do not add up. The shared OriginPoint is changed in place and stays there for
// the next primitive.
void OriginAtDepth(CommandState& s, double Depth) {
  std::shared_ptr<cad::WorkPlane> frame = NewHost<cad::WorkPlane>();
  PointAtDepth(s, Depth, frame);
  cad::ObjectPtr def = frame->Definition();
  cad::CadPoint& origin = Use(s.OriginPoint);
  origin.SetX(cad::AsDouble(def->GetProperty("x")));
  origin.SetY(cad::AsDouble(def->GetProperty("y")));
  origin.SetZ(cad::AsDouble(def->GetProperty("Z")));
}

void SetDirZAlong(CommandState& s) {
  SetDirZ(s, 1.0);
}
void SetDirZAgainst(CommandState& s) {
  SetDirZ(s, -1.0);
}

void OffsetPoint(double X, double Y, double Z, double DX, double DY, double DZ, double Distance,
                 double& OutX, double& OutY, double& OutZ) {
  auto p = NewHost<cad::WorkPlane>();
  p->SetKind(cad::kWorkPlanePoint);
  std::vector<cad::Variant> put{X, Y, Z};
  p->Definition()->Invoke("Put", put);
  auto op = MoveAlong(cad::ObjectPtr(p), {DX, DY, DZ}, Distance, 5);
  // A failed move leaves the three outputs as the caller set them, so they should hold a usable
  // value beforehand.
  if (op->Failed()) return;
  auto moved = op->ResultEntities()->ItemAs<cad::WorkPlane>(1);
  std::vector<cad::Variant> out{OutX, OutY, OutZ};
  moved->Definition()->Invoke("Get", out);
  OutX = cad::AsDouble(out[0]);
  OutY = cad::AsDouble(out[1]);
  OutZ = cad::AsDouble(out[2]);
}

// ---- Envelope cuts ------------------------------------------------------------------------------

namespace {

// The status test that ends both cuts.
void FinishCut(CommandState& s) {
  if (ModellerOk(s)) Use(s.CadSystem).Redraw();
}

// The tool is ComponentSolid itself and not a copy, which is why the cut through the stack calls
// this only after the copies for the other plates are done.
void SubtractEnvelopeItself(CommandState& s, cad::Solid& target) {
  cad::CadList& tools = Use(s.ToolList);
  tools.Init(1, cad::kListSolids);
  tools.Add(cad::ObjectPtr(s.ComponentSolid));
  Use(s.SolidModeller).Subtract(target, tools);
}

}  // namespace

void CutEnvelopeThroughStack(CommandState& s, cad::Solid* FinalPlate) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  cad::Solid& envelope = Use(s.ComponentSolid);
  cad::CadList& positions = Use(s.PositionList);
  // PositionList holds two crossings for each plate, so a step of 2 cuts each pair's plate once: 4
  // crossings lead to cuts at entries 1 and 3.
  for (int i = 1; i <= s.PositionCount && i <= positions.Count(); i += 2) {
    // Each plate gets its own copy as the tool, so that the envelope is still there for the next
    // plate and for the final step.
    modeller.Copy(envelope);
    // A failed copy would leave LastSolid naming another solid: never cut with that.
    if (!ModellerOk(s)) return;
    cad::CadList& tools = Use(s.ToolList);
    tools.Init(1, cad::kListSolids);
    tools.Add(cad::ObjectPtr(modeller.LastSolid()));
    auto plate = cad::As<cad::Solid>(cad::AsObject(positions.Item(i))->GetProperty("body"));
    modeller.Subtract(*plate, tools);
    if (!ModellerOk(s)) return;
    Use(s.CadSystem).Redraw();
  }
  // The envelope is used up either way: as the tool for FinalPlate, or deleted so that it does not
  // remain in the model beside the part.
  if (FinalPlate)
    SubtractEnvelopeItself(s, *FinalPlate);
  else
    modeller.Delete(envelope);
  FinishCut(s);
}

// Reads neither PositionList nor PositionCount, so it also serves a component whose axis was not
// searched in the stack.
void CutEnvelopeFromPlate(CommandState& s, cad::Solid& Plate) {
  SubtractEnvelopeItself(s, Plate);
  FinishCut(s);
}

// ---- Units --------------------------------------------------------------------------------------

UnitsScope::UnitsScope(CommandState& s, std::initializer_list<double*> values, Conversion there,
                       Conversion back)
    : s_(s), back_(back) {
  for (double* v : values)
    if (std::find(values_.begin(), values_.end(), v) == values_.end()) values_.push_back(v);
  const cad::CadSystem& cad = Use(s_.CadSystem);
  for (double* v : values_) (cad.*there)(*v);
}

UnitsScope::~UnitsScope() {
  // Runs on every way out of the block, so an early return in a builder still gives the caller its
  // values in the original unit.
  Restore();
}

void UnitsScope::Restore() {
  if (!converted_) return;
  // Clearing the flag makes an explicit Restore followed by the destructor convert only once. The
  // values are converted as they stand now, so changes made inside the scope are kept.
  converted_ = false;
  const cad::CadSystem& cad = Use(s_.CadSystem);
  for (double* v : values_) (cad.*back_)(*v);
}

// ---- Builder steps -----------------------------------------------------------------------------

void BeginAtDepth(CommandState& s, double Depth) {
  // Sets OriginPoint and DirX but not DirZ, so a direction has to be chosen before the first
  // primitive. The bracket opened here is closed by GeometryStepOk on failure and by the caller on
  // success.
  OriginAtDepth(s, Depth);
  ComputeDirX(s);
  Use(s.CadSystem).BeginGeometry();
}

std::shared_ptr<cad::Solid> CylinderAtOrigin(CommandState& s, double radius, double height) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  modeller.CreateCylinder(radius, height, Use(s.OriginPoint), Use(s.DirX), Use(s.DirZ));
  // LastSolid is read only after the status test, because after a failure it could still name an
  // earlier solid.
  if (!GeometryStepOk(s)) return nullptr;
  return modeller.LastSolid();
}

std::shared_ptr<cad::Solid> UniteSolids(CommandState& s, int sizeHint,
                                        const std::vector<std::shared_ptr<cad::Solid>>& solids) {
  cad::SolidModeller& modeller = Use(s.SolidModeller);
  cad::CadList& tools = Use(s.ToolList);
  // ToolList is shared with the cuts, so its contents do not outlast the next union or
  // subtraction.
  tools.Init(sizeHint, cad::kListSolids);
  for (const auto& solid : solids) tools.Add(cad::ObjectPtr(solid));
  modeller.Unite(tools);
  if (!GeometryStepOk(s)) return nullptr;
  return modeller.LastSolid();
}

// ---- Host status --------------------------------------------------------------------------------

bool GeometryStepOk(CommandState& s) {
  if (ModellerOk(s)) return true;
  // Ends the bracket that BeginAtDepth opened, so this test belongs only inside one, and a builder
  // that receives a failure must return without ending the geometry again.
  Use(s.CadSystem).EndGeometry();
  return false;
}

}  // namespace fendrel
