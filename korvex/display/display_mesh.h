// Meshing solids for display before they are displayed: displaying an AIS_Shape meshes it one
// face after another with OCCT's default triangulator, which is what made showing a mould slow.
// The 3D view and the picture both mesh their presentations here first, side by side, with the
// Delabella triangulator and strips for plain cylinders (cylinder_strips.h), at the deflection
// and angle displaying asks for, so that it finds every mesh good enough and keeps it.
#pragma once

#include <AIS_Shape.hxx>

#include <vector>

namespace korvex::display {

// Meshes the presentations' shapes, several at a time. Shapes that share faces are meshed one
// after another, since a mesh lives in the faces. A shape the kernel cannot mesh is left as it
// is: displaying it meshes it again and fails as it would have.
void MeshForDisplay(const std::vector<Handle(AIS_Shape)>& presentations);

}  // namespace korvex::display
