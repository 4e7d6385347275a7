// A solid's frame and the signature of its shape (see shape_signature.h).
#include "korvex/io/shape_signature.h"

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <optional>

#include "korvex/host/document.h"
#include "korvex/host/recipe.h"

namespace korvex {
namespace {

// Vertices closer than this (metres) are the same point; far below any feature of a part.
constexpr double kSamePoint = 1e-7;

// The result takes coordinates in the frame to drawing coordinates, so (0, 0, 0) lands on
// `origin`. `x` need not be perpendicular to `z`: gp_Ax3 keeps only its perpendicular part.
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
      // The zero tests come first because IsParallel throws on a vector without length.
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
      // The move is applied after the inner frame, so nested moves take effect from the innermost
      // outwards.
      if (inner) inner->PreMultiply(r.move);
      return inner;
    }
  }
  return std::nullopt;
}

}  // namespace

gp_Trsf SolidFrame(const SolidEntity& solid, const TopoDS_Shape& shape) {
  if (solid.recipe)
    if (std::optional<gp_Trsf> frame = RecipeFrame(*solid.recipe); frame && !frame->IsNegative())
      return *frame;
  // Without a usable recipe frame the result is a pure shift that ignores how the solid is turned;
  // a void box leaves the identity.
  Bnd_Box box;
  // The false keeps any triangulation out of the box, so meshing a shape does not shift its
  // centre.
  BRepBndLib::Add(shape, box, false);
  gp_Trsf frame;
  if (!box.IsVoid()) {
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    frame.SetTranslation(gp_Vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2));
  }
  return frame;
}

ShapeSignature SignatureOf(const TopoDS_Shape& shape, const gp_Trsf& frame) {
  ShapeSignature sig;
  // The maps hold a shared subshape once: a plain box gives 6 faces, 12 edges and 8 vertices,
  // though two faces use each edge.
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
  sig.faces = faces.Extent();
  sig.edges = edges.Extent();
  const gp_Trsf toFrame = frame.Inverted();
  for (int i = 1; i <= vertices.Extent(); ++i)
    sig.vertices.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Transformed(toFrame).XYZ());
  // Vertices with equal x end up in no particular order, so SameShape has to try every candidate
  // in a narrow band of x.
  std::sort(sig.vertices.begin(), sig.vertices.end(),
            [](const gp_XYZ& a, const gp_XYZ& b) { return a.X() < b.X(); });
  return sig;
}

// Pairs each vertex of `b` with an unused one of `a`; as the sizes are equal, success leaves none
// of `a` over.
bool SameShape(const ShapeSignature& a, const ShapeSignature& b) {
  if (a.faces != b.faces || a.edges != b.edges || a.vertices.size() != b.vertices.size())
    return false;
  std::vector<bool> used(a.vertices.size(), false);
  for (const gp_XYZ& p : b.vertices) {
    // The binary search relies on `a` being sorted by x. For p.X() = 0.05 the candidates run from
    // 0.0499999 to 0.0500001.
    auto from = std::lower_bound(a.vertices.begin(), a.vertices.end(), p.X() - kSamePoint,
                                 [](const gp_XYZ& q, double x) { return q.X() < x; });
    bool found = false;
    for (auto it = from; it != a.vertices.end() && it->X() <= p.X() + kSamePoint; ++it) {
      const std::size_t i = static_cast<std::size_t>(it - a.vertices.begin());
      // Marking a vertex as used makes coincident vertices count: two of them in `b` need two in
      // `a`.
      if (!used[i] && it->IsEqual(p, kSamePoint)) {
        used[i] = found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace korvex
