// The plate-face axis of the Z551 and Z11 families.
#include "fendrel/components/plate_face_axis.h"

#include "fendrel/components/placement_core.h"

namespace fendrel {

void SetPlateAxis(CommandState& s, const PlateRecord& Plate, short Dir, double& X, double& Y,
                  double& Z) {
  cad::CadSystem& cad = Use(s.CadSystem);
  cad.ToModelUnits(X);
  cad.ToModelUnits(Y);
  cad.ToModelUnits(Z);
  auto point = NewHost<cad::CadPoint>();
  point->SetX(X);
  point->SetY(Y);
  point->SetZ(Z);
  SetComponentAxis(s, {point->X(), point->Y(), point->Z()}, {0, 0, static_cast<double>(Dir)});
  s.ExtraDepth = Plate.Thickness;
  cad.FromModelUnits(X);
  cad.FromModelUnits(Y);
  cad.FromModelUnits(Z);
}

}  // namespace fendrel
