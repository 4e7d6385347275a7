// The modeller on the drawing: every operation checks all its inputs first, computes the new
// shapes without touching the drawing, and only then changes the drawing, so that a failure at
// any point leaves it as it was. Kernel exceptions end here as a status.
#include <Standard_Failure.hxx>
#include <gp_Ax1.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "korvex/host/objects.h"
#include "korvex/host/recipe.h"
#include "korvex/modeller/coaxial.h"
#include "korvex/modeller/model_error.h"
#include "korvex/modeller/model_extent.h"
#include "korvex/modeller/shapes.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

namespace {
gp_Pnt PointOf(const cad::CadPoint& p) {
  return gp_Pnt(p.X(), p.Y(), p.Z());
}
gp_Vec VectorOf(const cad::CadVector& v) {
  return gp_Vec(v.X(), v.Y(), v.Z());
}

// A cylinder or cone just made: a piece of a later coaxial union, and of the solid's recipe.
void SetPiece(SolidEntity& made, const gp_Pnt& start, const gp_Vec& axis, const gp_Vec& reference,
              double height, double startRadius, double endRadius) {
  // gp_Dir keeps the direction of a vector and drops its length, so an axis of (0, 0, 7) and one
  // of (0, 0, 1) give the same piece; the extent along the axis is in height alone.
  const coaxial::Piece piece{start,  gp_Dir(axis), gp_Dir(reference),
                             height, startRadius,  endRadius};
  auto form = std::make_shared<CoaxialForm>();
  form->pieces.push_back(piece);
  // Held as a pointer to const from here on, so several solids can share one form; whoever needs a
  // different form builds a new one.
  made.coaxial = std::move(form);
  made.recipe = PieceRecipe(piece);
}

std::vector<RecipePtr> RecipesOf(const std::vector<SolidPtr>& solids) {
  std::vector<RecipePtr> out;
  for (const auto& s : solids) out.push_back(s->recipe);
  return out;
}

// The union as one revolved profile when every input is a known union of coaxial pieces.
std::optional<std::pair<TopoDS_Shape, std::shared_ptr<const CoaxialForm>>> CoaxialUnion(
    const std::vector<SolidPtr>& inputs) {
  auto form = std::make_shared<CoaxialForm>();
  for (const auto& s : inputs) {
    // One flat list cannot say which input a removed piece belongs to. A tube with a bore of
    // radius 5, united with a rod of radius 5 filling that bore, must come out full, yet a common
    // removed list would bore out the rod as well. Such inputs go to the general fuse instead.
    if (!s->coaxial || !s->coaxial->removed.empty()) return std::nullopt;
    form->pieces.insert(form->pieces.end(), s->coaxial->pieces.begin(), s->coaxial->pieces.end());
  }
  std::optional<TopoDS_Shape> shape = coaxial::Unite(form->pieces);
  if (!shape) return std::nullopt;
  return std::pair{std::move(*shape), std::shared_ptr<const CoaxialForm>(std::move(form))};
}

// The cut as one revolved profile when the target and every tool are known coaxial pieces.
std::optional<std::pair<TopoDS_Shape, std::shared_ptr<const CoaxialForm>>> CoaxialCut(
    const SolidEntity& target, const std::vector<SolidPtr>& tools) {
  if (!target.coaxial) return std::nullopt;
  // A copy, since Copy lets two solids share one form and the other solid must not change. Pieces
  // removed by earlier cuts come along, so a second bore is revolved from the original pieces less
  // both bores.
  auto form = std::make_shared<CoaxialForm>(*target.coaxial);
  for (const auto& s : tools) {
    // A tool that was itself cut takes away less than its pieces do, and the removed list has no
    // way to say so; the caller then cuts in another way.
    if (!s->coaxial || !s->coaxial->removed.empty()) return std::nullopt;
    form->removed.insert(form->removed.end(), s->coaxial->pieces.begin(), s->coaxial->pieces.end());
  }
  std::optional<TopoDS_Shape> shape = coaxial::Revolve(form->pieces, form->removed);
  if (!shape) return std::nullopt;
  return std::pair{std::move(*shape), std::shared_ptr<const CoaxialForm>(std::move(form))};
}

// Relative to the target's volume: a floor this close to zero might be rounding of nothing left.
constexpr double kFloorMargin = 1e-9;

}  // namespace

// Runs one operation and turns what it throws into Status and a message. The operation fills made_
// itself, and a caller learns of a failure by reading Status, not by catching anything.
template <class F>
void HostSolidModeller::Run(F&& operation) {
  // Results of the previous operation go first, so after a failure LastSolid cannot hand out an
  // older solid as if it were new. Lists given out by Solids hold their own handles and keep their
  // items, which lets a plug-in pass one straight to the next operation.
  made_.clear();
  lastTarget_.reset();
  try {
    operation();
    status_ = kStatusOk;
    message_.clear();
  } catch (const ModelError& e) {
    status_ = e.Status();
    message_ = e.what();
  } catch (const Standard_Failure& e) {
    status_ = kStatusKernelFailed;
    message_ = std::string("kernel: ") + e.GetMessageString();
  } catch (const std::exception& e) {
    status_ = kStatusKernelFailed;
    message_ = e.what();
  }
  if (status_ != kStatusOk) {
    made_.clear();
    lastTarget_.reset();
  }
}

// The drawn entity behind a handle, or kStatusBadSolid. A handle can outlive its solid: once a
// union or a cut has removed an input, the plug-in's old handle to it is refused here.
SolidPtr HostSolidModeller::Drawn(cad::Solid& solid) const {
  auto* handle = dynamic_cast<HostSolid*>(&solid);
  SolidPtr live = handle ? handle->LiveIn(*doc_) : nullptr;
  if (!live) throw ModelError(kStatusBadSolid, "the solid is not drawn in this drawing");
  return live;
}

// Checks the whole list before returning anything, so callers can change the drawing without
// meeting a bad item halfway. The result keeps the list's order, and its pointers keep the
// entities alive even after they leave the drawing.
std::vector<SolidPtr> HostSolidModeller::DrawnList(cad::CadList& list, bool allowEmpty) const {
  if (list.Kind() != cad::kListSolids)
    throw ModelError(kStatusBadList, "the list is not a list of solids");
  if (list.Count() == 0 && !allowEmpty) throw ModelError(kStatusBadList, "the list is empty");
  std::vector<SolidPtr> out;
  for (int i = 1; i <= list.Count(); ++i) {
    // Kept in a local because object points into it.
    const cad::Variant item = list.Item(i);
    const cad::ObjectPtr* object = std::get_if<cad::ObjectPtr>(&item);
    auto* handle = object ? dynamic_cast<HostSolid*>(object->get()) : nullptr;
    if (!handle) throw ModelError(kStatusBadList, "a list item is not a solid");
    SolidPtr live = Drawn(*handle);
    // Compares entities, not handles, as two handles may name one solid. Let through, a duplicate
    // would be moved twice by Translate or removed twice by Unite.
    if (std::find(out.begin(), out.end(), live) != out.end())
      throw ModelError(kStatusBadList, "a solid is listed twice");
    out.push_back(std::move(live));
  }
  return out;
}

void HostSolidModeller::CreateBox(double dx, double dy, double dz, const cad::CadPoint& origin,
                                  const cad::CadVector& first, const cad::CadVector& second) {
  Run([&] {
    // The shape is finished before AddSolid is called, so dimensions that MakeBox refuses leave no
    // solid behind.
    TopoDS_Shape box =
        shapes::MakeBox(dx, dy, dz, PointOf(origin), VectorOf(first), VectorOf(second));
    SolidPtr made = doc_->AddSolid(std::move(box));
    made->recipe = BoxRecipe(dx, dy, dz, PointOf(origin), VectorOf(first), VectorOf(second));
    made_.push_back(std::move(made));
  });
}

void HostSolidModeller::CreateCylinder(double radius, double height,
                                       const cad::CadPoint& baseCentre,
                                       const cad::CadVector& reference,
                                       const cad::CadVector& axis) {
  Run([&] {
    TopoDS_Shape cylinder = shapes::MakeCylinder(radius, height, PointOf(baseCentre),
                                                 VectorOf(reference), VectorOf(axis));
    SolidPtr made = doc_->AddSolid(std::move(cylinder));
    // A cylinder is recorded as a piece with equal start and end radii, which lets cylinders and
    // cones share one form.
    SetPiece(*made, PointOf(baseCentre), VectorOf(axis), VectorOf(reference), height, radius,
             radius);
    made_.push_back(std::move(made));
  });
}

void HostSolidModeller::CreateCone(double startRadius, double height, double angle,
                                   const cad::CadPoint& startCentre,
                                   const cad::CadVector& reference, const cad::CadVector& axis) {
  Run([&] {
    TopoDS_Shape cone = shapes::MakeCone(startRadius, height, angle, PointOf(startCentre),
                                         VectorOf(reference), VectorOf(axis));
    SolidPtr made = doc_->AddSolid(std::move(cone));
    SetPiece(*made, PointOf(startCentre), VectorOf(axis), VectorOf(reference), height, startRadius,
             shapes::ConeEndRadius(startRadius, height, angle));
    made_.push_back(std::move(made));
  });
}

// Replaces the inputs by one new solid with a new entity, so handles to the inputs stop being
// live. A list of one solid is accepted and goes through the same replacement.
void HostSolidModeller::Unite(cad::CadList& solids) {
  Run([&] {
    const std::vector<SolidPtr> inputs = DrawnList(solids, false);
    TopoDS_Shape united;
    std::shared_ptr<const CoaxialForm> form;
    // The revolved profile is tried first; when the setting is off or any input does not fit,
    // united stays null and the general fuse below takes over.
    if (doc_->modeller.coaxialUnions && inputs.size() > 1) {
      if (auto revolved = CoaxialUnion(inputs)) std::tie(united, form) = std::move(*revolved);
    }
    if (united.IsNull()) {
      std::vector<TopoDS_Shape> shapes;
      // Reading s->shape as a TopoDS_Shape makes any cuts still waiting on that input, so the fuse
      // gets finished solids.
      for (const auto& s : inputs) shapes.push_back(s->shape);
      united = shapes::Fuse(shapes);
      // Fusing a lone solid changes nothing about its geometry, so its form still holds, removed
      // pieces included. With several inputs the fused solid has no form.
      if (inputs.size() == 1) form = inputs.front()->coaxial;
    }
    // The first solid in the list decides layer and colour, so the order in which a plug-in adds
    // solids matters here.
    const std::int16_t layer = inputs.front()->layer;
    const int colour = inputs.front()->colour;
    for (const auto& s : inputs) doc_->RemoveSolid(*s);
    SolidPtr made = doc_->AddSolid(std::move(united), layer, colour);
    made->coaxial = std::move(form);
    // The inputs have left the drawing by now, but the vector still owns them and their recipes
    // can be read.
    made->recipe = UnionRecipe(RecipesOf(inputs));
    made_.push_back(std::move(made));
  });
}

// Changes the target in place, so its entity and the handles to it stay valid, while the tools are
// used up. Three ways are tried in turn: one revolved profile, a cut put off until the shape is
// read, and a cut made at once.
void HostSolidModeller::Subtract(cad::Solid& target, cad::CadList& tools) {
  Run([&] {
    SolidPtr into = Drawn(target);
    const std::vector<SolidPtr> cutters = DrawnList(tools, false);
    // Without this check the target would be cut by itself and then removed along with the tools.
    if (std::find(cutters.begin(), cutters.end(), into) != cutters.end())
      throw ModelError(kStatusBadList, "the target is among the tools");
    std::vector<TopoDS_Shape> shapes;
    for (const auto& s : cutters) shapes.push_back(s->shape);
    RecipePtr recipe = CutRecipe(into->recipe, RecipesOf(cutters));
    auto revolved = doc_->modeller.coaxialUnions ? CoaxialCut(*into, cutters) : std::nullopt;
    if (revolved) {
      doc_->SetShape(*into, std::move(revolved->first));
      into->coaxial = std::move(revolved->second);
    } else if (!DeferCut(*into, cutters, shapes)) {
      // Passing into->shape here first makes cuts that were waiting on the target, so the new
      // tools meet its finished shape.
      TopoDS_Shape result = shapes::Cut(into->shape, shapes);
      doc_->SetShape(*into, std::move(result));
    }
    into->recipe = std::move(recipe);
    for (const auto& s : cutters) doc_->RemoveSolid(*s);
    made_.push_back(into);
    // Remembers the caller's own handle, so that LastSolid can return that very object with its
    // style. If no shared pointer owns the handle, this is null and LastSolid makes a fresh one.
    lastTarget_ = std::dynamic_pointer_cast<HostSolid>(target.weak_from_this().lock());
  });
}

// Returns false without changing the target when the cut has to be made at once; on true the tools
// wait on the target. The entries of cutters and tools match by index.
bool HostSolidModeller::DeferCut(SolidEntity& target, const std::vector<SolidPtr>& cutters,
                                 const std::vector<TopoDS_Shape>& tools) {
  if (!doc_->modeller.deferredCuts) return false;
  // A cut that waits cannot fail later where the eager one would have failed now: the only
  // failure these shapes meet is a cut that leaves nothing, and the volume floor rules it out.
  // Bounds do for both the box and the volume, and a known union of pieces gives them for free.
  std::vector<SolidShape::WaitingCut> waiting;
  double toolVolume = 0;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    if (const auto& form = cutters[i]->coaxial) {
      waiting.push_back({tools[i], coaxial::BoxAround(form->pieces)});
      // Errs on the large side: what was removed from a tool is still counted, and where tools
      // overlap the common part counts twice. That can cause a needless cut now, but not a floor
      // set too high.
      toolVolume += coaxial::VolumeAtMost(form->pieces);
    } else {
      waiting.push_back({tools[i], shapes::BoundingBox(tools[i])});
      toolVolume += shapes::Volume(tools[i]);
    }
  }
  // The volume is computed just once per shape; later cuts reuse the lowered floor, which spares
  // measuring the plate for each hole.
  const double floor = target.shape.VolumeFloor([&] { return shapes::Volume(target.shape); });
  // With a floor of 1000 and tools of 300 the cut may wait and the floor drops to 700. Tools of
  // 800 after that give -100, so that cut is made at once.
  if (floor - toolVolume <= kFloorMargin * floor) return false;
  target.shape.LowerFloor(toolVolume);
  doc_->DeferCut(target, std::move(waiting));
  return true;
}

void HostSolidModeller::Copy(cad::Solid& solid) {
  Run([&] {
    SolidPtr source = Drawn(solid);
    // Made now, so that the copy shares the finished geometry rather than cutting it again.
    SolidPtr copy = doc_->AddSolid(source->shape.Get(), source->layer, source->colour);
    copy->records = source->records;
    copy->rayCache = source->rayCache;  // the same geometry: the prepared intersector serves both
    // Without form and recipe the copy would be plain geometry: it could not join a coaxial union,
    // and there would be no record of how it was built.
    copy->coaxial = source->coaxial;
    copy->recipe = source->recipe;
    made_.push_back(std::move(copy));
  });
}

void HostSolidModeller::Delete(cad::Solid& solid) {
  Run([&] { doc_->RemoveSolid(*Drawn(solid)); });
}

// After a failure, a Delete or an operation on no solids this is a handle with no entity rather
// than a null pointer, so a plug-in can still ask for its style; Commit on it then does nothing.
std::shared_ptr<cad::Solid> HostSolidModeller::LastSolid() {
  if (made_.empty()) return std::make_shared<HostSolid>(doc_, nullptr);
  if (lastTarget_ && lastTarget_->Entity() == made_.back()) return lastTarget_;
  return std::make_shared<HostSolid>(doc_, made_.back());
}

std::shared_ptr<cad::CadList> HostSolidModeller::Solids() {
  auto list = HostList::Make(cad::kListSolids);
  for (const auto& s : made_) list->Add(cad::ObjectPtr(std::make_shared<HostSolid>(doc_, s)));
  return list;
}

void HostSolidModeller::LoadAllSolids() {
  // Puts every solid of the drawing in made_, so Solids lists them all until the next operation.
  Run([&] { made_ = doc_->Solids(); });
}

// An empty list succeeds and moves nothing, though direction and distance are still checked.
void HostSolidModeller::Translate(cad::CadList& solids, const cad::CadVector& direction,
                                  double distance) {
  Run([&] {
    const std::vector<SolidPtr> moving = DrawnList(solids, true);
    const gp_Vec d = shapes::CheckedDirection(VectorOf(direction));
    CheckModelDistance(distance, "the distance");
    gp_Trsf move;
    // Only the direction of the vector counts: (0, 0, 2) with distance 5 moves by 5, not 10.
    move.SetTranslation(d.Normalized() * distance);
    for (const auto& s : moving) {
      doc_->SetShape(*s, shapes::Moved(s->shape, move));
      s->recipe = MoveRecipe(s->recipe, move);
    }
    made_ = moving;
  });
}

void HostSolidModeller::Rotate(cad::CadList& solids, const cad::CadVector& direction,
                               const cad::CadPoint& axisPoint, double angleDegrees) {
  Run([&] {
    const std::vector<SolidPtr> moving = DrawnList(solids, true);
    const gp_Vec d = shapes::CheckedDirection(VectorOf(direction));
    const gp_Pnt p = PointOf(axisPoint);
    CheckModelPoint(p, "the axis point");
    if (!std::isfinite(angleDegrees)) throw ModelError(kStatusBadSize, "the angle is not finite");
    gp_Trsf turn;
    // SetRotation takes radians, so 90 becomes about 1.5708. The turn is right-handed about the
    // direction, and a negative angle turns the other way.
    turn.SetRotation(gp_Ax1(p, gp_Dir(d)), angleDegrees * M_PI / 180.0);
    for (const auto& s : moving) {
      doc_->SetShape(*s, shapes::Moved(s->shape, turn));
      s->recipe = MoveRecipe(s->recipe, turn);
    }
    made_ = moving;
  });
}

cad::Variant HostSolidModeller::GetProperty(std::string_view name) {
  if (NameIs(name, "Status")) return double(Status());
  if (NameIs(name, "LastSolid")) return cad::ObjectPtr(LastSolid());
  if (NameIs(name, "Solids")) return cad::ObjectPtr(Solids());
  dispatch::NoMember(ClassName(), name);
}

// An empty variant means the method was found and run, not that it succeeded: model errors are
// left in Status. Arguments are converted before Run starts, so an exception from a conversion
// goes to the caller and leaves the last status and results as they were.
std::optional<cad::Variant> HostSolidModeller::Call(std::string_view name,
                                                    std::vector<cad::Variant>& args) {
  using dispatch::ExpectArgs;
  using dispatch::ObjectAs;
  auto number = [&](std::size_t i) { return Number(args, i, name); };
  if (NameIs(name, "CreateBox")) {
    ExpectArgs(args, 6, "CreateBox");
    CreateBox(number(0), number(1), number(2), ObjectAs<cad::CadPoint>(args, 3, name),
              ObjectAs<cad::CadVector>(args, 4, name), ObjectAs<cad::CadVector>(args, 5, name));
  } else if (NameIs(name, "CreateCylinder")) {
    ExpectArgs(args, 5, "CreateCylinder");
    CreateCylinder(number(0), number(1), ObjectAs<cad::CadPoint>(args, 2, name),
                   ObjectAs<cad::CadVector>(args, 3, name),
                   ObjectAs<cad::CadVector>(args, 4, name));
  } else if (NameIs(name, "CreateCone")) {
    ExpectArgs(args, 6, "CreateCone");
    CreateCone(number(0), number(1), number(2), ObjectAs<cad::CadPoint>(args, 3, name),
               ObjectAs<cad::CadVector>(args, 4, name), ObjectAs<cad::CadVector>(args, 5, name));
  } else if (NameIs(name, "Unite")) {
    ExpectArgs(args, 1, "Unite");
    Unite(ObjectAs<cad::CadList>(args, 0, name));
  } else if (NameIs(name, "Subtract")) {
    ExpectArgs(args, 2, "Subtract");
    Subtract(ObjectAs<cad::Solid>(args, 0, name), ObjectAs<cad::CadList>(args, 1, name));
  } else if (NameIs(name, "Copy")) {
    ExpectArgs(args, 1, "Copy");
    Copy(ObjectAs<cad::Solid>(args, 0, name));
  } else if (NameIs(name, "Delete")) {
    ExpectArgs(args, 1, "Delete");
    Delete(ObjectAs<cad::Solid>(args, 0, name));
  } else if (NameIs(name, "LoadAllSolids")) {
    LoadAllSolids();
  } else if (NameIs(name, "ClearStatus")) {
    ClearStatus();
  } else if (NameIs(name, "Translate")) {
    ExpectArgs(args, 3, "Translate");
    Translate(ObjectAs<cad::CadList>(args, 0, name), ObjectAs<cad::CadVector>(args, 1, name),
              number(2));
  } else if (NameIs(name, "Rotate")) {
    ExpectArgs(args, 4, "Rotate");
    Rotate(ObjectAs<cad::CadList>(args, 0, name), ObjectAs<cad::CadVector>(args, 1, name),
           ObjectAs<cad::CadPoint>(args, 2, name), number(3));
  } else {
    // Tells the caller that the name is no method of this class, as distinct from a method that
    // returns nothing.
    return std::nullopt;
  }
  return cad::Variant{};
}

}  // namespace korvex
