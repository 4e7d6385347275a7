// The start and the reset of a command: fresh plate records, and a state that holds nothing of
// the previous command except what the reset leaves alone.
#include <gtest/gtest.h>

#include "fendrel/shell/command_reset.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"

namespace fendrel {
namespace {

// Fills a CommandState by hand, runs one of the two resets on it and compares what is left.
// PulisciLeVariabili must empty the values of a command but spare the plate records, while
// InitPiastre is the one that zeroes those records. SetUp gives each fixture test a new document
// with the host classes installed; the path check at the end needs neither.
class CommandStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
  }
  std::shared_ptr<korvex::Document> doc;
  CommandState s;
};

TEST_F(CommandStateTest, ResetClearsWhatACommandWrote) {
  s.Messages[58] = "title";
  s.CatalogueDbPath = "\\DB\\Hasco.mdb";
  s.SelectedSize = "246_296";
  s.PartTable = "Z31";
  s.MouldTypePictures[2] = "/x/M2241S.bmp";
  s.PlatePictures = {"/x/a.bmp", "/x/b.bmp"};
  s.MouldType = 2;
  s.BaseDims = {9, 1, 2, 3, 4, 5, 6, 7};
  s.ThicknessChoices = {5, 22, 27, 36};
  s.CrossedThicknessModel = {6, 0.01, 0.02};
  s.ThicknessCount = 3;
  s.ColourNumber = 8;
  s.LayerIndex = 10;
  s.StepNumber = 40;
  s.K10Z31Size = 12;
  s.Z551Height = 50;
  s.BuildCompleted = true;
  // A reference, not a copy: the check after the reset reads the record inside the state.
  PlateRecord& r = s.PlateRecords[3];
  r.Thickness = 27;
  // Holding both old objects keeps them alive, so a new object cannot be given the same address
  // and the pointer comparisons below stay meaningful.
  const auto oldPoint = Use(s.OriginPoint).shared_from_this();
  const auto oldRecord = Use(s.BomRecord).shared_from_this();

  PulisciLeVariabili(s);

  EXPECT_EQ(s.MouldType, 0);
  // Counting starts at 1, so entry 0, given 9 above, is not part of what this test pins down.
  for (int i = 1; i <= kBaseDimCount; ++i) EXPECT_EQ(s.BaseDims[i], 0) << i;
  EXPECT_EQ(s.SelectedSize, "");
  EXPECT_EQ(s.CatalogueDbPath, "");
  EXPECT_EQ(s.PartTable, "");
  EXPECT_EQ(s.MouldTypePictures[2], "");
  for (const auto& p : s.PlatePictures) EXPECT_EQ(p, "");
  EXPECT_EQ(s.ThicknessCount, 0);
  EXPECT_EQ(s.ColourNumber, 0);
  EXPECT_EQ(s.LayerIndex, 0);
  EXPECT_EQ(s.StepNumber, 0);
  EXPECT_EQ(s.K10Z31Size, 0);
  EXPECT_EQ(s.Z551Height, 0);
  EXPECT_FALSE(s.BuildCompleted);
  // Entry 0 keeps its value; the others are cleared.
  EXPECT_EQ(s.ThicknessChoices[0], 5);
  for (std::size_t i = 1; i < s.ThicknessChoices.size(); ++i) EXPECT_EQ(s.ThicknessChoices[i], 0);
  EXPECT_EQ(s.CrossedThicknessModel[0], 6);
  for (std::size_t i = 1; i < s.CrossedThicknessModel.size(); ++i)
    EXPECT_EQ(s.CrossedThicknessModel[i], 0);
  // Left alone: the messages, the plate records and the attribute record object.
  EXPECT_EQ(s.Messages[58], "title");
  EXPECT_EQ(r.Thickness, 27);
  EXPECT_EQ(s.BomRecord.get(), oldRecord.get());
  // Scratch host objects are new ones.
  EXPECT_NE(s.OriginPoint.get(), oldPoint.get());
  // These handles are checked only for being there after the reset, not for being new objects.
  ASSERT_TRUE(s.SolidModeller && s.CadSystem && s.DirX && s.DirZ && s.PositionList &&
              s.ComponentAxis && s.ToolList && s.ComponentSolid && s.PlateOrigin);
}

TEST_F(CommandStateTest, InitPiastreGivesEveryRecordAnUndrawnSolidAndZeroes) {
  for (int i = 1; i <= kPlateCount; ++i) {
    PlateRecord& r = s.PlateRecords[i];
    r.Code = "K" + std::to_string(i);
    // Starting at 1 leaves no record with a zero beforehand, so each zero found later was written
    // by InitPiastre.
    r.SizeX = r.SizeY = r.Thickness = r.X = r.Y = r.Z = i;
  }
  InitPiastre(s);
  for (int i = 1; i <= kPlateCount; ++i) {
    const PlateRecord& r = s.PlateRecords[i];
    // Stops the test on a null solid, because the next line dereferences it.
    ASSERT_TRUE(r.Solid);
    EXPECT_EQ(r.Solid->Tag(), 0);
    EXPECT_EQ(r.Code, "K" + std::to_string(i));  // rewritten before it is read
    for (double v : {r.SizeX, r.SizeY, r.Thickness, r.X, r.Y, r.Z}) EXPECT_EQ(v, 0);
  }
}

// The folder goes in front and each backslash, the leading one included, turns into a slash, so
// the result needs no extra separator.
TEST(PluginPath, ResolvesBackslashPathsInThePluginFolder) {
  CommandState s;
  s.PluginFolder = "/opt/fendrel";
  EXPECT_EQ(PluginPath(s, "\\DB\\Hasco.mdb"), "/opt/fendrel/DB/Hasco.mdb");
  EXPECT_EQ(PluginPath(s, "\\icon\\M12241.bmp"), "/opt/fendrel/icon/M12241.bmp");
}

}  // namespace
}  // namespace fendrel
