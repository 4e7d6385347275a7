// Where each of the nine plates lies: codes, plan sizes and start faces from the base dimensions
// and the thicknesses chosen so far, the origin of a plate box, and the records each step builds.
#include "fendrel/build/plate_layout.h"

namespace fendrel {

void LayoutPlates(CommandState& s) {
  auto& P = s.PlateRecords;
  const auto& B = s.BaseDims;
  const double T1 = P[1].Thickness, T3 = P[3].Thickness, T4 = P[4].Thickness, T7 = P[7].Thickness;
  // Level of the bottom plate's upper face, where the ejector plates start from.
  const double bottomTop = -(T3 + T4 + B[5]);

  auto place = [&](int n, const char* code, double sizeX, double x, double z) {
    P[n].Code = code;
    P[n].SizeX = sizeX;
    P[n].SizeY = B[7];
    P[n].X = x;
    P[n].Y = B[2];
    P[n].Z = z;
  };
  place(1, "K20", B[6], B[1], B[3] + B[4]);
  place(2, "K10", s.K10SizeX, B[1], T1 + B[4]);
  place(3, "K20", B[6], B[1], -B[5]);
  const double blockX = (P[1].SizeX - s.SideBlockGap) / 2;
  const double blockOffset = (P[1].SizeX + s.SideBlockGap) / 4;
  place(4, "K40", blockX, B[1] + blockOffset, -(T3 + B[5]));
  place(5, "K40", blockX, B[1] - blockOffset, -(T3 + B[5]));
  place(6, "K60", s.InnerPlateSizeX, B[1], bottomTop + T7 + s.Z551Height);
  place(7, "K70", s.InnerPlateSizeX, B[1], bottomTop + s.Z551Height);
  place(8, "K10", s.K10SizeX, B[1], bottomTop);
  place(9, "K16", B[6], B[1], bottomTop);
}

void SetPlateOrigin(CommandState& s, double x, double y, double z) {
  const cad::CadPoint& o = Use(s.OriginPoint);
  cad::CadPoint& p = Use(s.PlateOrigin);
  p.SetX(o.X() + x);
  p.SetY(o.Y() + y);
  p.SetZ(o.Z() + z);
}

PlateStep StepRecords(double stepNumber) {
  if (!(stepNumber >= 10 && stepNumber <= 80) || stepNumber != static_cast<int>(stepNumber))
    return {};
  switch (static_cast<int>(stepNumber)) {
    case 10:
      return {{1}, 1};
    case 20:
      return {{2}, 1};
    case 30:
      return {{3}, -1};
    case 40:
      return {{4, 5}, -1};
    case 50:
      return {{8}, -1};
    case 60:
      return {{6}, 1};
    case 70:
      return {{7}, 1};
    case 80:
      return {{9}, -1};
    default:
      return {};
  }
}

}  // namespace fendrel
