// Solid making and measuring on OCCT: primitives from the host's frame conventions, booleans and
// rigid moves, volumes and boxes. Every function either returns a valid solid or throws
// ModelError (bad input, empty result) or an OCCT exception (kernel failure).
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <array>
#include <vector>

namespace korvex::shapes {

// Origin is the centre of the start face; dx along `first`, dz along `second`, dy along
// second x first.
TopoDS_Shape MakeBox(double dx, double dy, double dz, const gp_Pnt& origin, const gp_Vec& first,
                     const gp_Vec& second);
TopoDS_Shape MakeCylinder(double radius, double height, const gp_Pnt& base, const gp_Vec& reference,
                          const gp_Vec& axis);
// Radius `startRadius` at the start, growing by tan(angle) per unit of height.
TopoDS_Shape MakeCone(double startRadius, double height, double angle, const gp_Pnt& start,
                      const gp_Vec& reference, const gp_Vec& axis);
// The radius a cone of MakeCone ends with (the start radius where it is a cylinder).
double ConeEndRadius(double startRadius, double height, double angle);

TopoDS_Shape Fuse(const std::vector<TopoDS_Shape>& shapes);
TopoDS_Shape Cut(const TopoDS_Shape& target, const std::vector<TopoDS_Shape>& tools);
// Volume of the common part; 0 when the shapes do not overlap.
double CommonVolume(const TopoDS_Shape& a, const TopoDS_Shape& b);
TopoDS_Shape Moved(const TopoDS_Shape& shape, const gp_Trsf& move);

double Volume(const TopoDS_Shape& shape);
// xmin, ymin, zmin, xmax, ymax, zmax; exact for our primitives (no enlargement by tolerances).
std::array<double, 6> BoundingBox(const TopoDS_Shape& shape);

// A direction from a user's vector: finite and not zero, else ModelError.
gp_Vec CheckedDirection(const gp_Vec& v);

}  // namespace korvex::shapes
