// Unions of cylinders and cones that share one axis, made as one revolved profile instead of a
// general boolean: a stepped pin, a pocket over its clearance hole, a drilling with its point. The
// profile's radius along the axis is the largest radius of the pieces there, so pieces may touch
// end to end or lie inside one another. Where the pieces are not on one axis to within rounding,
// or their union is not one solid that is open along the axis nowhere, there is no profile and the
// caller unites them with the boolean.
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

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

}  // namespace korvex::coaxial

namespace korvex {

// What a drawn solid is the union of (SolidEntity::coaxial).
struct CoaxialForm {
  std::vector<coaxial::Piece> pieces;
};

}  // namespace korvex
