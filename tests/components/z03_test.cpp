// The Z03 pin and the two-length lookup it shares with Z00: the fixing and second lengths for
// depths and parting distances, the pin left out when no fixing length fits, and the Z03 part,
// its records and its envelope from the insertion point, through or blind.
#include <cmath>

#include "fendrel/components/driver_registry.h"
#include "fendrel/components/z00.h"
#include "fendrel/components/z03.h"
#include "pin_fixture.h"

namespace fendrel {
namespace {

using testing::ConeVolume;
using testing::CylinderVolume;
using testing::FixtureTable;
using testing::PinTest;

const FamilyTables kZ03{"Z03", "Z03_Link", kRuleDbPath, "LP3"};
const FamilyTables kZ00{"Z00", "Z00_Link", kRuleDbPath, "LP0"};

// Fixing lengths 27, 36 and 46 for size 16, with their second lengths; one row of another size.
const std::vector<std::vector<testing::Cell>> kLinkRows = {{16.0, 36.0, 80.0}, {16.0, 27.0, 40.0},
                                                           {16.0, 36.0, 46.0}, {12.0, 36.0, 90.0},
                                                           {16.0, 46.0, 56.0}, {16.0, 36.0, 56.0}};

class TwoLengthTest : public PinTest {
 protected:
  void SetUp() override {
    PinTest::SetUp();
    const std::vector<testing::Cell> pin = {16.0, 20.0, 25.0, 5.0, 3.0, 4.0, 15.0};
    const std::vector<testing::Cell> rule = {16.0, 0.02, 1.0, 1.0, 0.05};
    WriteTables({{"Z03", {"D1", "D3", "D4", "K", "L1", "F", "A"}, {pin}},
                 {"Z03_Link", {"D1", "L2", "L"}, kLinkRows},
                 {"Z00", {"D1", "D3", "D4", "K", "L1", "F", "A"}, {pin}},
                 {"Z00_Link", {"D1", "L2", "L"}, kLinkRows}},
                {{"LP3", {"RD1", "RD2", "RD3", "RD4", "RP1"}, {rule}},
                 {"LP0", {"RD1", "RD2", "RD3", "RD4", "RP1"}, {rule}}});
  }
};

TEST_F(TwoLengthTest, ChoosesTheFixingLengthThenTheSecondLengthForIt) {
  struct Case {
    double extraDepth, target, b4, b5, plate3;
    bool placed;
    double fixed, chosen, first;
  };
  const Case cases[] = {
      {40, 60, 0, 0, 60, true, 36, 56, 0},   // both fit
      {40, 50, 0, 0, 50, true, 36, 46, 0},   // a shorter second length
      {50, 60, 0, 0, 60, true, 46, 56, 0},   // a longer fixing length has its own list
      {46, 40, 3, 3, 40, true, 36, 46, 0},   // the parting distances leave the fixing limit
                                             // at 40 and raise the second limit to 46
      {40, 40, 0, 0, 40, true, 36, 46, 46},  // no second length fits: the shortest, blind
      {40, 40, 0, 0, 0, true, 36, 0, 0},     // ... unless plate 3 and the partings are all 0
      {20, 60, 0, 0, 60, false, 99, 0, 0},   // no fixing length fits: left out, 99 kept
  };
  for (const FamilyTables* family : {&kZ03, &kZ00}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(family->PartTable) + " depth " + std::to_string(k.extraDepth) +
                   " target " + std::to_string(k.target));
      PrepareLookup(*family, k.extraDepth, {36, 0, k.target}, 4);
      s.BaseDims[4] = k.b4;
      s.BaseDims[5] = k.b5;
      s.PlateRecords[3].Thickness = k.plate3;
      s.FixedLength = 99;
      s.ChosenLength = 0;
      s.FirstLength = 0;
      s.RequiredLength = -1;
      answering->boxes.clear();
      answering->beeps = 0;
      const bool z03 = family == &kZ03;
      EXPECT_EQ(z03 ? LookupZ03(s, 16) : LookupZ00(s, 16), k.placed);
      EXPECT_EQ(s.FixedLength, k.fixed);
      EXPECT_EQ(s.ChosenLength, k.chosen);
      EXPECT_EQ(s.FirstLength, k.first);
      EXPECT_NEAR(s.ExtraDepthMm, k.extraDepth, 1e-9);
      if (k.placed) {
        EXPECT_TRUE(answering->boxes.empty());
        EXPECT_NEAR(s.TargetThicknessMm, k.target, 1e-9);
        // Z03 keeps its last limit, the target plate's thickness; Z00 leaves RequiredLength.
        EXPECT_NEAR(s.RequiredLength, z03 ? k.target : -1, 1e-9);
      } else {
        ASSERT_EQ(answering->boxes.size(), 1u);
        EXPECT_EQ(answering->boxes[0].text,
                  "M970 " + std::string(family->PartLinkTable) + ", D1 = 16, 20");
        EXPECT_EQ(answering->beeps, 1);
      }
    }
  }
}

class Z03Test : public TwoLengthTest {
 protected:
  // Plate record 3 below the parting plane, records 1 and 2 above; the pin starts on record 1.
  DriverArgs Stack(double t1, double t3) {
    s.PlateRecords[3] = {Plate(0, t3, -1), "K20", 200, 200, t3, 0, 0, 0};
    s.PlateRecords[1] = {Plate(0, t1, 1), "K20", 200, 200, t1, 0, 0, 0};
    s.PlateRecords[2] = {Plate(t1, 20, 1), "K10", 200, 200, 20, 0, 0, t1};
    DriverArgs a;
    a.NominalSize = 16;
    a.RefPlate = &s.PlateRecords[1];
    a.TargetPlate = &s.PlateRecords[3];
    a.Dir = 1;
    a.X = -50;
    a.Y = 40;
    a.Z = t1;
    a.Colour = 1;
    a.LayerName = "INJECTION";
    return a;
  }
};

TEST_F(Z03Test, DriverWritesBothLengthsIntoTheRecordsAndCutsTheStack) {
  DriverArgs a = Stack(36, 56);
  const double before3 = VolumeMm3(*s.PlateRecords[3].Solid);
  (*FindDriver("Z03"))(s, a);
  const auto parts = Parts("Z03");
  ASSERT_EQ(parts.size(), 1u);
  const korvex::AttributeData& bom = parts[0]->records.at(0);
  EXPECT_EQ(*bom.Text("DESCRIPTION"), "M120");
  EXPECT_EQ(*bom.Text("DIMENSION"), "D 16 x 36/ 56");
  EXPECT_EQ(*bom.Text("MATERIAL"), "M561");
  EXPECT_EQ(*bom.Text("CODE"), "Z03/ 36/ 16x 56");
  const korvex::AttributeData* insert = InsertOf(*parts[0]);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 10, 100}));
  const double values[] = {0, 36 + 56, 20, 36};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(InsertValue(*insert, i), values[i], 1e-9) << i;
  // Head, collar and shank down the reversed axis: 92 long from the insertion point.
  EXPECT_NEAR(BoxMm(*parts[0])[2], 36 - 92, 1e-3);
  // The second length fits: the hole goes through plate record 3.
  EXPECT_NEAR(before3 - VolumeMm3(*s.PlateRecords[3].Solid), CylinderVolume(8.01, 56), 1e-3);
  EXPECT_EQ(doc->SolidCount(), 4u);
}

TEST_F(Z03Test, EnvelopeHoleStartsAtTheInsertionPointThroughOrBlind) {
  struct Case {
    double t3;
    bool blind;
    double second;
  };
  for (const Case& k : {Case{56, false, 56}, Case{40, true, 46}}) {
    SCOPED_TRACE(k.t3);
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
    s = CommandState{};
    s.PluginFolder = folder;
    s.CatalogueDbPath = "\\DB\\Hasco.mdb";
    DriverArgs a = Stack(36, k.t3);
    SetFamilyTables(s, kZ03);
    OpenCatalogue(s);
    s.FirstLength = s.ChosenLength = 0;
    ASSERT_TRUE(LocateInStack(s, *a.RefPlate->Solid, *a.TargetPlate->Solid, a.Dir, a.X, a.Y, a.Z));
    ASSERT_TRUE(LookupZ03(s, 16));
    ASSERT_TRUE(BuildZ03(s, a.NominalSize, a.Colour, a.LayerName));
    EXPECT_EQ(s.ChosenLength, k.second);
    EXPECT_EQ(s.FirstLength, k.blind ? k.second : 0);

    const double r = 8.01, t = std::tan(30 * std::numbers::pi / 180);
    const double above = CylinderVolume(13, 5.05) + CylinderVolume(10.5, 36 - 5.05);
    // The hole overlaps the pocket and the clearance down to the target plate.
    const double apex = 36 + k.second + 8;
    const double below = k.blind ? CylinderVolume(r, apex - t * r - 36) + ConeVolume(r, t * r)
                                 : CylinderVolume(r, k.t3);
    EXPECT_NEAR(VolumeMm3(*s.ComponentSolid), above + below, 1e-3);
    EXPECT_NEAR(BoxMm(*Entity(*s.ComponentSolid))[2], k.blind ? 36 - apex : -k.t3, 1e-3);
    EXPECT_EQ(s.PlateRecords[3].Thickness, k.t3);
    EXPECT_NEAR(s.ExtraDepthMm, 36, 1e-9);
  }
}

}  // namespace
}  // namespace fendrel
