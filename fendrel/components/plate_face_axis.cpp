// The plate-face axis of the Z551 and Z11 families: the driver's axis, and the plate's thickness as
// the depth the component has.
#include "fendrel/components/plate_face_axis.h"

#include "fendrel/components/placement_core.h"

namespace fendrel {

void SetPlateAxis(CommandState& s, const PlateRecord& Plate, short Dir, double& X, double& Y,
                  double& Z) {
  SetAxisAlongZ(s, Dir, X, Y, Z);
  s.ExtraDepthMm = Plate.Thickness;
}

}  // namespace fendrel
