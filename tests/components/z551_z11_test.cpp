// The Z551 column and the Z11 bush placed into real plates: geometry, records, the body length
// chosen against the plate, and components abandoned (nothing built, nothing cut) when the
// catalogue or the host fails them.
#include <cmath>

#include "component_fixture.h"
#include "fendrel/components/placement_core.h"
#include "fendrel/components/z11.h"
#include "fendrel/components/z551.h"

namespace fendrel {
namespace {

using testing::Cell;
using testing::ComponentTest;
using testing::FixtureTable;
using testing::WriteCatalogue;

// Returns the first record whose class name and insert flag both match, or null when none does, so
// callers assert on the pointer before reading it. An insert record is asked for with an empty
// class name and `insert` true. The pointer leads into the entity's own list and lasts no longer
// than that.
const korvex::AttributeData* RecordOfClass(const korvex::SolidEntity& e, std::string_view cls,
                                           bool insert = false) {
  for (const auto& r : e.records)
    if (r.className == cls && r.hasInsert == insert) return &r;
  return nullptr;
}

// The solids of the drawing that are not in `before` (by tag).
std::vector<korvex::SolidPtr> NewSolids(const korvex::Document& doc,
                                        const std::vector<int>& before) {
  std::vector<korvex::SolidPtr> out;
  // The tag is the identity here: the tests that expect a single new solid after a placement rely
  // on the cut plate keeping its tag, otherwise the plate would be reported as new too.
  for (const auto& e : doc.Solids())
    if (std::find(before.begin(), before.end(), e->tag) == before.end()) out.push_back(e);
  return out;
}

// Shared base of the Z551 and Z11 tests. A test takes the tags once its plates exist, places a
// component, then asks NewSolids for what was added. Sizes and positions are in millimetres, while
// the solids, record origins and cylinder arguments are in metres, hence the factor 1e9 on
// volumes.
class FamilyTest : public ComponentTest {
 protected:
  std::vector<int> Tags() const {
    std::vector<int> tags;
    for (const auto& e : doc->Solids()) tags.push_back(e->tag);
    return tags;
  }
  // Rewrites both databases. `z551H1` is the spigot length in the row for D1 = 20, and `emptyZ551`
  // leaves the Z551 table with its columns but no rows. The Z11 lengths are listed out of order
  // and mixed with another size, so a lookup that trusted row order would choose wrongly.
  void WriteTables(double z551H1 = 8, bool emptyZ551 = false) {
    std::vector<std::vector<Cell>> z551Rows;
    if (!emptyZ551) z551Rows = {{32.0, 20.0, 56.0, z551H1}, {40.0, 25.0, 66.0, 10.0}};
    WriteCatalogue(
        CataloguePath(),
        {{"Z551", {"D", "D1", "H", "H1"}, z551Rows},
         {"Z11", {"D1", "D3", "D4", "K"}, {{12.0, 18.0, 22.0, 4.0}, {16.0, 24.0, 30.0, 5.0}}},
         {"Z11_Link", {"D1", "L"}, {{12.0, 56.0}, {16.0, 40.0}, {12.0, 36.0}, {12.0, 46.0}}}});
    // The single rule row serves size 12: it turns the 22 x 4 collar into a pocket 23 across and
    // 4.5 deep and leaves the body hole at 18. Size 16 has no row on purpose.
    WriteCatalogue(RulePath(), {{"LPB1", {"RD1", "RD2", "RD3", "RP1"}, {{12.0, 0.0, 1.0, 0.5}}}});
  }
  // The plate is held by pointer, so it must be the record in the command state that the test
  // measures afterwards. Dir = -1 points down, out of the plate's material or into it depending on
  // the face that `z` names.
  DriverArgs Args(double size, PlateRecord& plate, double x, double y, double z, short colour = 2) {
    DriverArgs a;
    a.NominalSize = size;
    a.TargetPlate = &plate;
    a.Dir = -1;
    a.X = x;
    a.Y = y;
    a.Z = z;
    a.Colour = colour;
    a.LayerName = "EJECTION";
    return a;
  }
};

// ---- Z551 ---------------------------------------------------------------------------------------

class Z551Test : public FamilyTest {
 protected:
  // The base set-up must run first, since it provides the state and document used below. The plate
  // spans z = -100 down to -146, and record 9 gets a fresh solid object with no plate in it.
  void SetUp() override {
    FamilyTest::SetUp();
    WriteTables();
    s.MouldType = 1;
    PlateRecord& bottom = s.PlateRecords[8];
    bottom.Solid = Plate(-100, 46, -1);
    bottom.Thickness = 46;
    s.PlateRecords[9].Solid = NewHost<cad::Solid>();
    s.ColourNumber = 8;
    s.LayerIndex = 0;
  }
  PlateRecord& Bottom() { return s.PlateRecords[8]; }
};

// The nominal size selects the row by the spigot diameter: 20 finds D 32, H 56 and H1 8. The
// column rises from the plate's upper face at z = -100 and the spigot goes down into it.
TEST_F(Z551Test, StandsOnThePlateWithItsSpigotInAHoleThroughIt) {
  const double plateBefore = VolumeMm3(*Bottom().Solid);
  const std::vector<int> before = Tags();
  DriverArgs a = Args(20, Bottom(), 50, 60, -100);
  PlaceZ551(s, a);

  // The caller's arguments come back unchanged, still in millimetres.
  EXPECT_EQ(a.X, 50);
  EXPECT_EQ(a.Z, -100);
  EXPECT_EQ(s.Z551Height, 56);
  EXPECT_EQ(s.Component.Z551.D, 32) << "values end in millimetres";
  EXPECT_EQ(s.ExtraDepthMm, 46);
  EXPECT_EQ(s.OriginPoint->X(), 0);
  EXPECT_EQ(s.OriginPoint->Y(), 0);
  EXPECT_EQ(s.OriginPoint->Z(), 0);

  const auto made = NewSolids(*doc, before);
  ASSERT_EQ(made.size(), 1u) << "the column; the envelope was consumed";
  const korvex::SolidEntity& column = *made[0];
  const auto box = BoxMm(column);
  // Around x = 50 and y = 60 the radius 16 gives 34 to 66 and 44 to 76. In z the spigot ends at
  // -100 - 8 = -108 and the column at -100 + 56 = -44.
  const double expectedBox[] = {34, 44, -108, 66, 76, -44};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expectedBox[i], 1e-6) << i;
  EXPECT_NEAR(korvex::shapes::Volume(column.shape) * 1e9, M_PI * (16 * 16 * 56 + 10 * 10 * 8),
              1e-3);
  EXPECT_EQ(column.colour, 8) << "ColourNumber reaches the host unchanged";

  const korvex::AttributeData* bom = RecordOfClass(column, "MOULD");
  ASSERT_TRUE(bom);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"DESCRIPTION", "M124"}, {"DIMENSION", "D 32 x 56"}, {"MATERIAL", "M558"},
      {"TREATMENT", "M600"},   {"SUPPLIER", "HASCO"},      {"CODE", "Z551/ 32 x 56"}};
  EXPECT_EQ(bom->texts, texts);
  EXPECT_EQ(column.records.size(), 1u) << "no insert record";

  // The hole has the spigot's radius 10 but runs the full 46 of the plate, not just the 8 that the
  // spigot fills.
  EXPECT_NEAR(VolumeMm3(*Bottom().Solid), plateBefore - M_PI * 10 * 10 * 46, 1e-3);
}

TEST_F(Z551Test, OtherMouldTypesCutTheK16Plate) {
  s.MouldType = 2;
  PlateRecord& k16 = s.PlateRecords[9];
  // The record is copied before record 8 gets its empty solid; in the reverse order the plate
  // would be lost and record 9 would hold nothing to cut.
  k16 = Bottom();
  s.PlateRecords[8].Solid = NewHost<cad::Solid>();
  const double before = VolumeMm3(*k16.Solid);
  DriverArgs a = Args(20, k16, 0, 0, -100);
  PlaceZ551(s, a);
  EXPECT_NEAR(VolumeMm3(*k16.Solid), before - M_PI * 10 * 10 * 46, 1e-3);
}

// Both failures occur in the catalogue lookup, before anything is built. Size 30 matches neither
// D1 value, 20 or 25, and the empty table gives a message of its own.
TEST_F(Z551Test, AComponentTheCatalogueFailsIsAbandoned) {
  struct Case {
    const char* what;
    double size;
    bool emptyTable;
    std::string message;
  };
  const Case cases[] = {{"size without a row", 30, false, "M961 (Z551, D1 = 30)"},
                        {"empty table", 20, true, "M951 (Z551)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteTables(8, c.emptyTable);
    // What a previous column left behind must not be built or cut again.
    s.Z551Height = 66;
    // These leftovers are the values of the table's other row, dimensions that could really be
    // built, so a placement that ignored the failed lookup would show up as a new solid or a cut
    // plate.
    s.Component.Z551 = {40, 25, 10};
    backend->messages.clear();
    const std::vector<int> before = Tags();
    const double plateBefore = VolumeMm3(*Bottom().Solid);
    DriverArgs a = Args(c.size, Bottom(), 0, 0, -100);
    s.OriginPoint = NewHost<cad::CadPoint>();
    // A nonzero origin makes the reset visible; starting from 0 the last check would pass even if
    // nothing had been reset.
    s.OriginPoint->Set(0.1, 0.1, 0.1);
    PlaceZ551(s, a);
    EXPECT_EQ(backend->messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(NewSolids(*doc, before).empty());
    EXPECT_EQ(VolumeMm3(*Bottom().Solid), plateBefore);
    EXPECT_EQ(s.OriginPoint->Z(), 0) << "the origin is reset all the same";
  }
}

// Here the lookup succeeds and the failure comes later, in the builder, so the new dimensions 32
// and 56 are in the state although no column is made.
TEST_F(Z551Test, ABuilderThatFailsCutsNoEnvelope) {
  WriteTables(/*z551H1=*/0);  // a spigot of length 0: the host refuses the cylinder
  // The envelope of an earlier column, still in ComponentSolid.
  SetComponentAxis(s, {0, 0, -0.1}, {0, 0, -1});
  OriginAtDepth(s, 0);
  ComputeDirX(s);
  SetDirZAlong(s);
  // The calls above set the origin and directions this cylinder is built from, so they come first.
  // With radius 10 mm and length 46 mm down from z = -100 it lies exactly in the plate: cutting
  // with it by mistake would remove a measurable volume.
  s.ComponentSolid = CylinderAtOrigin(s, 0.01, 0.046);
  const int staleTag = s.ComponentSolid->Tag();
  const double plateBefore = VolumeMm3(*Bottom().Solid);

  DriverArgs a = Args(20, Bottom(), 0, 0, -100);
  PlaceZ551(s, a);
  EXPECT_EQ(Use(s.SolidModeller).Status(), 0);
  // The tag shows that the state still holds the earlier solid; the next check shows that the
  // drawing still has it as well.
  EXPECT_EQ(s.ComponentSolid->Tag(), staleTag);
  EXPECT_NE(doc->FindSolid(staleTag), nullptr) << "the stale envelope is not consumed";
  EXPECT_EQ(VolumeMm3(*Bottom().Solid), plateBefore);
  EXPECT_EQ(s.Component.Z551.D, 32) << "converted values are back in millimetres";
  EXPECT_EQ(s.Z551Height, 56);
  EXPECT_FALSE(doc->InGeometry()) << "the geometry bracket is closed";
}

// ---- Z11 ----------------------------------------------------------------------------------------

class Z11Test : public FamilyTest {
 protected:
  void SetUp() override {
    FamilyTest::SetUp();
    WriteTables();
  }
  // Plate record 3: hangs from z = -10 by `thickness`.
  PlateRecord& K20(double thickness) {
    PlateRecord& p = s.PlateRecords[3];
    // Each call puts a new plate solid into record 3, so the tags must be taken after it, or the
    // plate itself would count as new.
    p.Solid = Plate(-10, thickness, -1);
    p.Thickness = thickness;
    return p;
  }
};

TEST_F(Z11Test, ChoosesTheLongestBodyThatFitsThePlate) {
  struct Case {
    double thickness, length;
    const char* dimension;
  };
  // Listed for size 12 are 36, 46 and 56. A thickness of 46 takes 46, since equality fits; 40
  // falls back to 36; 30 is below the shortest, so the body is made as long as the plate is thick.
  const Case cases[] = {{46, 46, "D 12 x 46"}, {40, 36, "D 12 x 36"}, {30, 30, "D 12 x 30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thickness);
    PlateRecord& plate = K20(c.thickness);
    const double outer = -10 - c.thickness;
    const std::vector<int> before = Tags();
    const double plateBefore = VolumeMm3(*plate.Solid);
    DriverArgs a = Args(12, plate, 50, 60, outer);
    PlaceZ11(s, a);
    EXPECT_EQ(s.CatalogueLength, c.length);
    EXPECT_EQ(s.ExtraDepthMm, c.thickness);

    const auto made = NewSolids(*doc, before);
    ASSERT_EQ(made.size(), 1u);
    const korvex::SolidEntity& bush = *made[0];
    const double L = c.length;
    // Collar of radius 11 over 4, body of radius 9 over the remaining L - 4, less the bore of
    // radius 6 through the full length.
    EXPECT_NEAR(korvex::shapes::Volume(bush.shape) * 1e9,
                M_PI * (11 * 11 * 4 + 9 * 9 * (L - 4) - 6 * 6 * L), 1e-3);
    const auto box = BoxMm(bush);
    EXPECT_NEAR(box[2], outer, 1e-6) << "from the outer face";
    EXPECT_NEAR(box[5], outer + L, 1e-6) << "into the plate";
    EXPECT_EQ(doc->LayerName(bush.layer), "EJECTION");
    EXPECT_EQ(bush.colour, 1);

    const korvex::AttributeData* bom = RecordOfClass(bush, "MOULD");
    ASSERT_TRUE(bom);
    EXPECT_EQ(*bom->Text("DIMENSION"), c.dimension);
    EXPECT_EQ(*bom->Text("DESCRIPTION"), "M123");
    EXPECT_EQ(*bom->Text("MATERIAL"), "M562");

    // Collar pocket 23 x 4.5 deep and the body hole through the whole plate.
    EXPECT_NEAR(VolumeMm3(*plate.Solid),
                plateBefore - M_PI * (11.5 * 11.5 * 4.5 + 9 * 9 * (c.thickness - 4.5)), 1e-3);
  }
}

// A plate 40 thick below z = -10 has its outer face at -50, where the bush is inserted, and takes
// the listed length 36.
TEST_F(Z11Test, WritesTheBillOfMaterialsAndTheInsertRecord) {
  PlateRecord& plate = K20(40);
  const std::vector<int> before = Tags();
  DriverArgs a = Args(12, plate, 50, 60, -50);
  PlaceZ11(s, a);
  const auto made = NewSolids(*doc, before);
  ASSERT_EQ(made.size(), 1u);
  const korvex::SolidEntity& bush = *made[0];

  const korvex::AttributeData* bom = RecordOfClass(bush, "MOULD");
  ASSERT_TRUE(bom);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"DESCRIPTION", "M123"}, {"DIMENSION", "D 12 x 36"}, {"MATERIAL", "M562"},
      {"TREATMENT", "M600"},   {"SUPPLIER", "HASCO"},      {"CODE", "Z11/ 36/ 12"}};
  EXPECT_EQ(bom->texts, texts);

  const korvex::AttributeData* insert = RecordOfClass(bush, "", true);
  ASSERT_TRUE(insert);
  EXPECT_EQ(insert->flags, (std::array<int, 3>{1, 1, 2}));
  EXPECT_NEAR(insert->origin[0], 0.05, 1e-12);
  EXPECT_NEAR(insert->origin[1], 0.06, 1e-12);
  EXPECT_NEAR(insert->origin[2], -0.05, 1e-12);
  EXPECT_EQ(insert->direction, (std::array<double, 3>{0, 0, 1})) << "the negated axis";
  // Both lengths are the full 36; neither is reduced by the collar's 4. The size is asserted
  // before the loop indexes the list, and each entry's number must equal its position.
  const double values[] = {22, 4, 18, 36, 12, 36};
  ASSERT_EQ(insert->values.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(insert->values[static_cast<std::size_t>(i)].first, i);
    EXPECT_NEAR(insert->values[static_cast<std::size_t>(i)].second, values[i], 1e-9);
  }
  EXPECT_EQ(s.Component.Z11.D4, 22) << "values end in millimetres";
  EXPECT_EQ(s.CatalogueLength, 36);
}

// The centres are 120 apart, so the pockets of radius 11.5 never meet and the removed volume is
// exactly four times that of one bush. Every cut works on the record left by the one before.
TEST_F(Z11Test, FourBushesAtTheCornersCutFourEnvelopes) {
  PlateRecord& plate = K20(46);
  const double before = VolumeMm3(*plate.Solid);
  const std::size_t solids = doc->SolidCount();
  for (auto [x, y] : {std::pair{60.0, 60.0}, {-60.0, 60.0}, {60.0, -60.0}, {-60.0, -60.0}}) {
    DriverArgs a = Args(12, plate, x, y, -56);
    PlaceZ11(s, a);
  }
  // Each envelope is used up by its cut, so the drawing gains one solid per bush, not two.
  EXPECT_EQ(doc->SolidCount(), solids + 4);
  EXPECT_NEAR(VolumeMm3(*plate.Solid), before - 4 * M_PI * (11.5 * 11.5 * 4.5 + 9 * 9 * 41.5),
              1e-2);
  EXPECT_EQ(backend->messages, std::vector<std::string>{});
}

// Size 16 has a Z11 row and a listed length of 40 that fits the plate of 46, which leaves the rule
// table as the sole reason to abandon it. One message and one beep are expected, with no solid
// added and the plate's volume exactly as before.
TEST_F(Z11Test, AMissingRuleRowAbandonsTheBush) {
  PlateRecord& plate = K20(46);
  const std::vector<int> before = Tags();
  const double plateBefore = VolumeMm3(*plate.Solid);
  DriverArgs a = Args(16, plate, 0, 0, -56);  // in "Z11", not in "LPB1"
  PlaceZ11(s, a);
  EXPECT_EQ(backend->messages, std::vector<std::string>{"M962 (LPB1, RD1 = 16)"});
  EXPECT_EQ(backend->beeps, 1);
  EXPECT_TRUE(NewSolids(*doc, before).empty());
  EXPECT_EQ(VolumeMm3(*plate.Solid), plateBefore);
}

}  // namespace
}  // namespace fendrel
