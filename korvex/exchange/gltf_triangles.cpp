// The meshed faces of a part, read out for glTF. Normals come from the surface at each vertex's
// (u, v), as the mesh's nodes lie on it; where the surface has none (a cone's apex, a degenerate
// edge) the vertex takes the mean of its triangles' normals instead.
#include "korvex/exchange/gltf_triangles.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvex::exchange {
namespace {

// The drawing's (x, y, z) seen with glTF's Y up: its Z becomes Y, its Y points out of the screen
// towards -Z.
std::array<float, 3> YUp(const gp_XYZ& p) {
  return {static_cast<float>(p.X()), static_cast<float>(p.Z()), static_cast<float>(-p.Y())};
}

template <typename T>
void WriteArray(std::ostream& out, const std::vector<T>& values) {
  // glTF is little-endian, as is every host we build for.
  out.write(reinterpret_cast<const char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(T)));
}

const Handle(Poly_Triangulation) & TriangulationOf(const TopoDS_Face& face, gp_Trsf& trsf) {
  TopLoc_Location location;
  const Handle(Poly_Triangulation)& triangulation = BRep_Tool::Triangulation(face, location);
  trsf = location.Transformation();
  return triangulation;
}

// The triangle's corners (1-based nodes), turned round on a flipped face.
std::array<int, 3> Corners(const Poly_Triangulation& triangulation, int i, bool flipped) {
  int a = 0, b = 0, c = 0;
  triangulation.Triangle(i).Get(a, b, c);
  if (flipped) std::swap(b, c);
  return {a, b, c};
}

// Each node's mean of its triangles' normals (weighted by their areas), for the nodes where the
// surface gives none.
std::vector<gp_XYZ> MeanNormals(const Poly_Triangulation& triangulation, const gp_Trsf& trsf,
                                bool flipped) {
  std::vector<gp_XYZ> sums(static_cast<std::size_t>(triangulation.NbNodes()) + 1, gp_XYZ());
  for (int i = 1; i <= triangulation.NbTriangles(); ++i) {
    const auto corner = Corners(triangulation, i, flipped);
    const gp_XYZ p0 = triangulation.Node(corner[0]).Transformed(trsf).XYZ();
    const gp_XYZ p1 = triangulation.Node(corner[1]).Transformed(trsf).XYZ();
    const gp_XYZ p2 = triangulation.Node(corner[2]).Transformed(trsf).XYZ();
    const gp_XYZ normal = (p1 - p0).Crossed(p2 - p0);
    for (int n : corner) sums[static_cast<std::size_t>(n)] += normal;
  }
  return sums;
}

}  // namespace

GltfTriangles::GltfTriangles(const TopoDS_Shape& shape) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  min_ = {kInf, kInf, kInf};
  max_ = {-kInf, -kInf, -kInf};
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& face = TopoDS::Face(e.Current());
    gp_Trsf trsf;
    const Handle(Poly_Triangulation)& triangulation = TriangulationOf(face, trsf);
    if (triangulation.IsNull() || triangulation->NbTriangles() == 0) continue;
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    faces_.push_back({face, reversed != trsf.IsNegative()});
    vertices_ += static_cast<std::size_t>(triangulation->NbNodes());
    triangles_ += static_cast<std::size_t>(triangulation->NbTriangles());
    for (int i = 1; i <= triangulation->NbNodes(); ++i) {
      const auto p = YUp(triangulation->Node(i).Transformed(trsf).XYZ());
      for (int k = 0; k < 3; ++k) {
        min_[k] = std::min(min_[k], p[k]);
        max_[k] = std::max(max_[k], p[k]);
      }
    }
  }
}

void GltfTriangles::WritePositions(std::ostream& out) const {
  std::vector<float> values;
  for (const Face& f : faces_) {
    gp_Trsf trsf;
    const Handle(Poly_Triangulation)& triangulation = TriangulationOf(f.face, trsf);
    values.clear();
    for (int i = 1; i <= triangulation->NbNodes(); ++i) {
      const auto p = YUp(triangulation->Node(i).Transformed(trsf).XYZ());
      values.insert(values.end(), p.begin(), p.end());
    }
    WriteArray(out, values);
  }
}

void GltfTriangles::WriteNormals(std::ostream& out) const {
  std::vector<float> values;
  for (const Face& f : faces_) {
    gp_Trsf trsf;
    const Handle(Poly_Triangulation)& triangulation = TriangulationOf(f.face, trsf);
    // The surface in the face's location, as the nodes are placed.
    const BRepAdaptor_Surface surface(f.face, false);
    BRepLProp_SLProps props(surface, 1, Precision::Confusion());
    const bool onSurface = triangulation->HasUVNodes();
    std::vector<gp_XYZ> means;
    values.clear();
    for (int i = 1; i <= triangulation->NbNodes(); ++i) {
      gp_XYZ normal;
      if (onSurface) {
        const gp_Pnt2d uv = triangulation->UVNode(i);
        props.SetParameters(uv.X(), uv.Y());
      }
      if (onSurface && props.IsNormalDefined()) {
        normal = props.Normal().XYZ();
        if (f.flipped) normal.Reverse();
      } else {
        if (means.empty()) means = MeanNormals(*triangulation, trsf, f.flipped);
        normal = means[static_cast<std::size_t>(i)];
        const double length = normal.Modulus();
        normal = length > 0 ? normal / length : gp_XYZ(0, 0, 1);
      }
      const auto n = YUp(normal);
      values.insert(values.end(), n.begin(), n.end());
    }
    WriteArray(out, values);
  }
}

void GltfTriangles::WriteIndices(std::ostream& out) const {
  std::vector<std::uint16_t> shorts;
  std::vector<std::uint32_t> longs;
  std::size_t base = 0;
  for (const Face& f : faces_) {
    gp_Trsf trsf;
    const Handle(Poly_Triangulation)& triangulation = TriangulationOf(f.face, trsf);
    shorts.clear();
    longs.clear();
    for (int i = 1; i <= triangulation->NbTriangles(); ++i)
      for (int node : Corners(*triangulation, i, f.flipped)) {
        const std::size_t index = base + static_cast<std::size_t>(node) - 1;
        if (ShortIndices())
          shorts.push_back(static_cast<std::uint16_t>(index));
        else
          longs.push_back(static_cast<std::uint32_t>(index));
      }
    WriteArray(out, shorts);
    WriteArray(out, longs);
    base += static_cast<std::size_t>(triangulation->NbNodes());
  }
}

}  // namespace korvex::exchange
