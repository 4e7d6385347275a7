// The overlap check of a finished mould: clashes, touching faces, and screw threads apart.
#include "korvex/modeller/overlaps.h"
#include "host_fixture.h"

#include <algorithm>
#include <tuple>
#include <vector>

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

// The sweep runs along one axis and skips pairs whose boxes share too little; whichever way the
// solids are laid out, it must report exactly the pairs that share more than 1 mm³. Boxes only,
// so that what they share is plain arithmetic in millimetres.
TEST(FindOverlaps, FindsEveryPairWhateverTheLayout) {
  struct Block {
    double x, y, z, dx, dy, dz;  // the centre of its lower face, and its sizes (mm)
  };
  const auto row = [](int axis, double pitch, int count) {
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i) {
      double at[3] = {0, 0, 0};
      at[axis] = pitch * i;
      blocks.push_back({at[0], at[1], at[2], 10, 10, 10});
    }
    return blocks;
  };
  struct Case {
    const char* layout;
    std::vector<Block> blocks;
  };
  const auto withBar = [](std::vector<Block> blocks) {
    blocks.push_back({0, 0, 20, 2, 2, 200});
    return blocks;
  };
  const auto cornerGrid = [] {
    std::vector<Block> grid;
    for (int i = 0; i < 16; ++i)
      grid.push_back({9.0 * (i % 4), 9.0 * (i / 4), 0.5 * (i % 3), 10, 10, 10});
    return grid;
  };
  const std::vector<Case> cases = {
      {"a row along x", row(0, 9, 6)},
      {"a column along y", row(1, 9, 6)},
      {"a stack along z", row(2, 9, 6)},
      {"a stack along z, a long bar across it", withBar(row(2, 9, 6))},
      // 10 x 10 mm faces 0.009 and 0.011 mm deep into each other: 0.9 and 1.1 mm³.
      {"just under and over 1 mm³ along y",
       {{0, 0, 0, 10, 10, 10}, {0, 9.991, 0, 10, 10, 10}, {0, 19.98, 0, 10, 10, 10}}},
      {"corners in a grid", cornerGrid()},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    auto doc = Document::Create();
    std::vector<int> tags;
    for (const Block& b : c.blocks)
      tags.push_back(doc->AddSolid(shapes::MakeBox(b.dx * kMm, b.dy * kMm, b.dz * kMm,
                                                   gp_Pnt(b.x * kMm, b.y * kMm, b.z * kMm),
                                                   gp_Vec(1, 0, 0), gp_Vec(0, 0, 1)))
                         ->tag);
    std::vector<std::tuple<int, int, double>> want;
    for (std::size_t i = 0; i < c.blocks.size(); ++i)
      for (std::size_t j = i + 1; j < c.blocks.size(); ++j) {
        const Block &a = c.blocks[i], &b = c.blocks[j];
        const auto shared = [](double lowA, double highA, double lowB, double highB) {
          return std::max(0.0, std::min(highA, highB) - std::max(lowA, lowB));
        };
        const double volume =
            shared(a.x - a.dx / 2, a.x + a.dx / 2, b.x - b.dx / 2, b.x + b.dx / 2) *
            shared(a.y - a.dy / 2, a.y + a.dy / 2, b.y - b.dy / 2, b.y + b.dy / 2) *
            shared(a.z, a.z + a.dz, b.z, b.z + b.dz);
        if (volume > 1) want.emplace_back(tags[i], tags[j], volume);
      }
    std::sort(want.begin(), want.end());
    const auto got = FindOverlaps(*doc);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].first->tag, std::get<0>(want[k]));
      EXPECT_EQ(got[k].second->tag, std::get<1>(want[k]));
      EXPECT_NEAR(got[k].volumeMm3, std::get<2>(want[k]), 1e-6);
    }
  }
}

}  // namespace
}  // namespace korvex::test
