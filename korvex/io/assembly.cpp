// Parts and instances of a drawing. A solid's frame comes from how the modeller made it (its first
// primitive, moved as the solid was), else from the centre of its box; two solids of one CODE
// share a part only when, seen from their frames, they have the same faces, edges and vertices.
// The check keeps a wrong placement out of the file whatever the frames say.
#include "korvex/io/assembly.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "korvex/host/document.h"
#include "korvex/host/recipe.h"

namespace korvex {
namespace {

// Vertices closer than this (metres) are the same point; far below any feature of a part.
constexpr double kSamePoint = 1e-7;

std::optional<gp_Trsf> FrameOf(const gp_Pnt& origin, const gp_Vec& z, const gp_Vec& x) {
  try {
    gp_Trsf frame;
    frame.SetDisplacement(gp_Ax3(), gp_Ax3(origin, gp_Dir(z), gp_Dir(x)));
    return frame;
  } catch (const Standard_Failure&) {
    return std::nullopt;  // a zero or parallel direction: no frame from this recipe
  }
}

// The frame of the solid's first primitive, carried along by every move made since.
std::optional<gp_Trsf> RecipeFrame(const Recipe& r) {
  switch (r.kind) {
    case Recipe::Kind::Box:
      if (r.first.Magnitude() == 0 || r.second.Magnitude() == 0 || r.first.IsParallel(r.second, 0))
        return std::nullopt;
      return FrameOf(r.origin, r.first.Crossed(r.second), r.first);
    case Recipe::Kind::Piece:
      return FrameOf(r.piece.start, gp_Vec(r.piece.axis), gp_Vec(r.piece.reference));
    case Recipe::Kind::Union:
    case Recipe::Kind::Cut:
      if (r.parts.empty()) return std::nullopt;
      return RecipeFrame(*r.parts.front());
    case Recipe::Kind::Move: {
      if (r.parts.empty()) return std::nullopt;
      std::optional<gp_Trsf> inner = RecipeFrame(*r.parts.front());
      if (inner) inner->PreMultiply(r.move);
      return inner;
    }
  }
  return std::nullopt;
}

gp_Trsf Frame(const SolidEntity& solid) {
  if (solid.recipe)
    if (std::optional<gp_Trsf> frame = RecipeFrame(*solid.recipe); frame && !frame->IsNegative())
      return *frame;
  Bnd_Box box;
  BRepBndLib::Add(solid.shape, box, false);
  gp_Trsf frame;
  if (!box.IsVoid()) {
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    frame.SetTranslation(gp_Vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2));
  }
  return frame;
}

// What the solid looks like from its frame: enough to tell a moved copy from a different shape.
struct Signature {
  int faces = 0, edges = 0;
  std::vector<gp_XYZ> vertices;  // sorted by x
};

Signature SignatureOf(const TopoDS_Shape& shape, const gp_Trsf& frame) {
  Signature sig;
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  sig.faces = faces.Extent();
  sig.edges = edges.Extent();
  const gp_Trsf toFrame = frame.Inverted();
  for (int i = 1; i <= vertices.Extent(); ++i)
    sig.vertices.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Transformed(toFrame).XYZ());
  std::sort(sig.vertices.begin(), sig.vertices.end(),
            [](const gp_XYZ& a, const gp_XYZ& b) { return a.X() < b.X(); });
  return sig;
}

bool SameShape(const Signature& a, const Signature& b) {
  if (a.faces != b.faces || a.edges != b.edges || a.vertices.size() != b.vertices.size())
    return false;
  std::vector<bool> used(a.vertices.size(), false);
  for (const gp_XYZ& p : b.vertices) {
    auto from = std::lower_bound(a.vertices.begin(), a.vertices.end(), p.X() - kSamePoint,
                                 [](const gp_XYZ& q, double x) { return q.X() < x; });
    bool found = false;
    for (auto it = from; it != a.vertices.end() && it->X() <= p.X() + kSamePoint; ++it) {
      const std::size_t i = static_cast<std::size_t>(it - a.vertices.begin());
      if (!used[i] && it->IsEqual(p, kSamePoint)) {
        used[i] = found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

// The solid's geometry in its frame, with no location and nothing shared with the drawing, so
// that meshing it never touches what the drawing's other writers read.
TopoDS_Shape LocalCopy(const SolidEntity& solid, const gp_Trsf& frame) {
  const TopoDS_Shape& shape = solid.shape;
  gp_Trsf toFrame = frame.Inverted();
  toFrame.Multiply(shape.Location().Transformation());
  try {
    return BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), toFrame, true).Shape();
  } catch (const Standard_Failure& e) {
    throw std::runtime_error("solid " + std::to_string(solid.tag) +
                             ": cannot place it as a part: " + e.GetMessageString());
  }
}

}  // namespace

Assembly MakeAssembly(const Document& doc) {
  Assembly assembly;
  // Candidates for sharing: same texts, layer and colour; each with the signatures of its parts.
  using Key = std::tuple<std::vector<std::pair<std::string, std::string>>, std::int16_t, int>;
  std::map<Key, std::vector<std::pair<std::size_t, Signature>>> candidates;
  for (const SolidPtr& s : doc.Solids()) {
    const AttributeData* record = s->MouldRecord();
    const gp_Trsf frame = Frame(*s);
    AssemblyInstance instance{0, frame, {}, s->tag, record};
    std::vector<std::pair<std::size_t, Signature>>* sharing = nullptr;
    Signature sig;
    if (s->Code()) {
      sharing = &candidates[Key{record->texts, s->layer, s->colour}];
      sig = SignatureOf(s->shape, frame);
      auto same = std::find_if(sharing->begin(), sharing->end(),
                               [&](const auto& c) { return SameShape(c.second, sig); });
      if (same != sharing->end()) {
        instance.part = same->first;
        assembly.instances.push_back(instance);
        continue;
      }
    }
    AssemblyPart part;
    part.shape = LocalCopy(*s, frame);
    part.name = PartName(*s);
    if (record)
      if (const std::string* description = record->Text("DESCRIPTION"))
        part.description = *description;
    part.colour = s->colour;
    part.layer = doc.LayerName(s->layer);
    instance.part = assembly.parts.size();
    assembly.parts.push_back(std::move(part));
    assembly.instances.push_back(instance);
    if (sharing) sharing->emplace_back(instance.part, std::move(sig));
  }
  std::map<std::string, int> solidsNamed, numbered;
  for (const AssemblyInstance& i : assembly.instances) ++solidsNamed[assembly.parts[i.part].name];
  for (AssemblyInstance& i : assembly.instances) {
    i.name = assembly.parts[i.part].name;
    if (solidsNamed[i.name] > 1) i.name += " (" + std::to_string(++numbered[i.name]) + ")";
  }
  return assembly;
}

std::string PartName(const SolidEntity& solid) {
  if (const std::string* code = solid.Code()) return *code;
  return "solid " + std::to_string(solid.tag);
}

}  // namespace korvex
