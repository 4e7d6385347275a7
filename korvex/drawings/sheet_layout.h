// The sheet of one plate: the front view above the top view (first-angle projection) with the
// plate's outline dimensions, every hole labelled with its number in the top view, the hole
// table and the title block on the right. The paper (ISO A4 to A0, landscape) and the scale
// (1:1, 1:2, 1:2.5, 1:5, 1:10) are the largest scale on the smallest paper up to A2 that holds it
// all; a plate too large for that goes on A1 or A0.
#pragma once

#include <string>

#include "korvex/drawings/plate_selection.h"
#include "korvex/drawings/sheet.h"
#include "korvex/drawings/views.h"

namespace korvex::drawings {

struct PlateViews {
  ViewEdges top, front;
};
PlateViews ProjectPlate(const Plate& plate);

// `date` is printed as given (ISO 8601 by the callers).
Sheet LayOutSheet(const Plate& plate, const PlateViews& views, const std::string& date);

}  // namespace korvex::drawings
