// The layout of the nine plate records from the base dimensions, the size row and the thicknesses,
// and the steps that build nothing.
#include <gtest/gtest.h>

#include "fendrel/command/plate_build.h"
#include "fendrel/command/plate_layout.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"

namespace fendrel {
namespace {

struct Inputs {
  double B1, B2, B4, B5, H;
};
// One expected plate: the record number indexes PlateRecords directly, so counting starts at 1. Y
// and SizeY are left out because they are the same for all plates of a case.
struct Expected {
  int record;
  const char* code;
  double sizeX, x, z;
};
// The second case can be worked out from the first: B4 lifts records 1 and 2, B5 lowers records 3
// to 9, and H lifts only 6 and 7. Record 4 starts at -20 - 27 = -47, record 8 at -47 - 66 = -113,
// and record 7 at -113 + 40 = -73.
struct Case {
  const char* name;
  Inputs in;
  std::vector<Expected> plates;
};

// B6 = 246, B7 = 296, K10SizeX = 272, SideBlockGap = 146, InnerPlateSizeX = 140;
// T1 = 36, T3 = 27, T4 = 66, T7 = 22.
const Case kCases[] = {
    {"ClosedAtOrigin",
     {0, 0, 0, 0, 0},
     {{1, "K20", 246, 0, 0},
      {2, "K10", 272, 0, 36},
      {3, "K20", 246, 0, 0},
      {4, "K40", 50, 98, -27},
      {5, "K40", 50, -98, -27},
      {6, "K60", 140, 0, -93 + 22},
      {7, "K70", 140, 0, -93},
      {8, "K10", 272, 0, -93},
      {9, "K16", 246, 0, -93}}},
    {"OpenAndShiftedWithColumns",
     {100, -50, 10, 20, 40},
     {{1, "K20", 246, 100, 10},
      {2, "K10", 272, 100, 46},
      {3, "K20", 246, 100, -20},
      {4, "K40", 50, 198, -47},
      {5, "K40", 50, 2, -47},
      {6, "K60", 140, 100, -113 + 40 + 22},
      {7, "K70", 140, 100, -113 + 40},
      {8, "K10", 272, 100, -113},
      {9, "K16", 246, 100, -113}}},
};

class LayoutCase : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutCase, PlacesEveryRecord) {
  const Case& c = GetParam();
  CommandState s;
  // Slot 0 is filler, so that the index matches the number in B1, B2 and so on.
  s.BaseDims = {0, c.in.B1, c.in.B2, 0, c.in.B4, c.in.B5, 246, 296};
  s.K10SizeX = 272;
  s.SideBlockGap = 146;
  s.InnerPlateSizeX = 140;
  s.Z551Height = c.in.H;
  s.PlateRecords[1].Thickness = 36;
  s.PlateRecords[3].Thickness = 27;
  s.PlateRecords[4].Thickness = 66;
  s.PlateRecords[7].Thickness = 22;
  LayoutPlates(s);
  for (const Expected& e : c.plates) {
    const PlateRecord& r = s.PlateRecords[e.record];
    // Names the record in a failure, since the checks below are shared by the whole loop.
    SCOPED_TRACE("record " + std::to_string(e.record));
    EXPECT_EQ(r.Code, e.code);
    EXPECT_DOUBLE_EQ(r.SizeX, e.sizeX);
    EXPECT_DOUBLE_EQ(r.SizeY, 296);
    EXPECT_DOUBLE_EQ(r.X, e.x);
    EXPECT_DOUBLE_EQ(r.Y, c.in.B2);
    EXPECT_DOUBLE_EQ(r.Z, e.z);
  }
  // Only the layout changes: thicknesses stay as chosen.
  EXPECT_EQ(s.PlateRecords[1].Thickness, 36);
  // Never set above, so a layout that filled in a thickness of its own would show here.
  EXPECT_EQ(s.PlateRecords[2].Thickness, 0);
}

INSTANTIATE_TEST_SUITE_P(Records, LayoutCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BuildPlate, StepOutsideTheTableBuildsNothing) {
  auto doc = korvex::Document::Create();
  korvex::InstallHostClasses(doc);
  CommandState s;
  s.BaseDims = {0, 0, 0, 0, 0, 0, 246, 296};
  LayoutPlates(s);
  // Covers zero, a step between tens, a fraction, values past either end and one far too large for
  // an int.
  for (double step : {0.0, 15.0, 45.5, 90.0, -10.0, 1e300}) {
    s.StepNumber = step;
    BuildPlate(s, 27);
    EXPECT_EQ(doc->SolidCount(), 0u) << step;
  }
  // The 27 passed to BuildPlate must not have been stored in a record either.
  for (int i = 1; i <= kPlateCount; ++i) EXPECT_EQ(s.PlateRecords[i].Thickness, 0);
}

}  // namespace
}  // namespace fendrel
