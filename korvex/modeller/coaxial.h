// Unions of cylinders and cones that share one axis, made as one revolved profile instead of a
// general boolean: a stepped pin, a pocket over its clearance hole, a drilling with its point, a
// bush with its bore. The profile's outer radius along the axis is the largest radius of the
// pieces there, so pieces may touch end to end or lie inside one another; pieces taken away give
// the inner radius. Where the pieces are not on one axis to within rounding,
// or their union is not one solid that is open along the axis nowhere, there is no profile and the
// caller unites them with the boolean.
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <optional>
#include <vector>

namespace korvex::coaxial {

// A cylinder or a cone as the modeller made it: the centre of its start face, its axis, the
// reference direction of its frame, its height and its radii at the start and at the end.
struct Piece {
  gp_Pnt start;
  gp_Dir axis;
  gp_Dir reference;
  double height = 0;
  double startRadius = 0, endRadius = 0;
};

// The solid of revolution covering exactly the union of the pieces, or nullopt.
std::optional<TopoDS_Shape> Unite(const std::vector<Piece>& pieces);
// The union of `added` less the union of `removed`, or nullopt; also where what is left would
// come apart or be open along the axis other than at an end's point.
std::optional<TopoDS_Shape> Revolve(const std::vector<Piece>& added,
                                    const std::vector<Piece>& removed);

// Cheap bounds of the union, from the pieces alone: a box that holds it (xmin, ymin, zmin, xmax,
// ymax, zmax) and a volume it does not exceed.
std::array<double, 6> BoxAround(const std::vector<Piece>& pieces);
double VolumeAtMost(const std::vector<Piece>& pieces);

}  // namespace korvex::coaxial

namespace korvex {

// What a drawn solid is the union of (SolidEntity::coaxial).
struct CoaxialForm {
  std::vector<coaxial::Piece> pieces;   // united
  std::vector<coaxial::Piece> removed;  // taken away from their union
};

}  // namespace korvex
