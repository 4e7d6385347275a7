// The Z00 guide pin against the real host: its records (insert value 9 counts the fixing length
// twice), its layer and colour, and the envelope cut through the stack and out of plate record 2.
#include "fendrel/components/z00.h"
#include "fendrel/components/driver_registry.h"
#include "pin_fixture.h"

namespace fendrel {
namespace {

using testing::CylinderVolume;
using testing::PinTest;

class Z00Test : public PinTest {
 protected:
  void SetUp() override {
    PinTest::SetUp();
    WriteTables(
        {{"Z00",
          {"D1", "D3", "D4", "K", "L1", "F", "A"},
          {{12.0, 16.0, 20.0, 5.0, 3.0, 4.0, 15.0}}},
         {"Z00_Link",
          {"D1", "L2", "L"},
          {{12.0, 36.0, 60.0}, {12.0, 46.0, 90.0}, {12.0, 46.0, 80.0}, {12.0, 56.0, 70.0}}}},
        {{"LP0", {"RD1", "RD2", "RD3", "RD4", "RP1"}, {{12.0, 0.02, 1.0, 1.0, 0.05}}}});
  }
};

TEST_F(Z00Test, DriverPlacesThePinAndCutsTheStackAndPlateRecord2) {
  s.PlateRecords[3] = {Plate(0, 80, -1), "K20", 200, 200, 80, 0, 0, 0};
  s.PlateRecords[1] = {Plate(0, 46, 1), "K20", 200, 200, 46, 0, 0, 0};
  s.PlateRecords[2] = {Plate(46, 20, 1), "K10", 200, 200, 20, 0, 0, 46};
  const double before[] = {0, VolumeMm3(*s.PlateRecords[1].Solid),
                           VolumeMm3(*s.PlateRecords[2].Solid),
                           VolumeMm3(*s.PlateRecords[3].Solid)};
  DriverArgs a;
  a.NominalSize = 12;
  a.RefPlate = &s.PlateRecords[1];
  a.TargetPlate = &s.PlateRecords[3];
  a.Dir = 1;
  a.X = 60;
  a.Y = -60;
  a.Z = 46;
  a.Colour = 2;
  a.LayerName = "INJECTION";
  (*FindDriver("Z00"))(s, a);

  const auto parts = Parts("Z00");
  ASSERT_EQ(parts.size(), 1u);
  const korvex::AttributeData& bom = parts[0]->records.at(0);
  EXPECT_EQ(*bom.Text("DESCRIPTION"), "M122");
  EXPECT_EQ(*bom.Text("DIMENSION"), "D 12 x 46/ 80");
  EXPECT_EQ(*bom.Text("MATERIAL"), "M559");
  EXPECT_EQ(*bom.Text("TREATMENT"), "M600");
  EXPECT_EQ(*bom.Text("CODE"), "Z00/ 46/ 12x 80");
  EXPECT_EQ(doc->LayerName(parts[0]->layer), "INJECTION");
  EXPECT_EQ(parts[0]->colour, 1);

  const korvex::AttributeData* insert = InsertOf(*parts[0]);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 10, 1}));
  EXPECT_EQ(insert->direction, (std::array<double, 3>{0, 0, 1}));  // against the reversed axis
  const double values[] = {16, 4, 20, 5, 16, 46, 12, 80 - 3, 4 + 5, 2 * 46 + 80 - 3};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(InsertValue(*insert, i), values[i], 1e-9) << i;
  // Stub above the insertion point, tip at the fixing plus the guiding length below it.
  const auto box = BoxMm(*parts[0]);
  EXPECT_NEAR(box[5], 46 + 4, 1e-3);
  EXPECT_NEAR(box[2], 46 - (46 + 80), 1e-3);

  // The fixing hole through record 2 on the stub's side, the collar pocket and fixing hole in
  // record 1, the guide hole through record 3; the envelope is gone.
  EXPECT_NEAR(before[2] - VolumeMm3(*s.PlateRecords[2].Solid), CylinderVolume(8.5, 20), 1e-3);
  EXPECT_NEAR(before[1] - VolumeMm3(*s.PlateRecords[1].Solid),
              CylinderVolume(10.5, 5.05) + CylinderVolume(8.5, 46 - 5.05), 1e-3);
  EXPECT_NEAR(before[3] - VolumeMm3(*s.PlateRecords[3].Solid), CylinderVolume(6.01, 80), 1e-3);
  EXPECT_EQ(doc->SolidCount(), 4u);
  EXPECT_TRUE(answering->boxes.empty());
}

}  // namespace
}  // namespace fendrel
