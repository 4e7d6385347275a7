// Half-line crossings with one warm intersector per solid.
#include "korvex/modeller/crossings.h"

#include <BRepGProp_Face.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <set>

namespace korvex {

struct RayCache {
  TopoDS_Shape loaded;  // the shape the intersector was prepared for
  IntCurvesFace_ShapeIntersector intersector;
};

namespace crossings {
namespace {

// A waiting tool's box grown by this much (model units) on every side: a ray outside it cannot
// meet anything the cut would make.
constexpr double kToolMargin = 1e-5;

// Copies share their cache, so a solid whose shape has moved on gets a new one rather than
// reloading the shared one.
IntCurvesFace_ShapeIntersector& IntersectorOf(SolidEntity& solid, const TopoDS_Shape& shape) {
  if (!solid.rayCache || !solid.rayCache->loaded.IsEqual(shape)) {
    auto cache = std::make_shared<RayCache>();
    cache->loaded = shape;
    cache->intersector.Load(shape, Precision::Confusion());
    solid.rayCache = std::move(cache);
  }
  return solid.rayCache->intersector;
}

bool LineMeetsBox(const gp_Lin& line, const std::array<double, 6>& box) {
  const gp_Pnt& o = line.Location();
  const gp_Dir& d = line.Direction();
  double lo = -Precision::Infinite(), hi = Precision::Infinite();
  for (int k = 0; k < 3; ++k) {
    const double min = box[k] - kToolMargin, max = box[k + 3] + kToolMargin;
    const double ok = o.Coord(k + 1), dk = d.Coord(k + 1);
    if (std::abs(dk) < 1e-12) {
      if (ok < min || ok > max) return false;
      continue;
    }
    double t0 = (min - ok) / dk, t1 = (max - ok) / dk;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

// The shape the line meets as the finished solid would: the uncut shape while the line passes
// clear of every waiting tool, else the finished one.
const TopoDS_Shape& ShapeFor(const SolidEntity& solid, const gp_Lin& line) {
  const SolidShape& shape = solid.shape;
  for (const SolidShape::WaitingCut& c : shape.Waiting())
    if (LineMeetsBox(line, c.box)) return shape.Get();
  return shape.Uncut();
}

gp_Dir NormalAt(const TopoDS_Face& face, double u, double v, const gp_Dir& fallback) {
  BRepGProp_Face props(face);
  gp_Pnt p;
  gp_Vec n;
  props.Normal(u, v, p, n);
  if (n.Magnitude() < Precision::Confusion()) return fallback;  // an apex
  return gp_Dir(n);
}

}  // namespace

std::vector<Hit> AxisCrossings(const std::vector<SolidPtr>& solids, const gp_Pnt& origin,
                               const gp_Dir& direction) {
  const gp_Lin line(origin, direction);
  std::vector<Hit> hits;
  std::set<const SolidEntity*> seen;
  for (const SolidPtr& solid : solids) {
    if (!seen.insert(solid.get()).second) continue;  // listed twice: crossed once
    IntCurvesFace_ShapeIntersector& inter = IntersectorOf(*solid, ShapeFor(*solid, line));
    inter.Perform(line, -kLevelTolerance, Precision::Infinite());
    if (!inter.IsDone()) continue;
    std::vector<Hit> own;
    for (int i = 1; i <= inter.NbPnt(); ++i) {
      Hit h{solid, inter.WParameter(i), inter.Pnt(i), -direction};
      h.normal = NormalAt(inter.Face(i), inter.UParameter(i), inter.VParameter(i), -direction);
      own.push_back(h);
    }
    std::stable_sort(own.begin(), own.end(),
                     [](const Hit& a, const Hit& b) { return a.parameter < b.parameter; });
    // One crossing per level of this solid: an edge is shared by two faces.
    for (const Hit& h : own)
      if (hits.empty() || hits.back().solid != solid ||
          h.parameter - hits.back().parameter > kLevelTolerance)
        hits.push_back(h);
  }
  // Stable: at a level two solids share, their crossings keep the order of `solids`.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.parameter < b.parameter; });
  return hits;
}

}  // namespace crossings
}  // namespace korvex
