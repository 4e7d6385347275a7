// Keeping the 3D view's presentations in step with the drawing (see scene.h).
#include "korvex/app/scene.h"

#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Quantity_Color.hxx>

#include "korvex/host/document.h"
#include "korvex/host/palette.h"

namespace korvex::app {

Scene::Scene(Handle(AIS_InteractiveContext) context) : context_(std::move(context)) {}

Handle(AIS_Shape) Scene::MakePresentation(const TopoDS_Shape& shape, int colour) const {
  Handle(AIS_Shape) ais = new AIS_Shape(shape);
  const Rgb rgb = PaletteRgb(colour);
  ais->SetColor(Quantity_Color(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, Quantity_TOC_sRGB));
  // After SetColor: the shape's own drawer, not the context default, decides the face edges.
  ais->Attributes()->SetFaceBoundaryDraw(true);
  ais->Attributes()->SetFaceBoundaryAspect(
      new Prs3d_LineAspect(Quantity_Color(Quantity_NOC_BLACK), Aspect_TOL_SOLID, 1.0));
  return ais;
}

Scene::Changes Scene::Sync(const Document& doc, const std::set<std::int16_t>& hiddenLayers) {
  Changes changes;
  std::set<int> live;
  for (const SolidPtr& solid : doc.Solids()) {
    live.insert(solid->tag);
    const bool visible = hiddenLayers.count(solid->layer) == 0;
    auto it = entries_.find(solid->tag);
    if (it == entries_.end()) {
      Entry entry{MakePresentation(solid->shape, solid->colour), solid->shape, solid->colour,
                  false};
      it = entries_.emplace(solid->tag, std::move(entry)).first;
      if (visible) {
        context_->Display(it->second.ais, AIS_Shaded, 0, false);
        it->second.shown = true;
      }
      ++changes.added;
      continue;
    }
    Entry& entry = it->second;
    if (!entry.shape.IsEqual(solid->shape) || entry.colour != solid->colour) {
      // A new presentation rather than a recomputed one: its mesh, selection and edge aspect are
      // then all made from the new shape and colour.
      if (entry.shown) context_->Remove(entry.ais, false);
      entry =
          Entry{MakePresentation(solid->shape, solid->colour), solid->shape, solid->colour, false};
      if (visible) {
        context_->Display(entry.ais, AIS_Shaded, 0, false);
        entry.shown = true;
      }
      ++changes.replaced;
      continue;
    }
    if (visible && !entry.shown) {
      context_->Display(entry.ais, AIS_Shaded, 0, false);
      entry.shown = true;
      ++changes.shown;
    } else if (!visible && entry.shown) {
      context_->Erase(entry.ais, false);
      entry.shown = false;
      ++changes.hidden;
    }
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
  if (changes.Total() > 0) Reselect();
  return changes;
}

void Scene::Clear() {
  for (auto& [tag, entry] : entries_) context_->Remove(entry.ais, false);
  entries_.clear();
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
  if (it->second.shown) context_->AddOrRemoveSelected(it->second.ais, false);
}

int Scene::ShownCount() const {
  int count = 0;
  for (const auto& [tag, entry] : entries_) count += entry.shown ? 1 : 0;
  return count;
}

}  // namespace korvex::app
