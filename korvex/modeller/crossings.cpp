// Half-line crossings with one warm intersector per solid.
#include "korvex/modeller/crossings.h"

#include <BRepGProp_Face.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <set>

namespace korvex {

struct RayCache {
  IntCurvesFace_ShapeIntersector intersector;
};

namespace crossings {
namespace {

IntCurvesFace_ShapeIntersector& IntersectorOf(SolidEntity& solid) {
  if (!solid.rayCache) {
    auto cache = std::make_shared<RayCache>();
    cache->intersector.Load(solid.shape, Precision::Confusion());
    solid.rayCache = std::move(cache);
  }
  return solid.rayCache->intersector;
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
    IntCurvesFace_ShapeIntersector& inter = IntersectorOf(*solid);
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
