// Strips of triangles for plain cylinder faces, written into the faces and their edges as
// BRepMesh writes its own meshes (see cylinder_strips.h).
#include "korvex/display/cylinder_strips.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace korvex::display {
namespace {

constexpr double kParameterTolerance = 1e-7;

// A cylinder face of one wire: two full circles, one at each end of its parameter range along the
// axis, joined by a seam.
struct PlainCylinder {
  TopoDS_Edge circles[2];
  TopoDS_Edge seam;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

std::optional<PlainCylinder> AsPlainCylinder(const TopoDS_Face& face) {
  if (BRepAdaptor_Surface(face, false).GetType() != GeomAbs_Cylinder) return std::nullopt;
  TopTools_IndexedMapOfShape wires, edges;
  TopExp::MapShapes(face, TopAbs_WIRE, wires);
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  if (wires.Extent() != 1 || edges.Extent() != 3) return std::nullopt;
  PlainCylinder cylinder;
  int circles = 0;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    if (BRep_Tool::IsClosed(edge, face)) {
      cylinder.seam = edge;
    } else if (circles < 2 && BRep_Tool::IsClosed(edge) &&
               BRepAdaptor_Curve(edge).GetType() == GeomAbs_Circle) {
      cylinder.circles[circles++] = edge;
    } else {
      return std::nullopt;
    }
  }
  if (circles != 2 || cylinder.seam.IsNull()) return std::nullopt;
  BRepTools::UVBounds(face, cylinder.u0, cylinder.u1, cylinder.v0, cylinder.v1);
  if (std::abs(cylinder.u1 - cylinder.u0 - 2 * M_PI) > kParameterTolerance ||
      cylinder.v1 - cylinder.v0 <= kParameterTolerance)
    return std::nullopt;
  return cylinder;
}

// An edge's nodes on the strip, in the order of the edge's own parameter: each node's parameter
// is where the edge's curve on the face (a line in the face's parameters) passes through it.
// Null when the curve on the face is not such a line or does not run from node to node.
Handle(Poly_PolygonOnTriangulation)
    NodesOnStrip(const TopoDS_Edge& edge, const TopoDS_Face& face,
                 const std::vector<std::pair<gp_Pnt2d, int>>& candidates, double deflection) {
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) onFace = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (onFace.IsNull()) return nullptr;
  const Geom2dAdaptor_Curve curve(onFace);
  if (curve.GetType() != GeomAbs_Line) return nullptr;
  const gp_Lin2d line = curve.Line();
  std::vector<std::pair<double, int>> nodes;
  for (const auto& [uv, node] : candidates) {
    if (line.Distance(uv) > kParameterTolerance) continue;
    nodes.emplace_back(ElCLib::Parameter(line, uv), node);
  }
  std::sort(nodes.begin(), nodes.end());
  if (nodes.size() < 2 || std::abs(nodes.front().first - first) > kParameterTolerance ||
      std::abs(nodes.back().first - last) > kParameterTolerance)
    return nullptr;
  TColStd_Array1OfInteger indices(1, static_cast<int>(nodes.size()));
  TColStd_Array1OfReal parameters(1, static_cast<int>(nodes.size()));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    parameters(static_cast<int>(i) + 1) = nodes[i].first;
    indices(static_cast<int>(i) + 1) = nodes[i].second;
  }
  Handle(Poly_PolygonOnTriangulation) polygon =
      new Poly_PolygonOnTriangulation(indices, parameters);
  polygon->Deflection(deflection);
  return polygon;
}

bool MeshPlainCylinder(const TopoDS_Face& face, double deflection, double angle) {
  TopLoc_Location faceLocation;
  if (!BRep_Tool::Triangulation(face, faceLocation).IsNull()) return false;
  const std::optional<PlainCylinder> cylinder = AsPlainCylinder(face);
  if (!cylinder) return false;
  // BRepMesh discretises an edge with half the angle asked for.
  const BRepAdaptor_Curve circle(cylinder->circles[0]);
  const GCPnts_TangentialDeflection points(circle, angle / 2, deflection);
  if (points.NbPoints() < 4) return false;
  const int n = points.NbPoints() - 1;
  const double radius = circle.Circle().Radius();

  // Nodes in the face's own frame: a ring at each end of the axis, the seam's nodes twice.
  TopoDS_Face unplaced = face;
  unplaced.Location(TopLoc_Location());
  TopLoc_Location surfaceLocation;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(unplaced, surfaceLocation);
  const auto node = [n](int ring, int j) { return ring * (n + 1) + j + 1; };
  Handle(Poly_Triangulation) strip = new Poly_Triangulation(2 * (n + 1), 2 * n, true);
  std::vector<std::pair<gp_Pnt2d, int>> uvNodes;
  for (int ring = 0; ring < 2; ++ring)
    for (int j = 0; j <= n; ++j) {
      const gp_Pnt2d uv(cylinder->u0 + (cylinder->u1 - cylinder->u0) * j / n,
                        ring == 0 ? cylinder->v0 : cylinder->v1);
      strip->SetNode(node(ring, j),
                     surface->Value(uv.X(), uv.Y()).Transformed(surfaceLocation.Transformation()));
      strip->SetUVNode(node(ring, j), uv);
      uvNodes.emplace_back(uv, node(ring, j));
    }
  // Counter-clockwise in the face's parameters, as BRepMesh makes its triangles.
  for (int j = 0, t = 1; j < n; ++j) {
    strip->SetTriangle(t++, Poly_Triangle(node(0, j), node(0, j + 1), node(1, j + 1)));
    strip->SetTriangle(t++, Poly_Triangle(node(0, j), node(1, j + 1), node(1, j)));
  }
  const double sagitta = radius * (1 - std::cos(M_PI / n));
  strip->Deflection(sagitta);

  const Handle(Poly_PolygonOnTriangulation)
      onCircles[2] = {NodesOnStrip(cylinder->circles[0], face, uvNodes, sagitta),
                      NodesOnStrip(cylinder->circles[1], face, uvNodes, sagitta)};
  const Handle(Poly_PolygonOnTriangulation) onSeam[2] = {
      NodesOnStrip(TopoDS::Edge(cylinder->seam.Oriented(TopAbs_FORWARD)), face, uvNodes, sagitta),
      NodesOnStrip(TopoDS::Edge(cylinder->seam.Oriented(TopAbs_REVERSED)), face, uvNodes, sagitta)};
  // Each circle on a ring of its own, each side of the seam on the ends of the rings.
  if (onCircles[0].IsNull() || onCircles[1].IsNull() || onSeam[0].IsNull() || onSeam[1].IsNull() ||
      onCircles[0]->NbNodes() != n + 1 || onCircles[1]->NbNodes() != n + 1 ||
      onSeam[0]->NbNodes() != 2 || onSeam[1]->NbNodes() != 2 ||
      (onCircles[0]->Node(1) > n + 1) == (onCircles[1]->Node(1) > n + 1))
    return false;
  BRep_Builder builder;
  builder.UpdateFace(face, strip);
  const TopLoc_Location& placed = face.Location();
  builder.UpdateEdge(cylinder->circles[0], onCircles[0], strip, placed);
  builder.UpdateEdge(cylinder->circles[1], onCircles[1], strip, placed);
  builder.UpdateEdge(cylinder->seam, onSeam[0], onSeam[1], strip, placed);
  return true;
}

}  // namespace

int MeshPlainCylinders(const TopoDS_Shape& shape, double deflection, double angle) {
  int meshed = 0;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    meshed += MeshPlainCylinder(TopoDS::Face(face.Current()), deflection, angle) ? 1 : 0;
  return meshed;
}

}  // namespace korvex::display
