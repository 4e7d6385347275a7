// The display's meshes made ahead of display (see display_mesh.h).
#include "korvex/display/display_mesh.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Prs3d_Drawer.hxx>
#include <Standard_Failure.hxx>
#include <StdPrs_ToolTriangulatedShape.hxx>
#include <TopExp_Explorer.hxx>

#include <set>

#include "korvex/display/cylinder_strips.h"
#include "korvex/host/parallel.h"

namespace korvex::display {
namespace {

void MeshOne(const Handle(AIS_Shape) & presentation) {
  try {
    const TopoDS_Shape& shape = presentation->Shape();
    const Handle(Prs3d_Drawer)& drawer = presentation->Attributes();
    if (StdPrs_ToolTriangulatedShape::IsTessellated(shape, drawer)) return;
    // The Delabella triangulator gives the same picture about twice as fast as the default one
    // on plates with many holes, and the holes themselves are strips made before it.
    IMeshTools_Parameters parameters;
    parameters.Deflection = StdPrs_ToolTriangulatedShape::GetDeflection(shape, drawer);
    parameters.Angle = drawer->DeviationAngle();
    parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
    MeshPlainCylinders(shape, parameters.Deflection, parameters.Angle);
    BRepMesh_IncrementalMesh(shape, parameters);
  } catch (const Standard_Failure&) {
    // Displaying the solid meshes it again and fails as it would have.
  }
}

}  // namespace

void MeshForDisplay(const std::vector<Handle(AIS_Shape)>& presentations) {
  std::vector<Handle(AIS_Shape)> sideBySide, afterwards;
  std::set<const TopoDS_TShape*> solids, faces;
  for (const Handle(AIS_Shape) & ais : presentations) {
    if (!solids.insert(ais->Shape().TShape().get()).second) continue;
    bool shares = false;
    for (TopExp_Explorer face(ais->Shape(), TopAbs_FACE); face.More() && !shares; face.Next())
      shares = faces.count(face.Current().TShape().get()) != 0;
    if (shares) {
      afterwards.push_back(ais);
      continue;
    }
    for (TopExp_Explorer face(ais->Shape(), TopAbs_FACE); face.More(); face.Next())
      faces.insert(face.Current().TShape().get());
    sideBySide.push_back(ais);
  }
  ParallelFor(sideBySide.size(), [&](std::size_t i) { MeshOne(sideBySide[i]); });
  for (const Handle(AIS_Shape) & ais : afterwards) MeshOne(ais);
}

}  // namespace korvex::display
