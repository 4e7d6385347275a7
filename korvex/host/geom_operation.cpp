// Geometric queries: moving a point, the distance of two planes, and where a plane's normal line
// crosses the faces of solids.
#include <Standard_Failure.hxx>

#include <cmath>

#include "korvex/host/objects.h"
#include "korvex/modeller/crossings.h"
#include "korvex/modeller/model_error.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

namespace {

using Triple = std::array<double, 3>;

// Runs one geometric query at a time on inputs stored beforehand: a list of entities, and for some
// operations numbers or solids, with a code that selects the operation. Execute clears the
// results, calls the operation's method and turns the failures it catches into the failed_ flag,
// so the helpers and methods here report bad input simply by throwing ModelError. A failed run
// leaves empty lists and the value 0, so the flag must be read to tell it from a true distance of
// 0.
bool Finite(const Triple& t) {
  return std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]);
}

double Length(const Triple& t) {
  return std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
}

// The unit vector of `t`, or a ModelError when it has no direction.
Triple Unit(const Triple& t) {
  const double len = Length(t);
  // Written so that a NaN length is refused along with one too short to divide by. An accepted
  // vector such as (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
  if (!Finite(t) || !(len > 1e-12)) throw ModelError(kStatusBadDirection, "no direction");
  return {t[0] / len, t[1] / len, t[2] / len};
}

void Require(bool ok, const char* what) {
  if (!ok) throw ModelError(kStatusBadList, what);
}

}  // namespace

// The lists are made here so that both exist before the first Execute.
HostGeomOperation::HostGeomOperation(DocumentPtr doc)
    : doc_(std::move(doc)),
      resultEntities_(HostList::Make(cad::kListEntities)),
      results_(HostList::Make(cad::kListCrossings)) {}

HostGeomOperation::Input HostGeomOperation::Snapshot(const cad::CadList& list) {
  Input input{list.Kind(), {}};
  // List items count from 1 and the vector from 0, so Item(1) becomes items[0]. Later additions to
  // the caller's list do not reach the copy, though objects in it are still shared.
  for (int i = 1; i <= list.Count(); ++i) input.items.push_back(list.Item(i));
  return input;
}

namespace {
// Gives null for a missing item, a value that is not an object and an object that is not a work
// plane, so callers need one test for all three.
const WorkPlaneData* EntityAt(const std::vector<cad::Variant>& items, std::size_t i) {
  if (i >= items.size()) return nullptr;
  const cad::ObjectPtr* object = std::get_if<cad::ObjectPtr>(&items[i]);
  auto* plane = object ? dynamic_cast<HostWorkPlane*>(object->get()) : nullptr;
  return plane ? &plane->Data() : nullptr;
}
}  // namespace

void HostGeomOperation::Execute() {
  // New lists replace the old ones instead of emptying them, so a list handed out after an earlier
  // run is not altered by this one.
  resultEntities_ = HostList::Make(cad::kListEntities);
  results_ = HostList::Make(cad::kListCrossings);
  resultValue_ = 0;
  failed_ = false;
  try {
    Require(entities_.kind == cad::kListEntities, "the entities are not a list of entities");
    switch (code_) {
      case cad::kOpMoveAlong:
        MoveAlong();
        break;
      case cad::kOpPlaneDistance:
        PlaneDistance();
        break;
      case cad::kOpAxisCrossings:
        AxisCrossings();
        break;
      default:
        throw ModelError(kStatusBadList, "unknown operation code");
    }
    return;
  } catch (const ModelError&) {
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
  // Reached only after a caught exception, as success returns above. The lists are made anew
  // because an operation may have added some results before it threw.
  failed_ = true;
  resultEntities_ = HostList::Make(cad::kListEntities);
  results_ = HostList::Make(cad::kListCrossings);
  resultValue_ = 0;
}

void HostGeomOperation::MoveAlong() {
  const WorkPlaneData* from = EntityAt(entities_.items, 0);
  // A plane serves as well as a point: its own point is moved and its normal is not used.
  Require(from && (from->kind == cad::kWorkPlanePoint || from->kind == cad::kWorkPlanePlane),
          "the entity is not a point");
  // Items 0 to 2 are the direction and item 3 the distance; further items are ignored.
  Require(values_.kind == cad::kListNumbers && values_.items.size() >= 4,
          "the values are not a direction and a distance");
  Triple d{};
  for (int i = 0; i < 3; ++i) d[i] = Number(values_.items[i], "direction");
  const double distance = Number(values_.items[3], "distance");
  Require(std::isfinite(distance), "the distance is not finite");
  // Scaling to unit length makes the distance independent of the length of the direction: (1, 1,
  // 1) moved along (0, 0, 2) by 5 gives (1, 1, 6). A negative distance moves the other way.
  const Triple u = Unit(d);
  Triple p = from->point;
  for (int i = 0; i < 3; ++i) p[i] += u[i] * distance;
  resultEntities_->Add(cad::ObjectPtr(HostWorkPlane::MakePoint(p)));
}

void HostGeomOperation::PlaneDistance() {
  const WorkPlaneData* a = EntityAt(entities_.items, 0);
  const WorkPlaneData* b = EntityAt(entities_.items, 1);
  Require(a && b && a->kind == cad::kWorkPlanePlane, "the entities are not two planes");
  const Triple n = Unit(a->normal);
  double d = 0;
  // Projects the step between the two points onto the unit normal of the first plane; the second
  // plane's normal is not read. From the origin with normal (0, 0, 2) to (3, 4, -7) this gives -7,
  // reported as 7.
  for (int i = 0; i < 3; ++i) d += (b->point[i] - a->point[i]) * n[i];
  // Testing the sum also catches a point with a NaN or infinite coordinate, as it carries through
  // the arithmetic.
  Require(std::isfinite(d), "the planes are not finite");
  resultValue_ = std::abs(d);
}

void HostGeomOperation::AxisCrossings() {
  const WorkPlaneData* axis = EntityAt(entities_.items, 0);
  Require(axis && axis->kind == cad::kWorkPlanePlane, "the entity is not a plane");
  Require(Finite(axis->point), "the plane's point is not finite");
  Require(solids_.kind == cad::kListSolids, "the solids are not a list of solids");
  const Triple n = Unit(axis->normal);
  std::vector<SolidPtr> solids;
  std::vector<std::shared_ptr<HostSolid>> handles;
  for (const cad::Variant& item : solids_.items) {
    const cad::ObjectPtr* object = std::get_if<cad::ObjectPtr>(&item);
    auto handle = object ? std::dynamic_pointer_cast<HostSolid>(*object) : nullptr;
    SolidPtr live = handle ? handle->LiveIn(*doc_) : nullptr;
    // One solid that is no longer live fails the whole query; it is not skipped.
    if (!live) throw ModelError(kStatusBadSolid, "a listed solid is not drawn");
    // solids and handles grow together, so one index finds both the entity and the caller's handle
    // to it.
    solids.push_back(live);
    handles.push_back(handle);
  }
  const auto hits = crossings::AxisCrossings(
      solids, gp_Pnt(axis->point[0], axis->point[1], axis->point[2]), gp_Dir(n[0], n[1], n[2]));
  for (const auto& hit : hits) {
    // The body is the handle the caller listed, so its identity survives the round trip.
    std::shared_ptr<HostSolid> body;
    // Stops at the first match, so a solid listed twice is reported through its first handle.
    for (std::size_t i = 0; i < solids.size() && !body; ++i)
      if (solids[i] == hit.solid) body = handles[i];
    // Each hit adds one item to both lists, so the crossing and the plane at the same position
    // belong together.
    results_->Add(cad::ObjectPtr(std::make_shared<HostCrossing>(body, hit.parameter)));
    resultEntities_->Add(
        cad::ObjectPtr(HostWorkPlane::MakePlane({hit.point.X(), hit.point.Y(), hit.point.Z()},
                                                {hit.normal.X(), hit.normal.Y(), hit.normal.Z()})));
  }
}

cad::Variant HostGeomOperation::GetProperty(std::string_view name) {
  if (NameIs(name, "Failed")) return Failed() ? 1.0 : 0.0;
  if (NameIs(name, "ResultValue")) return ResultValue();
  if (NameIs(name, "ResultEntities")) return cad::ObjectPtr(ResultEntities());
  if (NameIs(name, "Results")) return cad::ObjectPtr(Results());
  dispatch::NoMember(ClassName(), name);
}

std::optional<cad::Variant> HostGeomOperation::Call(std::string_view name,
                                                    std::vector<cad::Variant>& args) {
  using dispatch::ExpectArgs;
  using dispatch::ObjectAs;
  if (NameIs(name, "SetInputEntities")) {
    ExpectArgs(args, 1, "SetInputEntities");
    SetInputEntities(ObjectAs<cad::CadList>(args, 0, name));
  } else if (NameIs(name, "SetInputValues")) {
    ExpectArgs(args, 1, "SetInputValues");
    SetInputValues(ObjectAs<cad::CadList>(args, 0, name));
  } else if (NameIs(name, "SetInputSolids")) {
    ExpectArgs(args, 1, "SetInputSolids");
    SetInputSolids(ObjectAs<cad::CadList>(args, 0, name));
  } else if (NameIs(name, "SetCode")) {
    ExpectArgs(args, 1, "SetCode");
    SetCode(dispatch::Integer(args, 0, name));
  } else if (NameIs(name, "Execute")) {
    Execute();
  } else {
    // Lets Invoke go on to GetProperty when there are no arguments, which is how Failed and the
    // results are read by name. The empty Variant below instead means that a method ran and has
    // nothing to return.
    return std::nullopt;
  }
  return cad::Variant{};
}

}  // namespace korvex
