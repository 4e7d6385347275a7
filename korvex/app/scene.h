// The drawing as the 3D view shows it: one shaded AIS_Shape with black face edges per visible
// solid, in the host palette's colour. Sync compares each solid with what is on screen and touches
// only what changed (a new, reshaped, restyled, removed or newly hidden solid), so the view can
// follow a command as it builds the mould without redisplaying the whole drawing. The new solids of
// one Sync are meshed side by side before they are displayed. Solids of one order code that are
// the same shape moved (the pillars, bushes, pins and screws of one size) share one mesh: it is
// made once, for the first of them, and the others show it where each of them stands.
//
// While a command runs the view may leave cuts waiting: a plate is then shown as it was before its
// holes (the components standing in them hide the difference) and meshed once more only when the
// cuts are made, instead of forcing every cut one at a time as the build goes. When those cuts are
// made side by side at the end, each cut solid may be copied and meshed for the view on the
// cutting threads (Prepare), filling the cores while the last cuts finish; the next Sync shows
// what was prepared.
#pragma once

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "korvex/io/shape_signature.h"

namespace korvex {
class Document;
struct SolidEntity;
}  // namespace korvex

namespace korvex::app {

class Scene {
 public:
  explicit Scene(Handle(AIS_InteractiveContext) context);

  struct Changes {
    int added = 0, replaced = 0, removed = 0, shown = 0, hidden = 0;
    int Total() const { return added + replaced + removed + shown + hidden; }
  };
  enum class Cuts {
    Make,  // show every solid finished, making the cuts that wait on it
    Wait,  // show a solid with waiting cuts as it is without them, and leave them waiting
  };
  // Brings the displayed solids up to the drawing; solids on a layer of `hiddenLayers` are not
  // shown. Does not redraw the view.
  Changes Sync(const Document& doc, const std::set<std::int16_t>& hiddenLayers,
               Cuts cuts = Cuts::Make);
  // Copies and meshes what `solid` shows, now that its cuts are made, for the next Sync to show
  // instead of copying and meshing it then. Safe on several threads at once, and beside a frame
  // drawn behind, while nothing else uses the scene; a failure leaves the work to Sync.
  void Prepare(const SolidEntity& solid);
  // Forgets every solid (a new or another drawing).
  void Clear();

  // The tag of a displayed object, 0 for one that is not a solid of the drawing.
  int TagOf(const Handle(AIS_InteractiveObject) & object) const;
  // Makes the solid the context's only selected object (0: none).
  void Select(int tag);
  int SelectedTag() const { return selected_; }
  // Solids on screen now.
  int ShownCount() const;
  // The shape the view shows of a solid, null when it is not on screen.
  const TopoDS_Shape* ShownShape(int tag) const;
  // Makes the solids on screen pickable. Picking needs a selection structure per solid that costs
  // about as much as its display, so it is made only once the pointer is over the view.
  void MakePickable();
  // The presentation of a solid on screen, null when it is not on screen.
  Handle(AIS_Shape) Presentation(int tag) const;

 private:
  // The shape that solids of one order code show when they are the same shape moved: the first
  // one's, meshed once with the deflection it asked for.
  struct SharedMesh {
    std::vector<std::pair<std::string, std::string>> texts;  // the bill-of-materials texts
    ShapeSignature signature;
    gp_Trsf frame;       // the first solid's frame
    TopoDS_Shape shown;  // what the first solid shows; the others show it moved
    double deflection = 0;
  };
  struct Entry {
    Handle(AIS_Shape) ais;
    TopoDS_Shape shape;
    int colour = 0;
    bool shown = false;
    bool pickable = false;
    std::shared_ptr<const SharedMesh> mesh;  // null for a solid with a mesh of its own
  };
  void MakePickable(Entry& entry);
  Entry MakeEntry(const SolidEntity& solid, const TopoDS_Shape& shape);
  // The view's own copy of a solid's shape: the prepared one when it was made from this shape.
  TopoDS_Shape CopyToShow(int tag, const TopoDS_Shape& shape);
  Handle(AIS_Shape) MakePresentation(const TopoDS_Shape& shape, int colour) const;
  void Reselect();

  Handle(AIS_InteractiveContext) context_;
  std::map<int, Entry> entries_;
  std::vector<std::shared_ptr<SharedMesh>> sharedMeshes_;  // those a solid of the scene uses
  struct Prepared {
    TopoDS_Shape from;  // the solid's shape it was copied from
    TopoDS_Shape copy;  // meshed
  };
  std::mutex preparedMutex_;
  std::map<int, Prepared> prepared_;  // by tag, until the next Sync
  int selected_ = 0;
};

}  // namespace korvex::app
