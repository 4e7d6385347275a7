// The plate-face axis: the axis at the insertion point along Z, the plate's thickness as depth.
#include "fendrel/components/plate_face_axis.h"
#include "component_fixture.h"
#include "fendrel/components/placement_core.h"

namespace fendrel {
namespace {

using testing::ComponentTest;

TEST_F(ComponentTest, SetPlateAxisPutsTheAxisOnThePlateFace) {
  // Markers in the search state that the plate-face axis must leave alone.
  s.PositionCount = 6;
  s.PlateIndex = 4;
  s.CrossedThicknessModel = {0, 27, 0, 46};
  PlateRecord plate;
  plate.Thickness = 36.6;
  struct Case {
    short dir;
    double cz, pointZAtDepth10;  // model units
  };
  const Case cases[] = {{-1, -1, -0.056 - 0.01}, {1, 1, -0.056 + 0.01}};
  for (const Case& c : cases) {
    double x = 101.5, y = -73, z = -56;
    SetPlateAxis(s, plate, c.dir, x, y, z);
    EXPECT_EQ(x, 101.5);
    EXPECT_EQ(y, -73);
    EXPECT_EQ(z, -56);
    EXPECT_EQ(s.ExtraDepthMm, 36.6) << "millimetres, not converted";
    const AxisVector v = ReadAxisVector(s);
    EXPECT_EQ(v.cx, 0);
    EXPECT_EQ(v.cy, 0);
    EXPECT_EQ(v.cz, c.cz);
    const AxisPoint p = ReadAxisPoint(s);
    EXPECT_DOUBLE_EQ(p.x, 0.1015);
    EXPECT_DOUBLE_EQ(p.y, -0.073);
    EXPECT_DOUBLE_EQ(p.Z, -0.056);
    OriginAtDepth(s, 0.01);
    EXPECT_NEAR(s.OriginPoint->Z(), c.pointZAtDepth10, 1e-12);
    EXPECT_NEAR(s.OriginPoint->X(), 0.1015, 1e-12);
  }
  EXPECT_EQ(s.PositionCount, 6);
  EXPECT_EQ(s.PlateIndex, 4);
  EXPECT_EQ(s.CrossedThicknessModel, (std::vector<double>{0, 27, 0, 46}));

  plate.Thickness = 0;  // not chosen yet
  double x = 0, y = 0, z = 0;
  SetPlateAxis(s, plate, -1, x, y, z);
  EXPECT_EQ(s.ExtraDepthMm, 0);
}

}  // namespace
}  // namespace fendrel
