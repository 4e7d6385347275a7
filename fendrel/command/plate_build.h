// The plate solids: the thickness choices of a plate step, building (and rebuilding) the plate of
// the current step, the eight marker cylinders of the size preview, and the closing step of a
// build.
#pragma once

#include <string>

#include "fendrel/core/command_state.h"

namespace fendrel {

// ThicknessChoices[1 .. ThicknessCount] = the thicknesses that `linkTable` offers for SelectedSize,
// ascending; the recordset stays open as LinkRecordset. An empty table beeps and says so; a size
// without rows offers nothing (noted in the transcript).
void LoadThicknessChoices(CommandState& s, const std::string& linkTable);

// Builds the plate(s) of StepNumber with `thickness` (mm), replacing the plate built before. Host
// failures end the step silently. Steps other than 10, 20, ..., 80 build nothing.
void BuildPlate(CommandState& s, double thickness);

// Four marker cylinders of one set: pitch X and Y, level and diameter, in millimetres.
struct MarkerSet {
  double PitchX = 0, PitchY = 0, Level = 0, Diameter = 0;
};
// Markers 1 to 4 from set A, 5 to 8 from set B, inside the caller's open geometry bracket; then
// PlateOrigin back at the preview plate's origin. Returns false after a host failure, with the
// status cleared and the bracket closed.
bool BuildPreviewMarkers(CommandState& s, const MarkerSet& A, const MarkerSet& B);

// DirX = (1, 0, 0) and DirZ = (0, 0, dirZ), coordinate by coordinate.
void SetPlateDirections(CommandState& s, double dirZ);

// Redraw, close the catalogue, unload the size dialog.
void FinishMould(CommandState& s);

}  // namespace fendrel
