// The sheet of a plate: the paper and scale chosen for its size and its hole table, and nothing
// drawn off the paper.
#include "korvex/drawings/sheet_layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvex::drawings {
namespace {

Plate PlateOf(double w, double l, double t, int holes) {
  Plate p;
  p.solid = std::make_shared<SolidEntity>();
  p.solid->tag = 7;
  p.texts = {"Mould plate", " 1 x 1 x 1", "1.2312", "Pre-hardened", "HASCO", "K20/ test"};
  p.position = 2;
  p.quantity = 1;
  std::vector<Hole> list;
  for (int i = 0; i < holes; ++i) {
    Hole h;
    h.entry = {10.0 + i, 10, t};
    h.direction = {0, 0, -1};
    h.sections = {{5, t, 5}};
    h.through = true;
    h.kind = HoleKind::Through;
    list.push_back(h);
  }
  p.holes = NumberHoles(std::move(list), {0, 0, 0, w, l, t});
  return p;
}

TEST(LayOutSheet, ThePaperAndScaleHoldViewsTableAndTitleBlock) {
  // The frame leaves 20 mm on the left and 10 elsewhere; the title block and the table take the
  // right 185 mm; the views need the plate's width and its length plus thickness at the scale,
  // with 16 mm for dimensions on each side and between the views.
  const struct {
    double w, l, t;
    int holes;
    const char* paper;
    double scale;
  } cases[] = {
      {120, 80, 20, 3, "A3", 1},       // 152 + 185 on A3's 390: A4's 267 is too narrow
      {296, 346, 86, 12, "A3", 2},     // 1:1 needs 464 mm of height, A2 has 400
      {596, 596, 196, 12, "A2", 2.5},  // at 1:2 the views are 428 high
      {1200, 1000, 100, 4, "A2", 5},
      {120, 80, 20, 60, "A1", 1},  // 61 rows of 6 mm, 5 mm and the title block: 411, A2 has 400
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.l) + ", " +
                 std::to_string(c.holes) + " holes");
    const Sheet sheet = LayOutSheet(PlateOf(c.w, c.l, c.t, c.holes), {}, "2026-01-01");
    EXPECT_EQ(sheet.paper, c.paper);
    EXPECT_EQ(sheet.scale, c.scale);
    const auto inside = [&](double x, double y) {
      return x >= 0 && y >= 0 && x <= sheet.width && y <= sheet.height;
    };
    for (const SheetLine& l : sheet.lines)
      EXPECT_TRUE(inside(l.x0, l.y0) && inside(l.x1, l.y1)) << l.x0 << "," << l.y0;
    for (const SheetText& t : sheet.texts) EXPECT_TRUE(inside(t.x, t.y)) << t.text;
  }
}

}  // namespace
}  // namespace korvex::drawings
