// Where each of the nine plates lies: codes, plan sizes and start faces from the base dimensions
// and the thicknesses chosen so far, the origin of a plate box, and the records each step builds.
#include "fendrel/command/plate_layout.h"

namespace fendrel {

// Computes where the plates of the stack lie and tells the builder which of them a step concerns.
// LayoutPlates derives all records from the base dimensions and the current thicknesses, so it has
// to run again after a thickness changes. Its values are not yet in model units; BuildPlate
// converts them before passing them to SetPlateOrigin, and takes records and direction from
// StepRecords.
void LayoutPlates(CommandState& s) {
  auto& P = s.PlateRecords;
  const auto& B = s.BaseDims;
  const double T1 = P[plate::kInjectionMould].Thickness, T3 = P[plate::kEjectionMould].Thickness,
               T4 = P[plate::kSideBlock].Thickness, T7 = P[plate::kEjectorBase].Thickness;
  // Level of the bottom plate's upper face, where the ejector plates start from.
  const double bottomTop = -(T3 + T4 + B[dim::kEjectionGap]);

  auto place = [&](int n, const char* code, double sizeX, double x, double z) {
    P[n].Code = code;
    P[n].SizeX = sizeX;
    P[n].SizeY = B[dim::kPlateSizeY];
    P[n].X = x;
    P[n].Y = B[dim::kAxisY];
    P[n].Z = z;
  };
  place(plate::kInjectionMould, "K20", B[dim::kMouldPlateSizeX], B[dim::kAxisX],
        B[dim::kPartingLevel] + B[dim::kInjectionGap]);
  place(plate::kInjectionClamp, "K10", s.K10SizeX, B[dim::kAxisX], T1 + B[dim::kInjectionGap]);
  place(plate::kEjectionMould, "K20", B[dim::kMouldPlateSizeX], B[dim::kAxisX],
        -B[dim::kEjectionGap]);
  // This reads back the SizeX placed above, so the injection mould plate must come first. For a
  // width of 200 and a gap of 100, each block is 50 wide and 75 off the axis, covering 50 to 100.
  const double blockX = (P[plate::kInjectionMould].SizeX - s.SideBlockGap) / 2;
  const double blockOffset = (P[plate::kInjectionMould].SizeX + s.SideBlockGap) / 4;
  // The blocks start where the ejection mould plate ends: with a gap of 2 and T3 = 36, that plate
  // runs from -2 down to -38.
  place(plate::kSideBlock, "K40", blockX, B[dim::kAxisX] + blockOffset,
        -(T3 + B[dim::kEjectionGap]));
  place(plate::kSecondSideBlock, "K40", blockX, B[dim::kAxisX] - blockOffset,
        -(T3 + B[dim::kEjectionGap]));
  place(plate::kEjectorRetainer, "K60", s.InnerPlateSizeX, B[dim::kAxisX],
        bottomTop + T7 + s.Z551Height);
  place(plate::kEjectorBase, "K70", s.InnerPlateSizeX, B[dim::kAxisX], bottomTop + s.Z551Height);
  place(plate::kEjectionClamp, "K10", s.K10SizeX, B[dim::kAxisX], bottomTop);
  place(plate::kOpenEjectionClamp, "K16", B[dim::kMouldPlateSizeX], B[dim::kAxisX], bottomTop);
}

// The sum starts from OriginPoint each time, so repeated calls do not add up.
void SetPlateOrigin(CommandState& s, double x, double y, double z) {
  const cad::CadPoint& o = Use(s.OriginPoint);
  cad::CadPoint& p = Use(s.PlateOrigin);
  p.SetX(o.X() + x);
  p.SetY(o.Y() + y);
  p.SetZ(o.Z() + z);
}

PlateStep StepRecords(double stepNumber) {
  // Written as a negation so that NaN is refused as well, and tested before the cast, which is
  // undefined for values outside int.
  if (!(stepNumber >= 10 && stepNumber <= 80) || stepNumber != static_cast<int>(stepNumber))
    return {};
  switch (static_cast<int>(stepNumber)) {
    case 10:
      return {{plate::kInjectionMould}, 1};
    case 20:
      return {{plate::kInjectionClamp}, 1};
    case 30:
      return {{plate::kEjectionMould}, -1};
    case 40:
      return {{plate::kSideBlock, plate::kSecondSideBlock}, -1};
    case 50:
      return {{plate::kEjectionClamp}, -1};
    case 60:
      return {{plate::kEjectorRetainer}, 1};
    case 70:
      return {{plate::kEjectorBase}, 1};
    case 80:
      return {{plate::kOpenEjectionClamp}, -1};
    default:
      return {};
  }
}

}  // namespace fendrel
