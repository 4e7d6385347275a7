// The Z41 return pin against the real host: the catalogue length it is ordered by (never past the
// list, never an earlier pin's), the pin drawn as long as the stack needs, its records with the
// point under the head, and the envelope whose wider bore stops short of the guided end.
#include "fendrel/components/z41.h"
#include "fendrel/components/driver_registry.h"
#include "pin_fixture.h"

namespace fendrel {
namespace {

using testing::CylinderVolume;
using testing::PinTest;

const FamilyTables kTables{"Z41", "Z41_Link", kRuleDbPath, "CP1"};

class Z41Test : public PinTest {
 protected:
  void SetUp() override {
    PinTest::SetUp();
    WriteTables(
        {{"Z41", {"D1", "D2", "K"}, {{8.0, 13.0, 5.0}, {12.0, 17.0, 5.0}}},
         {"Z41_Link", {"D1", "L"}, {{8.0, 160.0}, {8.0, 100.0}, {10.0, 200.0}, {8.0, 125.0}}}},
        {{"CP1",
          {"RD1", "RD2", "RD3", "RP1", "RF1"},
          {{8.0, 1.0, 1.0, 0.05, 2.0}, {12.0, 1.0, 1.0, 0.05, 2.0}}}});
  }

  // The ejector-side plate the pin starts from (record 6, 0 up to 20) and, after a gap, the target
  // (record 3, 100 up to 130); parting distances 1 and 0.5.
  DriverArgs Stack() {
    s.PlateRecords[6] = {Plate(0, 20, 1), "K60", 200, 200, 20, 0, 0, 0};
    s.PlateRecords[3] = {Plate(100, 30, 1), "K20", 200, 200, 30, 0, 0, 100};
    s.BaseDims[4] = 1;
    s.BaseDims[5] = 0.5;
    DriverArgs a;
    a.NominalSize = 8;
    a.RefPlate = &s.PlateRecords[6];
    a.TargetPlate = &s.PlateRecords[3];
    a.Dir = 1;
    a.X = 70;
    a.Y = 70;
    a.Z = 0;
    a.Colour = 2;
    a.LayerName = "EJECTION";
    return a;
  }
};

TEST_F(Z41Test, OrdersTheShortestListedLengthNotShorterThanThePin) {
  struct Case {
    double size, required;
    bool placed;
    double catalogueLength;
    const char* message;
  };
  // Listed for size 8: 100, 125, 160; size 12 has no link row.
  const Case cases[] = {
      {8, 131.5, true, 160, nullptr},
      {8, 125, true, 125, nullptr},  // equality is not shorter
      {8, 99, true, 100, nullptr},
      {8, 170, false, 777, "M971 Z41_Link, D1 = 8, 170"},  // every length short: left out
      {12, 131.5, false, 777, "M972 Z41_Link, D1 = 12"},   // nothing listed: left out
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.required);
    PrepareLookup(kTables, 100, {20, 80, k.required - 100 - 1.5}, 4);
    s.BaseDims[4] = 1;
    s.BaseDims[5] = 0.5;
    s.CatalogueLength = 777;  // an earlier Z41, Z11 or Z31
    answering->boxes.clear();
    s.SkippedParts.clear();
    EXPECT_EQ(LookupZ41(s, k.size), k.placed);
    // A pin not placed is in the run's list of parts left out, so the run does not end as complete.
    EXPECT_EQ(s.SkippedParts.size(), k.placed ? 0u : 1u);
    EXPECT_EQ(s.CatalogueLength, k.catalogueLength);
    EXPECT_NEAR(s.RequiredLength, k.required, 1e-9);
    if (k.message) {
      ASSERT_EQ(answering->boxes.size(), 1u);
      EXPECT_EQ(answering->boxes[0].text, k.message);
    } else {
      EXPECT_TRUE(answering->boxes.empty());
    }
  }
}

TEST_F(Z41Test, DriverDrawsThePinAsLongAsTheStackNeedsAndOrdersTheCatalogueLength) {
  DriverArgs a = Stack();
  const double before3 = VolumeMm3(*s.PlateRecords[3].Solid);
  s.ColourNumber = 8;
  (*FindDriver("Z41"))(s, a);

  const auto parts = Parts("Z41");
  ASSERT_EQ(parts.size(), 1u);
  const korvex::AttributeData& bom = parts[0]->records.at(0);
  EXPECT_EQ(*bom.Text("DESCRIPTION"), "M125");
  EXPECT_EQ(*bom.Text("DIMENSION"), "D 8 x 131.5");
  EXPECT_EQ(*bom.Text("MATERIAL"), "M564");
  EXPECT_EQ(*bom.Text("TREATMENT"), "M603");
  EXPECT_EQ(*bom.Text("CODE"), "Z41/ 8 x 160");
  EXPECT_EQ(parts[0]->colour, 8);

  // The point under the head, K along the axis.
  const korvex::AttributeData* insert = InsertOf(*parts[0]);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 10, 100}));
  EXPECT_NEAR(insert->origin[0], 0.07, 1e-12);
  EXPECT_NEAR(insert->origin[2], 0.005, 1e-12);
  EXPECT_EQ(insert->direction, (std::array<double, 3>{0, 0, 1}));
  EXPECT_NEAR(InsertValue(*insert, 0), 5, 1e-9);
  EXPECT_NEAR(InsertValue(*insert, 1), 131.5 - 5, 1e-9);

  EXPECT_NEAR(korvex::shapes::Volume(parts[0]->shape) * 1e9,
              CylinderVolume(6.5, 5) + CylinderVolume(4, 131.5 - 5), 1e-3);
  const auto box = BoxMm(*parts[0]);
  EXPECT_NEAR(box[2], 0, 1e-3);
  EXPECT_NEAR(box[5], 131.5, 1e-3);

  // In the target plate the wider bore stops RF1 x RD1 = 16 short of its far face (z = 130),
  // where only the shank's bore guides the pin.
  EXPECT_NEAR(before3 - VolumeMm3(*s.PlateRecords[3].Solid),
              CylinderVolume(4.5, 114 - 100) + CylinderVolume(4, 130 - 114), 1e-3);
  EXPECT_EQ(doc->SolidCount(), 3u);
}

TEST_F(Z41Test, EnvelopeIsPocketWiderBoreAndBoreFromTheInsertionPoint) {
  DriverArgs a = Stack();
  SetFamilyTables(s, kTables);
  OpenCatalogue(s);
  ASSERT_TRUE(LocateInStack(s, *a.RefPlate->Solid, *a.TargetPlate->Solid, a.Dir, a.X, a.Y, a.Z));
  ASSERT_TRUE(LookupZ41(s, 8));
  ASSERT_TRUE(BuildZ41(s, a.NominalSize, a.Colour, a.LayerName));
  EXPECT_NEAR(
      VolumeMm3(*s.ComponentSolid),
      CylinderVolume(7, 5.05) + CylinderVolume(4.5, 114 - 5.05) + CylinderVolume(4, 131.5 - 114),
      1e-3);
  // Back in millimetres.
  EXPECT_NEAR(s.ExtraDepthMm, 100, 1e-9);
  EXPECT_NEAR(s.TargetThicknessMm, 30, 1e-9);
  EXPECT_EQ(s.Component.Z41.GuidedLength, 16);
  EXPECT_NEAR(s.RequiredLength, 131.5, 1e-9);
}

}  // namespace
}  // namespace fendrel
