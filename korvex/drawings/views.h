// Orthographic views of a solid with the kernel's hidden-line removal: every edge seen from the
// view's side split into what is visible and what lies hidden, as lines, circles and arcs in the
// view's plane (millimetres, X to the right and Y up as the viewer sees them).
#pragma once

#include <TopoDS_Shape.hxx>

#include <vector>

#include "korvex/drawings/sheet.h"

namespace korvex::drawings {

enum class ViewSide {
  Top,    // looking down -Z: X right, Y up
  Front,  // looking along +Y: X right, Z up
};

struct ViewEdges {
  std::vector<SheetLine> lines;  // pen Visible or Hidden
  std::vector<SheetCircle> circles;
  std::vector<SheetArc> arcs;
};

ViewEdges ProjectView(const TopoDS_Shape& solid, ViewSide side);

}  // namespace korvex::drawings
