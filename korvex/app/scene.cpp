// Keeping the 3D view's presentations in step with the drawing (see scene.h).
#include "korvex/app/scene.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Quantity_Color.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopLoc_Location.hxx>

#include <exception>

#include "korvex/display/display_mesh.h"
#include "korvex/host/document.h"
#include "korvex/host/palette_colour.h"

namespace korvex::app {

Scene::Scene(Handle(AIS_InteractiveContext) context) : context_(std::move(context)) {}

Handle(AIS_Shape) Scene::MakePresentation(const TopoDS_Shape& shape, int colour) const {
  Handle(AIS_Shape) ais = new AIS_Shape(shape);
  ais->SetColor(PaletteColour(colour));
  // After SetColor: the shape's own drawer, not the context default, decides the face edges.
  ais->Attributes()->SetFaceBoundaryDraw(true);
  ais->Attributes()->SetFaceBoundaryAspect(
      new Prs3d_LineAspect(Quantity_Color(Quantity_NOC_BLACK), Aspect_TOL_SOLID, 1.0));
  // Linked now, as displaying would link it: the mesh made before display is the one it wants.
  ais->Attributes()->Link(context_->DefaultDrawer());
  return ais;
}

Scene::Entry Scene::MakeEntry(const SolidEntity& solid, const TopoDS_Shape& shape) {
  Entry entry;
  entry.shape = shape;
  entry.colour = solid.colour;
  const AttributeData* record = solid.Code() ? solid.MouldRecord() : nullptr;
  if (record == nullptr) {
    entry.ais = MakePresentation(CopyToShow(solid.tag, shape), solid.colour);
    return entry;
  }
  const gp_Trsf frame = SolidFrame(solid, shape);
  ShapeSignature signature = SignatureOf(shape, frame);
  for (const std::shared_ptr<SharedMesh>& mesh : sharedMeshes_) {
    if (mesh->texts != record->texts || !SameShape(mesh->signature, signature)) continue;
    // Moved from the first solid's frame to this one's: the faces, and so the mesh, stay shared.
    entry.ais = MakePresentation(
        mesh->shown.Moved(TopLoc_Location(frame.Multiplied(mesh->frame.Inverted()))), solid.colour);
    entry.mesh = mesh;
    break;
  }
  if (!entry.mesh) {
    auto mesh = std::make_shared<SharedMesh>();
    mesh->texts = record->texts;
    mesh->signature = std::move(signature);
    mesh->frame = frame;
    mesh->shown = CopyToShow(solid.tag, shape);
    entry.ais = MakePresentation(mesh->shown, solid.colour);
    mesh->deflection =
        StdPrs_ToolTriangulatedShape::GetDeflection(mesh->shown, entry.ais->Attributes());
    sharedMeshes_.push_back(mesh);
    entry.mesh = std::move(mesh);
  }
  // One deflection for every solid of the mesh: one moved so that its box is a little smaller
  // would otherwise ask for a finer mesh and make the shared one again.
  entry.ais->Attributes()->SetTypeOfDeflection(Aspect_TOD_ABSOLUTE);
  entry.ais->Attributes()->SetMaximalChordialDeviation(entry.mesh->deflection);
  return entry;
}

namespace {

// The view shows a copy with faces of its own (the surfaces stay shared): a mesh lives in the
// faces, and a mesh in the drawing's own faces would change how the modeller sees them (their
// boxes grow by the mesh's deflection), which makes the waiting cuts and the crossing queries of
// a running command slower.
TopoDS_Shape WithFacesOfItsOwn(const TopoDS_Shape& shape) {
  return BRepBuilderAPI_Copy(shape, false, false).Shape();
}

// The shape the view shows of a solid. A cut that fails is the drawing's error to report where the
// shape is used; the view then shows the solid as it was before it.
const TopoDS_Shape& ShapeToShow(const SolidEntity& solid, Scene::Cuts cuts) {
  if (cuts == Scene::Cuts::Wait) return solid.shape.Uncut();
  try {
    return solid.shape.Get();
  } catch (const std::exception&) {
    return solid.shape.Uncut();
  }
}

}  // namespace

void Scene::Prepare(const SolidEntity& solid) {
  try {
    const TopoDS_Shape& shape = solid.shape.Get();
    // Meshed as MakeEntry's copy would be: a solid that becomes the first of a shared mesh asks
    // for the deflection of its own box, as this one does.
    const Handle(AIS_Shape) shown = MakePresentation(WithFacesOfItsOwn(shape), solid.colour);
    display::MeshForDisplay({shown});
    const std::lock_guard lock(preparedMutex_);
    prepared_[solid.tag] = {shape, shown->Shape()};
  } catch (const std::exception&) {
    // The cut failed: the drawing reports it, and Sync shows the solid as it was.
  } catch (const Standard_Failure&) {
    // The copy failed: Sync copies it again.
  }
}

TopoDS_Shape Scene::CopyToShow(int tag, const TopoDS_Shape& shape) {
  {
    const std::lock_guard lock(preparedMutex_);
    const auto it = prepared_.find(tag);
    if (it != prepared_.end() && it->second.from.IsEqual(shape)) return it->second.copy;
  }
  return WithFacesOfItsOwn(shape);
}

Scene::Changes Scene::Sync(const Document& doc, const std::set<std::int16_t>& hiddenLayers,
                           Cuts cuts) {
  Changes changes;
  std::set<int> live;
  std::vector<Entry*> toDisplay;
  for (const SolidPtr& solid : doc.Solids()) {
    live.insert(solid->tag);
    const bool visible = hiddenLayers.count(solid->layer) == 0;
    const TopoDS_Shape& shape = ShapeToShow(*solid, cuts);
    auto it = entries_.find(solid->tag);
    if (it == entries_.end()) {
      it = entries_.emplace(solid->tag, MakeEntry(*solid, shape)).first;
      if (visible) toDisplay.push_back(&it->second);
      ++changes.added;
      continue;
    }
    Entry& entry = it->second;
    if (!entry.shape.IsEqual(shape) || entry.colour != solid->colour) {
      // A new presentation rather than a recomputed one: its mesh, selection and edge aspect are
      // then all made from the new shape and colour.
      if (entry.shown) context_->Remove(entry.ais, false);
      entry = MakeEntry(*solid, shape);
      if (visible) toDisplay.push_back(&entry);
      ++changes.replaced;
      continue;
    }
    if (visible && !entry.shown) {
      toDisplay.push_back(&entry);
      ++changes.shown;
    } else if (!visible && entry.shown) {
      context_->Erase(entry.ais, false);
      entry.shown = false;
      entry.pickable = false;
      ++changes.hidden;
    }
  }
  std::vector<Handle(AIS_Shape)> presentations;
  for (Entry* entry : toDisplay) presentations.push_back(entry->ais);
  // Presentations have faces of their own (MakeEntry) unless they share a mesh, which is then
  // made once.
  display::MeshForDisplay(presentations);
  for (Entry* entry : toDisplay) {
    // Not pickable yet (MakePickable).
    context_->Display(entry->ais, AIS_Shaded, -1, false);
    entry->shown = true;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (live.count(it->first) != 0) {
      ++it;
      continue;
    }
    context_->Remove(it->second.ais, false);
    it = entries_.erase(it);
    ++changes.removed;
  }
  std::erase_if(sharedMeshes_, [](const auto& mesh) { return mesh.use_count() == 1; });
  {
    const std::lock_guard lock(preparedMutex_);
    prepared_.clear();
  }
  if (changes.Total() > 0) Reselect();
  return changes;
}

void Scene::Clear() {
  {
    const std::lock_guard lock(preparedMutex_);
    prepared_.clear();
  }
  for (auto& [tag, entry] : entries_) context_->Remove(entry.ais, false);
  entries_.clear();
  sharedMeshes_.clear();
  selected_ = 0;
}

int Scene::TagOf(const Handle(AIS_InteractiveObject) & object) const {
  if (object.IsNull()) return 0;
  for (const auto& [tag, entry] : entries_)
    if (entry.ais == object) return tag;
  return 0;
}

void Scene::Select(int tag) {
  selected_ = tag;
  Reselect();
}

void Scene::Reselect() {
  context_->ClearSelected(false);
  const auto it = entries_.find(selected_);
  if (it == entries_.end()) {
    selected_ = 0;
    return;
  }
  if (!it->second.shown) return;
  MakePickable(it->second);
  context_->AddOrRemoveSelected(it->second.ais, false);
}

Handle(AIS_Shape) Scene::Presentation(int tag) const {
  const auto it = entries_.find(tag);
  return it != entries_.end() && it->second.shown ? it->second.ais : nullptr;
}

const TopoDS_Shape* Scene::ShownShape(int tag) const {
  const auto it = entries_.find(tag);
  return it != entries_.end() && it->second.shown ? &it->second.shape : nullptr;
}

void Scene::MakePickable(Entry& entry) {
  if (entry.pickable || !entry.shown) return;
  context_->Activate(entry.ais, 0);
  entry.pickable = true;
}

void Scene::MakePickable() {
  for (auto& [tag, entry] : entries_) MakePickable(entry);
}

int Scene::ShownCount() const {
  int count = 0;
  for (const auto& [tag, entry] : entries_) count += entry.shown ? 1 : 0;
  return count;
}

}  // namespace korvex::app
