// The plate stack's layout: code, plan size and start face of all nine plate records from the
// base dimensions, the chosen size row and the thicknesses chosen so far, and which records and
// direction each plate step builds.
#pragma once

#include <vector>

#include "fendrel/core/command_state.h"

namespace fendrel {

// Code, SizeX, SizeY, X, Y and Z of records 1 to 9, in record order; Thickness and Solid stay.
void LayoutPlates(CommandState& s);

// PlateOrigin = OriginPoint + (x, y, z), all in model units.
void SetPlateOrigin(CommandState& s, double x, double y, double z);

// What a plate step builds: its records (step 40 builds the pair 4 and 5) and the sense of DirZ.
struct PlateStep {
  std::vector<int> Records;
  double DirZ = 0;
};
// Empty Records for a step number that is none of 10, 20, ..., 80.
PlateStep StepRecords(double stepNumber);

}  // namespace fendrel
