// The overlap check of a finished mould: clashes, touching faces, and screw threads apart.
#include "korvex/modeller/overlaps.h"
#include "host_fixture.h"

namespace korvex::test {
namespace {

class OverlapsTest : public HostTest {};

TEST_F(OverlapsTest, ClashesAndThreadsAreFoundTouchingFacesAreNot) {
  auto lower = Box(100, 100, 20, 0, 0, 0);
  auto upper = Box(100, 100, 20, 0, 0, 20);  // touches `lower` only
  AttachCode(*lower, "K20/ 100 100/ 20");
  AttachCode(*upper, "K10/ 100 100/ 20");
  auto screw = Cylinder(4, 30, 30, 30, 10);  // 10 mm into lower, 20 mm into upper
  AttachCode(*screw, "Z31/ 8x 30");
  auto pin = Cylinder(5, 10, -30, -30, 15);  // a pin left standing in both plates
  AttachCode(*pin, "Z00/ 10x 10");
  Box(10, 10, 10, 500, 0, 0);  // far away
  const auto overlaps = FindOverlaps(*doc);
  ASSERT_EQ(overlaps.size(), 4u);
  const double screwArea = M_PI * 16, pinArea = M_PI * 25;
  struct Want {
    int a, b;
    double volume;
    bool thread;
  };
  const Want want[] = {{lower->Tag(), screw->Tag(), screwArea * 10, true},
                       {lower->Tag(), pin->Tag(), pinArea * 5, false},
                       {upper->Tag(), screw->Tag(), screwArea * 20, true},
                       {upper->Tag(), pin->Tag(), pinArea * 5, false}};
  for (std::size_t i = 0; i < overlaps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(overlaps[i].first->tag, want[i].a);
    EXPECT_EQ(overlaps[i].second->tag, want[i].b);
    EXPECT_NEAR(overlaps[i].volumeMm3, want[i].volume, 1e-3);
    EXPECT_EQ(overlaps[i].screwThread, want[i].thread);
  }
}

}  // namespace
}  // namespace korvex::test
