// Hole recognition on small plates cut by hand: each kind of hole a tool shop machines, the shapes
// the recogniser must not misread, threads from a screw on the axis, and the lettering of types.
#include "korvex/drawings/holes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvex/drawings/plate_holes.h"
#include "korvex/modeller/shapes.h"

namespace korvex::drawings {
namespace {

constexpr double kM = 1e-3;  // mm to model units

// The test plate: 100 x 80 x 20 mm, its datum corner at the origin, top face at z = 20.
TopoDS_Shape PlateBox() {
  return shapes::MakeBox(100 * kM, 80 * kM, 20 * kM, gp_Pnt(50 * kM, 40 * kM, 0), gp_Vec(1, 0, 0),
                         gp_Vec(0, 0, 1));
}

// A round tool of diameter d from (x, y, z) along `axis` over `h` (mm); a cone when `d1` differs.
TopoDS_Shape Tool(double d, double h, double x, double y, double z, gp_Vec axis = {0, 0, -1},
                  double d1 = -1) {
  const gp_Vec ref = std::abs(axis.Z()) > 0.5 ? gp_Vec(1, 0, 0) : gp_Vec(0, 0, 1);
  const gp_Pnt at(x * kM, y * kM, z * kM);
  if (d1 < 0 || d1 == d) return shapes::MakeCylinder(d / 2 * kM, h * kM, at, ref, axis);
  return shapes::MakeCone(d / 2 * kM, h * kM, std::atan((d1 - d) / 2 / h), at, ref, axis);
}

struct WantSection {
  double diameter, length, endDiameter;
};

struct Case {
  const char* name;
  std::vector<TopoDS_Shape> tools;
  HoleKind kind;
  std::array<double, 3> entry, direction;
  std::vector<WantSection> sections;
  double pointAngle;
};

TEST(FindHoles, EachKindOfHoleIsReadWithItsEntrySectionsAndPoint) {
  const double point = 118, tipLength = 4 / std::tan(point / 2 * M_PI / 180);  // Ø8 drill
  const std::vector<Case> cases = {
      {"plain through hole, entered from the top",
       {Tool(10, 20, 20, 30, 20)},
       HoleKind::Through,
       {20, 30, 20},
       {0, 0, -1},
       {{10, 20, 10}},
       0},
      {"blind drilling with its point",
       {Tool(8, 12, 50, 40, 20), Tool(8, tipLength, 50, 40, 8, {0, 0, -1}, 0)},
       HoleKind::Blind,
       {50, 40, 20},
       {0, 0, -1},
       {{8, 12, 8}},
       point},
      {"counterbore from below: entered at its wide end",
       {Tool(18, 11, 70, 20, 0, {0, 0, 1}), Tool(11, 20, 70, 20, 0, {0, 0, 1})},
       HoleKind::Stepped,
       {70, 20, 0},
       {0, 0, 1},
       {{18, 11, 18}, {11, 9, 11}},
       0},
      {"countersink over a through hole",
       {Tool(20, 5, 30, 60, 20, {0, 0, -1}, 10), Tool(10, 20, 30, 60, 20)},
       HoleKind::Stepped,
       {30, 60, 20},
       {0, 0, -1},
       {{20, 5, 10}, {10, 15, 10}},
       0},
      {"flat-bottomed pocket from below",
       {Tool(12, 5, 80, 60, 0, {0, 0, 1})},
       HoleKind::Blind,
       {80, 60, 0},
       {0, 0, 1},
       {{12, 5, 12}},
       0},
      {"cross hole through the side",
       {Tool(6, 100, 0, 40, 10, {1, 0, 0})},
       HoleKind::Through,
       {100, 40, 10},
       {-1, 0, 0},
       {{6, 100, 6}},
       0},
      {"half a hole on the plate's edge",
       {Tool(10, 20, 0, 40, 20)},
       HoleKind::Other,
       {0, 40, 20},
       {0, 0, -1},
       {{10, 20, 10}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Hole> holes = FindHoles(shapes::Cut(PlateBox(), c.tools));
    ASSERT_EQ(holes.size(), 1u);
    const Hole& h = holes[0];
    EXPECT_EQ(KindName(h.kind), std::string(KindName(c.kind)));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(h.entry[k], c.entry[k], 1e-6) << "entry " << k;
      EXPECT_NEAR(h.direction[k], c.direction[k], 1e-9) << "direction " << k;
    }
    ASSERT_EQ(h.sections.size(), c.sections.size());
    for (std::size_t i = 0; i < c.sections.size(); ++i) {
      EXPECT_NEAR(h.sections[i].diameter, c.sections[i].diameter, 1e-6) << "section " << i;
      EXPECT_NEAR(h.sections[i].length, c.sections[i].length, 1e-6) << "section " << i;
      EXPECT_NEAR(h.sections[i].endDiameter, c.sections[i].endDiameter, 1e-6) << "section " << i;
    }
    EXPECT_NEAR(h.pointAngle, c.pointAngle, 1e-6);
  }
}

TEST(FindHoles, ShapesWithoutAHoleToMachineAreReadRight) {
  EXPECT_TRUE(FindHoles(PlateBox()).empty()) << "a plain plate";
  // A pin's own round faces are material, not holes.
  const TopoDS_Shape pin =
      shapes::Fuse({Tool(20, 5, 0, 0, 0, {0, 0, 1}), Tool(12, 40, 0, 0, 5, {0, 0, 1})});
  EXPECT_TRUE(FindHoles(pin).empty()) << "a stepped pin";
  // A closed cavity cannot be drilled: listed as other with its diameter, not dropped.
  const std::vector<Hole> cavity = FindHoles(shapes::Cut(PlateBox(), {Tool(8, 10, 50, 40, 15)}));
  ASSERT_EQ(cavity.size(), 1u);
  EXPECT_EQ(cavity[0].kind, HoleKind::Other);
  EXPECT_NEAR(cavity[0].LargestDiameter(), 8, 1e-6);
  // Two blind holes from either face on one axis, not meeting, are two holes.
  const std::vector<Hole> twoSides = FindHoles(
      shapes::Cut(PlateBox(), {Tool(10, 6, 50, 40, 20), Tool(10, 6, 50, 40, 0, {0, 0, 1})}));
  ASSERT_EQ(twoSides.size(), 2u);
  for (const Hole& h : twoSides) EXPECT_EQ(h.kind, HoleKind::Blind);
}

TEST(AddThreads, TheNarrowStretchAScrewReachesIntoIsTappedAsDeepAsItReaches) {
  // A counterbored clearance hole over a tapped blind hole in a plate below it, as one solid:
  // Ø13.5 through the top 8 mm, Ø10.2 for 12 more; an M12 screw reaches 18 mm down from the top.
  const TopoDS_Shape plate = shapes::Cut(
      PlateBox(), {Tool(13.5, 8, 40, 40, 20), Tool(10.2, 20, 40, 40, 20), Tool(6, 20, 80, 20, 20)});
  std::vector<Hole> holes = FindHoles(plate);
  ASSERT_EQ(holes.size(), 2u);
  Screw screw;
  screw.size = ScrewSize(" M 12 x 35");
  const TopoDS_Shape screwSolid = Tool(12, 18, 40, 40, 20);
  ASSERT_TRUE(FindRoundAxis(screwSolid, screw.axis));
  AddThreads(holes, {screw});
  for (const Hole& h : holes) {
    SCOPED_TRACE(h.LargestDiameter());
    const bool tapped = std::abs(h.entry[0] - 40) < 1e-6;
    EXPECT_EQ(h.thread, tapped ? "M12" : "");
    EXPECT_NEAR(h.threadDepth, tapped ? 10 : 0, 1e-6);
  }
}

TEST(ScrewSize, OnlyAnMDimensionNamesAScrew) {
  const std::pair<const char*, const char*> cases[] = {{"M 12 x 35", "M12"},  {" M5 x 10", "M5"},
                                                       {"M 2.5 x 6", "M2.5"}, {"D 24 x 86", ""},
                                                       {"M x 10", ""},        {"", ""}};
  for (const auto& [text, size] : cases) EXPECT_EQ(ScrewSize(text), size) << text;
}

TEST(NumberHoles, TypesAreLetteredAndHolesNumberedInOrderFromTheDatum) {
  const auto hole = [](double x, double y, double d) {
    Hole h;
    h.entry = {x, y, 20};
    h.direction = {0, 0, -1};
    h.sections = {{d, 20, d}};
    h.through = true;
    h.kind = HoleKind::Through;
    return h;
  };
  // Plate box from (-50, -40, 0): the datum corner.
  const PlateHoles p = NumberHoles(
      {hole(40, 30, 10), hole(-40, 30, 6), hole(-40, -30, 10), hole(40, -30, 6), hole(0, 0, 10)},
      {-50, -40, 0, 50, 40, 20});
  std::vector<std::string> got;
  for (const NumberedHole& n : p.holes)
    got.push_back(n.Label() + "@" + std::to_string(int(n.at[0])) + "," +
                  std::to_string(int(n.at[1])));
  EXPECT_EQ(got,
            (std::vector<std::string>{"A1@10,10", "A2@50,40", "A3@90,70", "B1@10,70", "B2@90,10"}));
  ASSERT_EQ(p.types.size(), 2u);
  EXPECT_EQ(p.types[0].count, 3);
  EXPECT_EQ(p.types[1].count, 2);
  EXPECT_EQ(p.holes[p.types[1].first].Label(), "B1");
  for (const auto& [i, letters] :
       {std::pair{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {702, "AAA"}})
    EXPECT_EQ(TypeLetter(i), letters);
}

}  // namespace
}  // namespace korvex::drawings
