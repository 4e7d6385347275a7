// The Z551 support column: a column of diameter D and height H standing on the bottom plate of the
// ejection side, with a spigot of diameter D1 and length H1 going into the plate. Its height H
// (Z551Height) is the lift of the K70 and K60 plates.
#pragma once

#include <string>

#include "fendrel/components/driver_registry.h"

namespace fendrel {

// Driver: the axis at the insertion point on the plate's upper face (args.TargetPlate, Dir -1
// points into the plate), the row of the size, the column with its bill-of-materials record and
// the spigot hole through the plate, cut from plate record 8 (mould type 1) or 9. OriginPoint is
// set back to the model origin afterwards, whatever happened. A lookup that fails abandons this
// column.
void PlaceZ551(CommandState& s, DriverArgs& args);

// Row "D1 = size" of table "Z551": D, D1, Z551Height = H, H1. False (after a beep and a message)
// for an empty table or a size without a row.
bool LookupZ551(CommandState& s, double size);

// The column (styled with ColourNumber and LayerIndex) and its record, then the envelope, which
// becomes ComponentSolid. False when a host operation failed; ComponentSolid is then not set.
bool BuildZ551(CommandState& s, double NominalSize, short Colour, const std::string& LayerName);

}  // namespace fendrel
