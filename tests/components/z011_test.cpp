// The Z011 pin against the real host: which catalogue length it takes, its bill-of-materials and
// insert records, the envelope with a through or a blind hole, and the cut through the stack.
#include <cmath>

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/components/driver_registry.h"
#include "fendrel/components/z011.h"
#include "pin_fixture.h"

namespace fendrel {
namespace {

using testing::ConeVolume;
using testing::CylinderVolume;
using testing::FrustumVolume;
using testing::PinTest;

const FamilyTables kTables{"Z011", "Z011_Link", kRuleDbPath, "AP11"};

class Z011Test : public PinTest {
 protected:
  void SetUp() override {
    PinTest::SetUp();
    WriteTables(
        {{"Z011",
          {"D1", "D4", "K", "L1", "A"},
          {{20.0, 25.0, 5.0, 4.0, 15.0}, {12.0, 17.0, 5.0, 3.0, 15.0}}},
         {"Z011_Link", {"D1", "L"}, {{20.0, 125.0}, {16.0, 90.0}, {20.0, 80.0}, {20.0, 100.0}}}},
        {{"AP11",
          {"RD1", "RD2", "RD3", "RD4", "RP1"},
          {{20.0, 0.02, 1.0, 1.0, 0.05}, {12.0, 0.02, 1.0, 1.0, 0.05}}}});
  }

  // Plate record 3 below the parting plane, record 1 on it and record 2 on record 1; the pin
  // starts on record 1's upper face, its axis first pointing up (away from the target).
  void Stack(double t1, double t3) {
    s.PlateRecords[3] = {Plate(0, t3, -1), "K20", 200, 200, t3, 0, 0, 0};
    s.PlateRecords[1] = {Plate(0, t1, 1), "K20", 200, 200, t1, 0, 0, 0};
    s.PlateRecords[2] = {Plate(t1, 20, 1), "K10", 200, 200, 20, 0, 0, t1};
    s.ColourNumber = 8;
    s.LayerIndex = 0;
  }
  DriverArgs Args(double t1) {
    DriverArgs a;
    a.NominalSize = 20;
    a.RefPlate = &s.PlateRecords[1];
    a.TargetPlate = &s.PlateRecords[3];
    a.Dir = 1;
    a.X = 50;
    a.Y = 40;
    a.Z = t1;
    a.Colour = 1;
    a.LayerName = "INJECTION";
    return a;
  }
};

TEST_F(Z011Test, TakesTheLongestLengthThatStaysInTheTargetPlateOrTheShortest) {
  struct Case {
    double size, required;
    bool placed;
    double chosen, first;
  };
  // Listed for size 20: 80, 100, 125; size 12 has no link row.
  const Case cases[] = {
      {20, 110, true, 100, 0},  // through hole
      {20, 100, true, 100, 0},  // equality fits
      {20, 70, true, 80, 80},   // even the shortest is too long: blind hole
      {12, 110, false, 0, 0},   // nothing listed: left out
  };
  for (const Case& k : cases) {
    PrepareLookup(kTables, 30, {30, 0, k.required - 30}, 4);
    s.ChosenLength = 0;
    s.FirstLength = 0;
    answering->boxes.clear();
    EXPECT_EQ(LookupZ011(s, k.size), k.placed) << k.required;
    EXPECT_EQ(s.ChosenLength, k.chosen) << k.required;
    EXPECT_EQ(s.FirstLength, k.first) << k.required;
    EXPECT_NEAR(s.RequiredLength, k.required, 1e-9);
    EXPECT_NEAR(s.ExtraDepthMm, 30, 1e-9) << "ExtraDepthMm is in millimetres";
    EXPECT_NEAR(s.TargetThicknessMm, k.required - 30, 1e-9);
    if (!k.placed) {
      ASSERT_EQ(answering->boxes.size(), 1u);
      EXPECT_EQ(answering->boxes[0].text, "M972 Z011_Link, D1 = 12");
    }
  }
}

TEST_F(Z011Test, EnvelopeHasAThroughHoleOrABlindOneWithADrillPoint) {
  struct Case {
    double t3;
    double length;  // the catalogue length taken
    bool blind;
  };
  const Case cases[] = {{80, 100, false}, {40, 80, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t3);
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
    s = CommandState{};
    s.PluginFolder = folder;
    s.CatalogueDbPath = "\\DB\\Hasco.mdb";
    Stack(30, k.t3);
    DriverArgs a = Args(30);
    SetFamilyTables(s, kTables);
    OpenCatalogue(s);
    ASSERT_TRUE(LocateInStack(s, *a.RefPlate->Solid, *a.TargetPlate->Solid, a.Dir, a.X, a.Y, a.Z));
    ASSERT_TRUE(LookupZ011(s, a.NominalSize));
    ASSERT_TRUE(BuildZ011(s, a.NominalSize, a.Colour, a.LayerName));
    EXPECT_EQ(s.ChosenLength, k.length);

    // Every value went back to millimetres.
    const Z011Values& v = s.Component.Z011;
    EXPECT_EQ(v.D1, 20);
    EXPECT_EQ(v.HoleDiameter, 20.02);
    EXPECT_NEAR(s.ExtraDepthMm, 30, 1e-9);
    EXPECT_EQ(s.PlateRecords[3].Thickness, k.t3);

    const double pocket = CylinderVolume(13, 5.05) + CylinderVolume(10.5, 30 - 5.05);
    const double r = 10.01, t = std::tan(30 * std::numbers::pi / 180);
    const double hole = k.blind
                            ? CylinderVolume(r, 10 + k.length - t * r - 30) + ConeVolume(r, t * r)
                            : CylinderVolume(r, k.t3);
    EXPECT_NEAR(VolumeMm3(*s.ComponentSolid), pocket + hole, 1e-3);
    const auto box = BoxMm(*Entity(*s.ComponentSolid));
    EXPECT_NEAR(box[5], 30, 1e-3);
    EXPECT_NEAR(box[2], k.blind ? 30 - (10 + k.length) : -k.t3, 1e-3);

    // The part runs down the reversed axis: head at the insertion point, lead-in at the tip.
    const auto parts = Parts("Z011");
    ASSERT_EQ(parts.size(), 1u);
    const auto pbox = BoxMm(*parts[0]);
    EXPECT_NEAR(pbox[5], 30, 1e-3);
    EXPECT_NEAR(pbox[2], 30 - k.length, 1e-3);
    const double tipRadius = 10 - std::tan(15 * std::numbers::pi / 180) * 4;
    EXPECT_NEAR(korvex::shapes::Volume(parts[0]->shape) * 1e9,
                CylinderVolume(12.5, 5) + CylinderVolume(10, k.length - 4 - 5) +
                    FrustumVolume(10, tipRadius, 4),
                1e-3);
    EXPECT_EQ(parts[0]->colour, 8);
  }
}

TEST_F(Z011Test, DriverPlacesThePartWithItsRecordsAndCutsEveryCrossedPlate) {
  Stack(30, 80);
  const double before1 = VolumeMm3(*s.PlateRecords[1].Solid);
  const double before3 = VolumeMm3(*s.PlateRecords[3].Solid);
  const double before2 = VolumeMm3(*s.PlateRecords[2].Solid);
  const Driver* driver = FindDriver("Z011");
  ASSERT_NE(driver, nullptr);
  DriverArgs a = Args(30);
  (*driver)(s, a);

  const auto parts = Parts("Z011");
  ASSERT_EQ(parts.size(), 1u);
  const korvex::AttributeData& bom = parts[0]->records.at(0);
  EXPECT_EQ(bom.className, "MOULD");
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"DESCRIPTION", "M121"}, {"DIMENSION", "D 20 x 100"}, {"MATERIAL", "M560"},
      {"TREATMENT", "M600"},   {"SUPPLIER", "HASCO"},       {"CODE", "Z011/ 20x 100"}};
  EXPECT_EQ(bom.texts, texts);
  const korvex::AttributeData* insert = InsertOf(*parts[0]);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 10, 100}));
  EXPECT_NEAR(insert->origin[0], 0.05, 1e-12);
  EXPECT_NEAR(insert->origin[2], 0.03, 1e-12);
  EXPECT_EQ(insert->direction, (std::array<double, 3>{0, 0, -1}));
  EXPECT_EQ(InsertValue(*insert, 0), 0);
  EXPECT_NEAR(InsertValue(*insert, 1), 100, 1e-9);

  // The envelope went out of plates 1 and 3 and was deleted; plate 2 is not crossed below.
  EXPECT_NEAR(before1 - VolumeMm3(*s.PlateRecords[1].Solid),
              CylinderVolume(13, 5.05) + CylinderVolume(10.5, 30 - 5.05), 1e-3);
  EXPECT_NEAR(before3 - VolumeMm3(*s.PlateRecords[3].Solid), CylinderVolume(10.01, 80), 1e-3);
  EXPECT_NEAR(before2, VolumeMm3(*s.PlateRecords[2].Solid), 1e-6);
  EXPECT_EQ(doc->SolidCount(), 4u);
  EXPECT_TRUE(answering->boxes.empty());
}

}  // namespace
}  // namespace fendrel
