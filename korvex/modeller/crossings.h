// Where a half-line crosses the faces of solids: the kernel of GeomOperation 71. Each solid keeps
// a prepared intersector in its RayCache between queries (the drawing drops it when the shape
// changes), so a query over an unchanged stack does no set-up work.
#pragma once

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <vector>

#include "korvex/host/document.h"

namespace korvex::crossings {

// Levels closer than this (model units) are one level: a ray through an edge meets two faces there.
inline constexpr double kLevelTolerance = 1e-6;

struct Hit {
  SolidPtr solid;
  double parameter = 0;  // distance from the origin along the direction
  gp_Pnt point;
  gp_Dir normal;  // the crossed face's outward normal at the point
};

// Every crossing at parameter >= -kLevelTolerance, nearest first; one per solid per level; where
// several solids share a level they come in the order of `solids`.
std::vector<Hit> AxisCrossings(const std::vector<SolidPtr>& solids, const gp_Pnt& origin,
                               const gp_Dir& direction);

}  // namespace korvex::crossings
