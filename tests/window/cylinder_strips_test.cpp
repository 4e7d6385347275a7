// The view's strips for plain cylinder faces: which faces get one, that BRepMesh keeps them and
// meshes the rest to the same nodes on every shared edge, and that the whole mesh encloses the
// solid facing outwards.
#include "korvex/display/cylinder_strips.h"

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace korvex::display {
namespace {

// Turns the millimetres in which the cases are written into the metres of the shapes: 20 becomes
// 0.02.
constexpr double kMm = 0.001;

// The three lengths are in millimetres, but the corner is used as it comes, so it has to be made
// with Mm. The same holds for the base point of Cylinder.
TopoDS_Shape Box(double dx, double dy, double dz, gp_Pnt at = gp_Pnt()) {
  return BRepPrimAPI_MakeBox(at, dx * kMm, dy * kMm, dz * kMm).Shape();
}

TopoDS_Shape Cylinder(double r, double h, gp_Pnt at, gp_Dir axis = gp::DZ()) {
  return BRepPrimAPI_MakeCylinder(gp_Ax2(at, axis), r * kMm, h * kMm).Shape();
}

gp_Pnt Mm(double x, double y, double z) {
  return gp_Pnt(x * kMm, y * kMm, z * kMm);
}

// The volume the faces' meshes enclose, each face's triangles turned as the face is.
double MeshVolume(const TopoDS_Shape& shape) {
  // Adds up the signed tetrahedra between the origin and each triangle, a · (b × c) / 6; the
  // corners (1,0,0), (0,1,0) and (0,0,1) give 1/6. For a closed mesh facing outwards the sum is
  // the volume wherever the origin lies, while a face turned the wrong way is subtracted and
  // spoils it.
  double volume = 0;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    const TopoDS_Face& face = TopoDS::Face(e.Current());
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
    // Without one of its faces the mesh is not closed; the 0 then fails the caller's comparison.
    if (mesh.IsNull()) return 0;
    for (int i = 1; i <= mesh->NbTriangles(); ++i) {
      int a = 0, b = 0, c = 0;
      mesh->Triangle(i).Get(a, b, c);
      // The triangles are stored in the sense of the surface, so a reversed face needs two corners
      // swapped to face out of the solid.
      if (face.Orientation() == TopAbs_REVERSED) std::swap(b, c);
      const auto at = [&](int n) { return mesh->Node(n).Transformed(location).XYZ(); };
      volume += at(a).Dot(at(b).Crossed(at(c))) / 6;
    }
  }
  return volume;
}

// The largest distance between the nodes two faces' meshes put on one edge; -1 where an edge has
// no nodes on a face's mesh or other counts of them.
double LargestSeamGap(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape facesOf;
  TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOf);
  double gap = 0;
  for (int i = 1; i <= facesOf.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(facesOf.FindKey(i));
    std::vector<std::vector<gp_Pnt>> sides;
    for (const TopoDS_Shape& face : facesOf(i)) {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh =
          BRep_Tool::Triangulation(TopoDS::Face(face), location);
      if (mesh.IsNull()) return -1;
      // The polygon lists numbers of nodes in this mesh, in their order along the edge, so it has
      // to be asked for with the same mesh and location.
      const Handle(Poly_PolygonOnTriangulation) nodes =
          BRep_Tool::PolygonOnTriangulation(edge, mesh, location);
      if (nodes.IsNull()) return -1;
      std::vector<gp_Pnt> points;
      for (int k = 1; k <= nodes->NbNodes(); ++k)
        points.push_back(mesh->Node(nodes->Node(k)).Transformed(location));
      sides.push_back(std::move(points));
    }
    for (const std::vector<gp_Pnt>& side : sides) {
      // The k-th node of one side is paired with the k-th of the other, which needs equal counts:
      // 12 nodes against 13 give -1, not a distance.
      if (side.size() != sides.front().size()) return -1;
      for (std::size_t k = 0; k < side.size(); ++k)
        gap = std::max(gap, side[k].Distance(sides.front()[k]));
    }
  }
  return gap;
}

TEST(CylinderStrips, PlainCylindersGetStripsThatBRepMeshKeepsAndMeetsOnEveryEdge) {
  struct Case {
    const char* what;
    std::function<TopoDS_Shape()> make;
    // The number of faces expected to get a strip, also the return value of MeshPlainCylinders.
    // The stepped pin has two because each radius has its own side face.
    int strips;
  } cases[] = {
      {"a plate with a through hole",
       [] { return BRepAlgoAPI_Cut(Box(100, 80, 20), Cylinder(8, 40, Mm(30, 40, -10))).Shape(); },
       1},
      {"a pin", [] { return Cylinder(5, 40, Mm(0, 0, 0)); }, 1},
      {"a stepped pin",
       [] {
         return BRepAlgoAPI_Fuse(Cylinder(5, 40, Mm(0, 0, 0)), Cylinder(8, 6, Mm(0, 0, 40)))
             .Shape();
       },
       2},
      {"a blind hole",
       [] { return BRepAlgoAPI_Cut(Box(60, 60, 30), Cylinder(6, 20, Mm(30, 30, 15))).Shape(); }, 1},
      {"half a pin (its side is not a full turn)",
       [] {
         return BRepAlgoAPI_Cut(Cylinder(5, 40, Mm(0, 0, 0)), Box(20, 20, 60, Mm(-10, 0, -10)))
             .Shape();
       },
       0},
      {"two holes that cross (each side has more than two circles)",
       [] {
         const TopoDS_Shape once =
             BRepAlgoAPI_Cut(Box(60, 60, 30), Cylinder(5, 40, Mm(30, 30, -5))).Shape();
         return BRepAlgoAPI_Cut(once, Cylinder(4, 80, Mm(-10, 30, 15), gp::DX())).Shape();
       },
       0},
  };
  const double deflection = 0.4 * kMm, angle = 20 * M_PI / 180;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TopoDS_Shape shape = c.make();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_EQ(MeshPlainCylinders(shape, deflection, angle), c.strips);
    // The meshes are remembered by address, so that after BRepMesh the faces still holding the
    // same object can be counted.
    std::map<const Poly_Triangulation*, int> strips;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) mesh =
          BRep_Tool::Triangulation(TopoDS::Face(e.Current()), location);
      if (!mesh.IsNull()) strips[mesh.get()] = mesh->NbTriangles();
    }
    // Only strips may exist at this point; the other faces must still be without a mesh.
    ASSERT_EQ(strips.size(), static_cast<std::size_t>(c.strips));
    // The faces beside a strip mesh to its nodes when BRepMesh comes after it.
    IMeshTools_Parameters parameters;
    // Both meshers get the same deflection and angle.
    parameters.Deflection = deflection;
    parameters.Angle = angle;
    parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
    BRepMesh_IncrementalMesh(shape, parameters);
    int kept = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
      TopLoc_Location location;
      kept += strips.count(BRep_Tool::Triangulation(TopoDS::Face(e.Current()), location).get());
    }
    EXPECT_EQ(kept, c.strips) << "BRepMesh meshed a strip again";
    // This check has to stand beside the next one, because the -1 for missing or unequal nodes
    // would pass as less than 1e-9. That limit is in metres, a millionth of a millimetre.
    EXPECT_GE(LargestSeamGap(shape), 0) << "an edge without the same nodes on both its faces";
    EXPECT_LT(LargestSeamGap(shape), 1e-9);
    // Taken from the surfaces themselves and not from the mesh, so it can serve as the measure.
    // With no density given, Mass() is the volume.
    GProp_GProps exact;
    BRepGProp::VolumeProperties(shape, exact);
    // Chords cut off a little of every round face: a percent at this angle.
    EXPECT_NEAR(MeshVolume(shape) / exact.Mass(), 1.0, 0.015);
  }
}

}  // namespace
}  // namespace korvex::display
