// The Z31 screws against the real host: the length chosen for the required reach, the longest
// screw sunk deeper, the replacement after message 960, the two questions and what No does, the
// shorter screw of step 13, the link row read by size and length, the records and the envelope.
#include <cmath>

#include "fendrel/components/driver_registry.h"
#include "fendrel/components/z31.h"
#include "pin_fixture.h"

namespace fendrel {
namespace {

using testing::ConeVolume;
using testing::CylinderVolume;
using testing::FixtureTable;
using testing::PinTest;

const FamilyTables kTables{"Z31", "Z31_Link", kRuleDbPath, "SHCS1"};

// M8: dk 13, K 8; counterbore 13 + 2, clearance 8 + 1, tap drill 6.8, head depth K + 1 = 9,
// engagement 1.5 x 8 = 12, room under the head 0.5 x 8 = 4, drill point half-angle 60.
class Z31Test : public PinTest {
 protected:
  void SetUp() override {
    PinTest::SetUp();
    Write({100, 100, 100, 100});
  }
  // Lengths 20, 25, 30, 35 of size 8 with these companion values, B = 100 + L; size 10 has no
  // length at all.
  void Write(const std::array<double, 4>& companions) {
    WriteTables({{"Z31", {"D", "dk", "K"}, {{8.0, 13.0, 8.0}, {10.0, 16.0, 10.0}}},
                 {"Z31_Link",
                  {"D", "C", "L", "B"},
                  {{8.0, companions[2], 30.0, 130.0},
                   {8.0, companions[0], 20.0, 120.0},
                   {8.0, companions[3], 35.0, 135.0},
                   {8.0, companions[1], 25.0, 125.0}}}},
                {{"SHCS1",
                  {"RD1", "RD2", "RD3", "RD4", "RP1", "RF1", "RF2", "RA1"},
                  {{8.0, 2.0, 1.0, 6.8, 1.0, 1.5, 0.5, 60.0},
                   {10.0, 2.0, 1.0, 8.5, 1.0, 1.5, 0.5, 60.0}}}});
  }
};

TEST(Z31LinkCriterion, JoinsSizeAndLength) {
  EXPECT_EQ(Z31LinkCriterion(8, 30), "D = 8 And L = 30");
  EXPECT_EQ(Z31LinkCriterion(2.5, 12.5), "D = 2.5 And L = 12.5");
}

TEST_F(Z31Test, ChoosesTheLengthAndAsksWhereTheStackDoesNotSuitTheScrew) {
  struct Case {
    const char* what;
    double extraDepth, first, target;  // mm; the required reach R is extraDepth + 3
    std::array<double, 4> companions;
    std::vector<int> answers;
    bool placed;
    double length, headDepth;
    std::vector<std::string> boxes;  // "title|text"
  };
  const std::array<double, 4> wide = {100, 100, 100, 100};
  const Case cases[] = {
      {"R = 27", 24, 24, 40, wide, {}, true, 30, 9, {}},
      {"R = 20", 17, 17, 40, wide, {}, true, 20, 9, {}},
      {"R = 36: the longest, sunk 1 deeper", 33, 33, 40, wide, {}, true, 35, 10, {"M50|M956 35"}},
      {"960: the longest within its row",
       24,
       24,
       40,
       {100, 20, 14, 14},
       {},
       true,
       25,
       9,
       {"|M960"}},
      {"960: none within",
       24,
       24,
       40,
       {0, 0, 0, 0},
       {},
       false,
       30,
       9,
       {"|M960", "|M973 Z31_Link, D = 8"}},
      {"first plate thin, Yes", 24, 10, 40, wide, {forms::kResultYes}, true, 30, 9, {"M953|M955"}},
      {"first plate thin, No", 24, 10, 40, wide, {forms::kResultNo}, false, 30, 9, {"M953|M955"}},
      {"target plate thin, Yes; step 13 takes the next shorter",
       24,
       24,
       11,
       wide,
       {forms::kResultYes},
       true,
       25,
       9,
       {"M954|M955"}},
      {"target plate thin, No", 24, 24, 11, wide, {forms::kResultNo}, false, 30, 9, {"M954|M955"}},
      {"step 13 on the shortest keeps it",
       17,
       17,
       10,
       wide,
       {forms::kResultYes},
       true,
       20,
       9,
       {"M954|M955"}},
      {"step 13 with a shorter one", 24, 24, 14, wide, {}, true, 25, 9, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Write(k.companions);
    PrepareLookup(kTables, k.extraDepth, {k.first, k.extraDepth - k.first, k.target}, 4);
    s.CatalogueLength = 0;
    answering->boxes.clear();
    answering->answers.assign(k.answers.begin(), k.answers.end());
    EXPECT_EQ(LookupZ31(s, 8), k.placed);
    EXPECT_EQ(s.CatalogueLength, k.length);
    EXPECT_NEAR(s.Component.Z31.HeadDepth, k.headDepth, 1e-9);
    std::vector<std::string> shown;
    for (const auto& b : answering->boxes) shown.push_back(b.title + "|" + b.text);
    EXPECT_EQ(shown, k.boxes);
    for (const auto& b : answering->boxes)
      EXPECT_EQ(b.defaultIsSecond, b.buttons == forms::MessageButtons::YesNo) << b.title;
    EXPECT_EQ(answering->beeps, static_cast<int>(k.boxes.size()));
    // The two thicknesses are back in model units whatever the answer.
    EXPECT_NEAR(s.CrossedThicknessModel[1], k.first / 1000, 1e-12);
    EXPECT_NEAR(s.CrossedThicknessModel[3], k.target / 1000, 1e-12);
    EXPECT_NEAR(s.ExtraDepthMm, k.extraDepth, 1e-9);
    EXPECT_EQ(s.K10Z31Size, 8);
    answering->beeps = 0;
    if (k.placed) {
      // The link row of the size and the chosen length.
      EXPECT_EQ(s.LinkRecordset->Fields("L").AsDouble(), k.length);
      EXPECT_EQ(s.Component.Z31.B, 100 + k.length);
    }
  }
}

TEST_F(Z31Test, ASizeWithoutLengthsIsLeftOut) {
  PrepareLookup(kTables, 24, {24, 0, 40}, 4);
  EXPECT_FALSE(LookupZ31(s, 10));
  ASSERT_EQ(answering->boxes.size(), 1u);
  EXPECT_EQ(answering->boxes[0].text, "M972 Z31_Link, D = 10");
}

class Z31PlaceTest : public Z31Test {
 protected:
  // Plate record 1 (the target, 0 up to 30) under plate record 2 (30 up to 30 + t2); the screw
  // starts on record 2's upper face with its axis pointing up, away from the target.
  DriverArgs Stack(double t2) {
    s.PlateRecords[1] = {Plate(0, 30, 1), "K20", 200, 200, 30, 0, 0, 0};
    s.PlateRecords[2] = {Plate(30, t2, 1), "K10", 200, 200, t2, 0, 0, 30};
    DriverArgs a;
    a.NominalSize = 8;
    a.RefPlate = &s.PlateRecords[2];
    a.TargetPlate = &s.PlateRecords[1];
    a.Dir = 1;
    a.X = -80;
    a.Y = 80;
    a.Z = 30 + t2;
    a.Colour = 1;
    a.LayerName = "INJECTION";
    return a;
  }
};

TEST_F(Z31PlaceTest, DriverPlacesTheScrewWithItsRecordsAndABlindTappedHole) {
  DriverArgs a = Stack(24);
  const double before1 = VolumeMm3(*s.PlateRecords[1].Solid);
  const double before2 = VolumeMm3(*s.PlateRecords[2].Solid);
  (*FindDriver("Z31"))(s, a);
  EXPECT_TRUE(answering->boxes.empty());

  const auto parts = Parts("Z31");
  ASSERT_EQ(parts.size(), 1u);
  const korvex::AttributeData& bom = parts[0]->records.at(0);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"DESCRIPTION", "M60"}, {"DIMENSION", "M 8 x 30"}, {"MATERIAL", "M563"},
      {"TREATMENT", "M604"},  {"SUPPLIER", "HASCO"},     {"CODE", "Z31/ 8 x 30"}};
  EXPECT_EQ(bom.texts, texts);
  EXPECT_EQ(doc->LayerName(parts[0]->layer), "INJECTION");
  EXPECT_EQ(parts[0]->colour, 0);

  const korvex::AttributeData* insert = InsertOf(*parts[0]);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 10, 0}));
  EXPECT_NEAR(insert->origin[2], 0.054 - 0.009, 1e-12);  // the bearing face
  EXPECT_EQ(insert->direction, (std::array<double, 3>{0, 0, -1}));
  const double values[] = {8, 30, 13, 8, 130, 9, 6.8, 9, 4 + 30};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(InsertValue(*insert, i), values[i], 1e-9) << i;

  // Head in the counterbore, shank from the bearing face down.
  const auto box = BoxMm(*parts[0]);
  EXPECT_NEAR(box[5], 53, 1e-3);
  EXPECT_NEAR(box[2], 45 - 30, 1e-3);
  // Record 2: counterbore 9 deep and clearance hole; record 1: the tap drilling to depth 43 below
  // the insertion point (z = 11) and its drill point of half-angle 60.
  EXPECT_NEAR(before2 - VolumeMm3(*s.PlateRecords[2].Solid),
              CylinderVolume(7.5, 9) + CylinderVolume(4.5, 24 - 9), 1e-3);
  const double point = std::tan(30 * std::numbers::pi / 180) * 3.4;
  EXPECT_NEAR(before1 - VolumeMm3(*s.PlateRecords[1].Solid),
              CylinderVolume(3.4, 30 - 11) + ConeVolume(3.4, point), 1e-3);
  EXPECT_EQ(doc->SolidCount(), 3u);
}

TEST_F(Z31PlaceTest, NoToTheQuestionLeavesTheScrewOut) {
  DriverArgs a = Stack(10);  // 9 deep head + 4 of room do not fit in 10
  const double before1 = VolumeMm3(*s.PlateRecords[1].Solid);
  const double before2 = VolumeMm3(*s.PlateRecords[2].Solid);
  answering->answers = {forms::kResultNo};
  (*FindDriver("Z31"))(s, a);
  ASSERT_EQ(answering->boxes.size(), 1u);
  EXPECT_EQ(answering->boxes[0].title, "M953");
  EXPECT_EQ(doc->SolidCount(), 2u);
  EXPECT_TRUE(Parts("Z31").empty());
  EXPECT_EQ(VolumeMm3(*s.PlateRecords[1].Solid), before1);
  EXPECT_EQ(VolumeMm3(*s.PlateRecords[2].Solid), before2);
}

}  // namespace
}  // namespace fendrel
