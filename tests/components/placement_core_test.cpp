// The placement core against the real host: where an axis crosses a stack of box plates, the
// frame routines, and the envelope cuts.
#include <cmath>

#include "component_fixture.h"
#include "fendrel/components/placement_core.h"

namespace fendrel {
namespace {

using testing::ComponentTest;

constexpr double kTol = 1e-9;

class LocateTest : public ComponentTest {
 protected:
  // Tags of the bodies of PositionList, in order.
  std::vector<int> PositionTags() {
    std::vector<int> tags;
    cad::CadList& list = Use(s.PositionList);
    for (int i = 1; i <= list.Count(); ++i)
      tags.push_back(static_cast<int>(cad::AsDouble(
          cad::AsObject(cad::AsObject(list.Item(i))->GetProperty("body"))->GetProperty("Tag"))));
    return tags;
  }
  // Body tags of the raw crossings of a vertical ray from (x, y, z) mm along dir.
  std::vector<int> RawCrossings(double x, double y, double z, int dir) {
    SetComponentAxis(s, {x / 1000, y / 1000, z / 1000}, {0, 0, double(dir)});
    Use(s.SolidModeller).LoadAllSolids();
    auto entities = NewHost<cad::CadList>();
    entities->Init(1, cad::kListEntities);
    entities->Add(cad::ObjectPtr(s.ComponentAxis));
    auto op = NewHost<cad::GeomOperation>();
    op->SetCode(cad::kOpAxisCrossings);
    op->SetInputEntities(*entities);
    op->SetInputSolids(*Use(s.SolidModeller).Solids());
    op->Execute();
    std::vector<int> tags;
    auto results = op->Results();
    for (int k = 1; k <= results->Count(); ++k)
      tags.push_back(static_cast<int>(
          cad::AsDouble(cad::AsObject(cad::AsObject(results->Item(k))->GetProperty("body"))
                            ->GetProperty("Tag"))));
    return tags;
  }
  bool Locate(cad::Solid& target, short dir, double x, double y, double z) {
    return LocateInStack(s, target, target, dir, x, y, z);
  }
};

// A stack: plate A from 0 down to -20, a 10 mm gap, plate B from -30 down to -60, touching plate
// C from -60 down to -100.
TEST_F(LocateTest, MeasuresThicknessesGapsAndTheTargetDepth) {
  auto a = Plate(0, 20, -1);
  auto b = Plate(-30, 30, -1);
  auto c = Plate(-60, 40, -1);
  struct Case {
    cad::Solid* target;
    short dir;
    double z;
    int plateIndex;
    double extraDepth;  // mm
    double cz;          // axis after the search
  };
  const Case cases[] = {
      {a.get(), -1, 10, 2, 0, -1},   // target first crossed
      {b.get(), -1, 10, 4, 30, -1},  // past A and the gap
      {c.get(), -1, 10, 6, 60, -1},
      {c.get(), +1, 10, 6, 60, -1},    // pointing away: reversed, then found
      {a.get(), +1, -150, 6, 80, +1},  // from below: first crossed face -100
  };
  for (const Case& k : cases) {
    double x = 5, y = 5, z = k.z;
    ASSERT_TRUE(LocateInStack(s, *a, *k.target, k.dir, x, y, z)) << k.target->Tag();
    EXPECT_EQ(z, k.z) << "the insertion point ends in millimetres";
    EXPECT_EQ(s.PositionCount, 6);
    EXPECT_EQ(s.PlateIndex, k.plateIndex);
    EXPECT_NEAR(s.ExtraDepthModel * 1000, k.extraDepth, kTol);
    EXPECT_EQ(ReadAxisVector(s).cz, k.cz);
    const AxisPoint p = ReadAxisPoint(s);
    EXPECT_NEAR(p.x, 0.005, kTol);
    EXPECT_NEAR(p.Z, k.z / 1000, kTol);
  }
  // Thicknesses and gaps between consecutive crossed faces, from the last search (from below).
  const double expected[] = {0, 40, 0, 30, 10, 20};
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(s.CrossedThicknessModel[i] * 1000, expected[i], kTol) << i;
  EXPECT_EQ(backend->beeps, 0);
}

TEST_F(LocateTest, ReordersTouchingPlatesWhoseSharedLevelComesBackFirstFromTheLower) {
  // B (lower, older tag) and A on it: at their shared level the host reports B before A.
  auto b = Plate(-20, 30, -1);
  auto a = Plate(0, 20, -1);
  const std::vector<int> raw = RawCrossings(0, 0, 10, -1);
  ASSERT_EQ(raw, (std::vector<int>{a->Tag(), b->Tag(), a->Tag(), b->Tag()}))
      << "the fixture must show A, B, A, B";

  ASSERT_TRUE(Locate(*b, -1, 0, 0, 10));
  EXPECT_EQ(PositionTags(), (std::vector<int>{a->Tag(), a->Tag(), b->Tag(), b->Tag()}));
  EXPECT_EQ(s.PlateIndex, 4);
  EXPECT_NEAR(s.CrossedThicknessModel[1] * 1000, 20, kTol);
  EXPECT_NEAR(s.CrossedThicknessModel[2] * 1000, 0, kTol);
  EXPECT_NEAR(s.CrossedThicknessModel[3] * 1000, 30, kTol);
  EXPECT_NEAR(s.ExtraDepthModel * 1000, 20, kTol);
}

TEST_F(LocateTest, AnAxisStartingInsideAPlateDropsItsLoneCrossing) {
  auto c = Plate(0, 20, -1);    // the axis starts inside C
  auto a = Plate(-30, 10, -1);  // gap, then A touching B
  auto b = Plate(-40, 10, -1);
  const std::vector<int> raw = RawCrossings(0, 0, -10, -1);
  ASSERT_EQ(raw.size(), 5u);

  ASSERT_TRUE(Locate(*b, -1, 0, 0, -10));
  EXPECT_EQ(s.PositionCount, 4);
  EXPECT_EQ(PositionTags(), (std::vector<int>{a->Tag(), a->Tag(), b->Tag(), b->Tag()}));
  EXPECT_EQ(s.PlateIndex, 4);
  EXPECT_NEAR(s.ExtraDepthModel * 1000, 10, kTol);  // from A's upper face to B's
  (void)c;
}

TEST_F(LocateTest, ATargetMetInNeitherDirectionIsReportedAndAbandoned) {
  auto a = Plate(0, 20, -1);
  auto aside = Plate(0, 20, -1, 50);  // a plate of its own, not crossed at x = 80
  s.PlateRecords[4].Solid = aside;
  s.PlateRecords[4].Code = "K40";
  s.PlateIndex = 7;
  EXPECT_FALSE(Locate(*aside, -1, 80, 0, 10));
  EXPECT_EQ(backend->beeps, 1);
  EXPECT_EQ(backend->messages, std::vector<std::string>{"M959 (plate K40)"});
  EXPECT_EQ(s.PlateIndex, 7);
  (void)a;
}

TEST_F(LocateTest, AnAxisThatCrossesNothingDoesNotFindTheTarget) {
  auto a = Plate(0, 20, -1);
  EXPECT_FALSE(Locate(*a, -1, 500, 500, 10));  // outside every plate, both ways
  // A target that is none of the plate records is named by its solid's tag.
  EXPECT_EQ(backend->messages,
            std::vector<std::string>{"M959 (solid " + std::to_string(a->Tag()) + ")"});
}

TEST_F(LocateTest, AnUndrawnTargetIsNotFound) {
  Plate(0, 20, -1);
  auto fresh = NewHost<cad::Solid>();
  EXPECT_FALSE(Locate(*fresh, -1, 0, 0, 10));
  EXPECT_EQ(backend->messages,
            std::vector<std::string>{"M959 (solid " + std::to_string(fresh->Tag()) + ")"});
}

TEST_F(ComponentTest, ComputeDirXIsPerpendicularToTheAxis) {
  struct Case {
    AxisVector axis;
    std::array<double, 3> dirX;
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},
      {{0, 0, -1}, {0, -1, 0}},
      {{1, 0, 0}, {0, 0, 1}},  // the first product vanishes: the fallback
      {{0, 3, 4}, {0, 0.8, -0.6}},
  };
  for (const Case& c : cases) {
    SetComponentAxis(s, {0, 0, 0}, c.axis);
    ComputeDirX(s);
    EXPECT_NEAR(s.DirX->X(), c.dirX[0], kTol);
    EXPECT_NEAR(s.DirX->Y(), c.dirX[1], kTol);
    EXPECT_NEAR(s.DirX->Z(), c.dirX[2], kTol);
  }
}

TEST_F(ComponentTest, PointsAlongTheAxis) {
  SetComponentAxis(s, {0.01, 0.02, 0.03}, {0, 0, -1});
  struct Case {
    double depth;
    std::array<double, 3> point;
  };
  const Case cases[] = {{0, {0.01, 0.02, 0.03}}, {0.05, {0.01, 0.02, -0.02}}};
  for (const Case& c : cases) {
    OriginAtDepth(s, c.depth);
    EXPECT_NEAR(s.OriginPoint->X(), c.point[0], kTol);
    EXPECT_NEAR(s.OriginPoint->Y(), c.point[1], kTol);
    EXPECT_NEAR(s.OriginPoint->Z(), c.point[2], kTol);
  }

  double x = 9, y = 9, z = 9;
  OffsetPoint(1, 2, 3, 0, 3, 4, 10, x, y, z);
  EXPECT_NEAR(x, 1, kTol);
  EXPECT_NEAR(y, 8, kTol);
  EXPECT_NEAR(z, 11, kTol);
}

TEST_F(ComponentTest, DirZAlongAndAgainstTheAxis) {
  SetComponentAxis(s, {0, 0, 0}, {0, 0, -1});
  SetDirZAlong(s);
  EXPECT_EQ(s.DirZ->Z(), -1);
  SetDirZAgainst(s);
  EXPECT_EQ(s.DirZ->Z(), 1);
}

class CutTest : public LocateTest {
 protected:
  // An envelope: a cylinder of radius 5 mm along Z from z = 20 down through everything.
  void Envelope(double x = 0) {
    SetComponentAxis(s, {x / 1000, 0, 0.02}, {0, 0, -1});
    OriginAtDepth(s, 0);
    ComputeDirX(s);
    SetDirZAlong(s);
    auto hole = CylinderAtOrigin(s, 0.005, 0.2);
    ASSERT_TRUE(hole);
    s.ComponentSolid = hole;
  }
  static constexpr double kHole20 = M_PI * 25 * 20;  // a radius-5 hole through 20 mm, mm3
};

TEST_F(CutTest, ThroughTheStackCutsEveryCrossedPlateOnce) {
  auto a = Plate(0, 20, -1);
  auto b = Plate(-20, 20, -1);  // touching A
  auto c = Plate(-50, 20, -1);
  auto final = Plate(100, 20, 1);  // above, not crossed
  const double full = 200.0 * 200 * 20;
  for (bool withFinal : {false, true}) {
    SCOPED_TRACE(withFinal ? "with a final plate" : "without");
    const double x = withFinal ? 40 : -40;  // beside the hole of the other pass
    const double before[] = {VolumeMm3(*a), VolumeMm3(*b), VolumeMm3(*c), VolumeMm3(*final)};
    ASSERT_TRUE(Locate(*c, -1, x, 0, 20));
    Envelope(x);
    const int envelopeTag = s.ComponentSolid->Tag();
    const std::size_t solidsBefore = doc->SolidCount();
    CutEnvelopeThroughStack(s, withFinal ? final.get() : nullptr);
    EXPECT_EQ(s.ComponentSolid->Tag(), 0) << "the envelope is consumed";
    EXPECT_EQ(doc->FindSolid(envelopeTag), nullptr);
    EXPECT_EQ(doc->SolidCount(), solidsBefore - 1);
    EXPECT_NEAR(VolumeMm3(*a), before[0] - kHole20, 1e-3);
    EXPECT_NEAR(VolumeMm3(*b), before[1] - kHole20, 1e-3);
    EXPECT_NEAR(VolumeMm3(*c), before[2] - kHole20, 1e-3);
    // The envelope does not reach the final plate: subtracting it changes nothing there.
    EXPECT_NEAR(VolumeMm3(*final), before[3], 1e-3);
  }
  EXPECT_LT(VolumeMm3(*a), full);
}

TEST_F(CutTest, FromOnePlateConsumesTheEnvelope) {
  auto a = Plate(0, 20, -1);
  Envelope();
  const int tag = s.ComponentSolid->Tag();
  CutEnvelopeFromPlate(s, *a);
  EXPECT_EQ(doc->FindSolid(tag), nullptr);
  EXPECT_NEAR(VolumeMm3(*a), 200.0 * 200 * 20 - kHole20, 1e-3);
  EXPECT_EQ(Use(s.SolidModeller).Status(), 0);
}

TEST_F(CutTest, AFailedSubtractionClearsTheStatusAndEndsTheCut) {
  auto a = Plate(0, 20, -1);
  Envelope();
  auto undrawn = NewHost<cad::Solid>();
  CutEnvelopeFromPlate(s, *undrawn);
  EXPECT_EQ(Use(s.SolidModeller).Status(), 0);
  EXPECT_NEAR(VolumeMm3(*a), 200.0 * 200 * 20, 1e-3);
}

TEST_F(ComponentTest, ModelUnitsScopeConvertsOnceEachWay) {
  double a = 46, b = 12.5;
  {
    ModelUnitsScope units(s, {&a, &b});
    EXPECT_DOUBLE_EQ(a, 0.046);
    EXPECT_DOUBLE_EQ(b, 0.0125);
    units.Restore();
    EXPECT_DOUBLE_EQ(a, 46);
  }
  EXPECT_DOUBLE_EQ(a, 46);
  { ModelUnitsScope units(s, {&a}); }  // a path that ends early restores too
  EXPECT_DOUBLE_EQ(a, 46);
}

}  // namespace
}  // namespace fendrel
