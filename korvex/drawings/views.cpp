// Hidden-line removal through HLRBRep_Algo; the visible and hidden compounds (sharp edges and
// outlines of round faces) are read back edge by edge.
#include "korvex/drawings/views.h"

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <numbers>

namespace korvex::drawings {
namespace {

constexpr double kMm = 1000;

void AddEdges(const TopoDS_Shape& compound, Pen pen, ViewEdges& out) {
  if (compound.IsNull()) return;
  for (TopExp_Explorer ex(compound, TopAbs_EDGE); ex.More(); ex.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
    const double u0 = curve.FirstParameter(), u1 = curve.LastParameter();
    if (curve.GetType() == GeomAbs_Line) {
      const gp_Pnt a = curve.Value(u0), b = curve.Value(u1);
      out.lines.push_back({pen, a.X() * kMm, a.Y() * kMm, b.X() * kMm, b.Y() * kMm});
      continue;
    }
    if (curve.GetType() == GeomAbs_Circle) {
      const gp_Circ c = curve.Circle();
      const double cx = c.Location().X() * kMm, cy = c.Location().Y() * kMm;
      const double r = c.Radius() * kMm;
      if (u1 - u0 >= 2 * std::numbers::pi - 1e-9) {
        out.circles.push_back({pen, cx, cy, r});
        continue;
      }
      // Angles in the view plane, counter-clockwise: a circle turning the other way runs from
      // its last point to its first.
      const gp_Pnt a = curve.Value(u0), b = curve.Value(u1);
      double a0 = std::atan2(a.Y() * kMm - cy, a.X() * kMm - cx) * 180 / std::numbers::pi;
      double a1 = std::atan2(b.Y() * kMm - cy, b.X() * kMm - cx) * 180 / std::numbers::pi;
      if (c.Axis().Direction().Z() < 0) std::swap(a0, a1);
      out.arcs.push_back({pen, cx, cy, r, a0, a1});
      continue;
    }
    GCPnts_TangentialDeflection points(curve, 0.2, 1e-4 * kMm);
    for (int i = 1; i < points.NbPoints(); ++i) {
      const gp_Pnt a = points.Value(i), b = points.Value(i + 1);
      out.lines.push_back({pen, a.X() * kMm, a.Y() * kMm, b.X() * kMm, b.Y() * kMm});
    }
  }
}

}  // namespace

ViewEdges ProjectView(const TopoDS_Shape& solid, ViewSide side) {
  // The projector's frame: its main direction points at the viewer, its X to the viewer's right.
  const gp_Ax2 frame = side == ViewSide::Top
                           ? gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0))
                           : gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0));
  Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
  algo->Add(solid);
  algo->Projector(HLRAlgo_Projector(frame));
  algo->Update();
  algo->Hide();
  HLRBRep_HLRToShape result(algo);
  ViewEdges edges;
  AddEdges(result.VCompound(), Pen::Visible, edges);
  AddEdges(result.OutLineVCompound(), Pen::Visible, edges);
  AddEdges(result.HCompound(), Pen::Hidden, edges);
  AddEdges(result.OutLineHCompound(), Pen::Hidden, edges);
  return edges;
}

}  // namespace korvex::drawings
