// The view's mesh of a plain cylinder face, a hole or a pin's side bounded by two full circles:
// one strip of triangles between the circles' nodes. BRepMesh gives such a face the same nodes on
// its circles and a grid of nodes inside that adds nothing to the picture (the surface is straight
// along its axis), and meshing the cut plates' holes was half of what the view spent on meshes.
// BRepMesh keeps a face's mesh when it is fine enough and takes the nodes of its edges for the
// faces beside it, so meshing the strips first leaves it only the other faces, and the result is
// closed along every edge.
#pragma once

#include <TopoDS_Shape.hxx>

namespace korvex::display {

// Meshes every plain cylinder face of `shape` that has no mesh yet, with the nodes BRepMesh would
// put on its circles for `deflection` (model units) and `angle` (radians). Other faces are left
// to BRepMesh. Returns how many faces it meshed.
int MeshPlainCylinders(const TopoDS_Shape& shape, double deflection, double angle);

}  // namespace korvex::display
