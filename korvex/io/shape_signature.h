// Telling a moved copy of a solid from a different shape: a solid's own frame (from how the
// modeller made it) and what its shape looks like seen from there. The exports use it to write the
// pins, bushes and screws of one order code as one part placed several times, the window to mesh
// such a part once for every solid that shows it.
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include <vector>

namespace korvex {

struct SolidEntity;

// From the solid's frame into the drawing (rigid, never mirrored): its first primitive's frame,
// moved as the solid was, else the centre of `shape`'s box. `shape` is the solid's shape as the
// caller sees it (finished, or without its waiting cuts).
gp_Trsf SolidFrame(const SolidEntity& solid, const TopoDS_Shape& shape);

// What a shape looks like from a frame: its counts of faces and edges and its vertices.
struct ShapeSignature {
  int faces = 0, edges = 0;
  std::vector<gp_XYZ> vertices;  // in the frame, sorted by x
};

ShapeSignature SignatureOf(const TopoDS_Shape& shape, const gp_Trsf& frame);

// True when the two shapes, each seen from its own frame, have the same faces, edges and
// vertices: then one is the other moved from its frame to the other's.
bool SameShape(const ShapeSignature& a, const ShapeSignature& b);

}  // namespace korvex
