// The plate-face axis: for the families that sit in one known plate (Z551 columns, Z11 bushes) the
// component axis is put at the insertion point along Z, and the depth available to the component is
// the plate's thickness, without searching the plate stack.
#pragma once

#include "fendrel/core/command_state.h"

namespace fendrel {

// ComponentAxis = the plane through (X, Y, Z) with normal (0, 0, Dir); X, Y, Z are millimetres,
// converted in place and back, so they end as they started. ExtraDepthMm = Plate.Thickness. Reads
// no host status and touches none of PositionList, PositionCount, PlateIndex,
// CrossedThicknessModel.
void SetPlateAxis(CommandState& s, const PlateRecord& Plate, short Dir, double& X, double& Y,
                  double& Z);

}  // namespace fendrel
