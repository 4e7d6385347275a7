// Headless builds of the three mould types on the small catalogue: the plate stack, each plate's
// record and layer, repeated thickness picks, a plate size without thicknesses.
#include "fendrel/command/frm_mould.h"

#include <algorithm>

#include "plugin_fixture.h"

namespace fendrel::testing {
namespace {

using Box = std::array<double, 6>;

struct PlateExpect {
  const char* codePrefix;  // start of the CODE text
  Box box;
  const char* layer;
  int colour;
};

// Size 246_296, all boxes 0, every plate at its thickest: T1 36, T2 27, T3 36, T4 66, T8 or T9 27,
// T7 22, T6 15; the columns are skipped (their table is empty), so the ejector plates sit on the
// bottom plate.
const PlateExpect kInjection[] = {
    {"K20/ 246  296/ 36/", {-123, -148, 0, 123, 148, 36}, "INJECTION", 9},
};
const PlateExpect kType1Rest[] = {
    {"K10/ 272  296/ 27/", {-136, -148, 36, 136, 148, 63}, "INJECTION", 9},
    {"K20/ 246  296/ 36/", {-123, -148, -36, 123, 148, 0}, "EJECTION", 4},
    {"K40/ 50  296/ 66/", {73, -148, -102, 123, 148, -36}, "EJECTION", 4},
    {"K40/ 50  296/ 66/", {-123, -148, -102, -73, 148, -36}, "EJECTION", 4},
    {"K10/ 272  296/ 27/", {-136, -148, -129, 136, 148, -102}, "EJECTION", 4},
    {"K70/ 140  296/ 22/", {-70, -148, -102, 70, 148, -80}, "EJECTION", 4},
    {"K60/ 140  296/ 15/", {-70, -148, -80, 70, 148, -65}, "EJECTION", 4},
};
const PlateExpect kType23Rest[] = {
    {"K20/ 246  296/ 36/", {-123, -148, -36, 123, 148, 0}, "EJECTION", 4},
    {"K40/ 50  296/ 66/", {73, -148, -102, 123, 148, -36}, "EJECTION", 4},
    {"K40/ 50  296/ 66/", {-123, -148, -102, -73, 148, -36}, "EJECTION", 4},
    {"K16/ 246  296/ 27/", {-123, -148, -129, 123, 148, -102}, "EJECTION", 4},
    {"K70/ 140  296/ 22/", {-70, -148, -102, 70, 148, -80}, "EJECTION", 4},
    {"K60/ 140  296/ 15/", {-70, -148, -80, 70, 148, -65}, "EJECTION", 4},
};

class BuildTest : public PluginTest, public ::testing::WithParamInterface<int> {};

TEST_P(BuildTest, StacksThePlatesOfTheType) {
  const int type = GetParam();
  const std::string transcript =
      RunCommand("dialog FrmChoice\nclick Image" + std::to_string(type) +
                 "\ndialog FrmMould\nselect List1 \"246_296\"\nclick CmdOk\n");
  EXPECT_EQ(plugin->CommandOutcome(), "completed") << transcript;

  std::vector<PlateExpect> expected(std::begin(kInjection), std::end(kInjection));
  if (type == 1)
    expected.insert(expected.end(), std::begin(kType1Rest), std::end(kType1Rest));
  else
    expected.insert(expected.end(), std::begin(kType23Rest), std::end(kType23Rest));

  auto plates = SolidsWithCode("K");
  ASSERT_EQ(plates.size(), expected.size()) << transcript;
  // Plates are drawn in step order; match each expectation to the plate with its box.
  for (const PlateExpect& e : expected) {
    SCOPED_TRACE(e.codePrefix);
    korvex::SolidPtr match;
    for (const auto& p : plates)
      if (BoxMm(*p) == e.box) match = p;
    ASSERT_TRUE(match) << "no plate at the expected place";
    const std::string* code = match->Code();
    EXPECT_EQ(code->rfind(e.codePrefix, 0), 0u) << *code;
    EXPECT_EQ(doc->LayerName(match->layer), e.layer);
    EXPECT_EQ(match->colour, e.colour);
    const korvex::AttributeData& r = match->records.back();
    ASSERT_EQ(r.texts.size(), 6u);
    EXPECT_EQ(r.texts[4], (std::pair<std::string, std::string>{"SUPPLIER", "HASCO"}));
    EXPECT_EQ(r.texts[1].first, "DIMENSION");
  }
  // One plate dialog per step; the preview markers are gone.
  std::size_t dialogs = 0;
  for (std::size_t at = 0; (at = transcript.find("dialog FrmSpess", at)) != std::string::npos; ++at)
    ++dialogs;
  EXPECT_EQ(dialogs, type == 1 ? 7u : 6u);
  EXPECT_EQ(doc->SolidCount(), plates.size());
  EXPECT_FALSE(S().CatalogueDatabase);
}

INSTANTIATE_TEST_SUITE_P(Types, BuildTest, ::testing::Values(1, 2, 3));

TEST_F(PluginTest, ThreePicksBeforeOkLeaveOnePlate) {
  RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "click CmdOk\ndialog FrmSpess\nselect List1 \"36\"\nselect List1 \"22\"\n"
      "select List1 \"27\"\nclick CmdOk\n");
  auto injection = SolidsWithCode("K20/ 246  296/ 27/");
  ASSERT_EQ(injection.size(), 1u);
  EXPECT_EQ(BoxMm(*injection[0]), (Box{-123, -148, 0, 123, 148, 27}));
  // The plates above and below moved with it.
  auto k10 = SolidsWithCode("K10/ 272  296/ 27/");
  ASSERT_EQ(k10.size(), 2u);
  EXPECT_EQ(BoxMm(*k10[0])[2], 27);
}

// The defaults of each step are the combo texts written, and a changed combo is what OK writes.
TEST_F(PluginTest, RecordTextsComeFromTheCombosAtOk) {
  RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "click CmdOk\ndialog FrmSpess\nselect Combo2 #3\nclick CmdOk\n");
  auto injection = SolidsWithCode("K20/ 246  296/ 36/M553");
  ASSERT_EQ(injection.size(), 1u);
  const auto& r = injection[0]->records.back();
  EXPECT_EQ(*r.Text("DESCRIPTION"), "M510");
  EXPECT_EQ(*r.Text("DIMENSION"), " 246 x 296 x 36");
  EXPECT_EQ(*r.Text("MATERIAL"), "M553");
  EXPECT_EQ(*r.Text("TREATMENT"), "M602");
  auto k40 = SolidsWithCode("K40");
  ASSERT_EQ(k40.size(), 2u);
  for (const auto& block : k40) EXPECT_EQ(*block->records.back().Text("DESCRIPTION"), "M514");
}

// 196_196 has no row in K16_LINK: the plate dialog offers nothing, OK goes on, the transcript says
// why the plate is missing.
TEST_F(PluginTest, SizeWithoutThicknessesIsNotedAndTheBuildGoesOn) {
  const std::string transcript = RunCommand(
      "dialog FrmChoice\nclick Image2\ndialog FrmMould\nselect List1 \"196_196\"\n"
      "click CmdOk\n");
  EXPECT_NE(transcript.find("# K16_LINK M983 196_196"), std::string::npos) << transcript;
  EXPECT_EQ(plugin->CommandOutcome(), "completed");
  EXPECT_TRUE(SolidsWithCode("K16").empty());
  EXPECT_EQ(SolidsWithCode("K").size(), 6u);
}

// A database problem ends the command at the menu entry: a message naming the table, dialogs
// closed, state reset; what was built stays.
TEST_F(PluginTest, MissingTableEndsTheCommandCleanly) {
  auto tables = SmallCatalogue();
  std::erase_if(tables, [](const FixtureTable& t) { return t.name == "K40_LINK"; });
  WriteCatalogue(folder / "DB" / "Hasco.sqlite", tables);
  const std::string transcript = RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
      "click CmdOk\n");
  EXPECT_EQ(plugin->CommandOutcome().rfind("failed: ", 0), 0u);
  EXPECT_NE(plugin->CommandOutcome().find("K40_LINK"), std::string::npos);
  EXPECT_NE(transcript.find("M981"), std::string::npos) << transcript;
  EXPECT_EQ(SolidsWithCode("K").size(), 3u);  // the plates of the steps before
  EXPECT_FALSE(S().CatalogueDatabase);
  EXPECT_EQ(S().MouldType, 0);
  ASSERT_TRUE(S().MouldForm);
  EXPECT_FALSE(S().MouldForm->Loaded());
}

// A bad field of the "Mould" table ends the command with an error that says table, row and field
// once each: a Null size code (never a blank entry of the list) and a pitch that is not a number.
TEST_F(PluginTest, BadMouldFieldsAreNamedOnce) {
  struct Case {
    int field;
    Cell value;
    const char* said;
  };
  for (const Case& c :
       {Case{0, std::monostate{}, "table \"Mould\": row 2, field 0: no value (Null)"},
        Case{8, std::string("x"), "table \"Mould\": row 2, field 8: \"x\" is not a number"}}) {
    auto tables = SmallCatalogue();
    for (FixtureTable& t : tables)
      if (t.name == "Mould") t.rows[1][static_cast<std::size_t>(c.field)] = c.value;
    WriteCatalogue(folder / "DB" / "Hasco.sqlite", tables);
    RunCommand(
        "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\n"
        "click CmdOk\n");
    const std::string outcome = plugin->CommandOutcome();
    EXPECT_EQ(outcome.rfind("failed: ", 0), 0u) << outcome;
    EXPECT_NE(outcome.find(c.said), std::string::npos) << outcome;
    EXPECT_EQ(outcome.find("Mould"), outcome.rfind("Mould")) << outcome;
  }
}

// The small catalogue has no component rows: the mould is completed, and every part left out is
// listed with the message the user saw.
TEST_F(PluginTest, PartsLeftOutAreListedWithTheirReason) {
  RunCommand(
      "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\nclick CmdOk\n");
  EXPECT_EQ(plugin->CommandOutcome(), "completed");
  ASSERT_FALSE(plugin->SkippedParts().empty());
  for (const std::string& why : plugin->SkippedParts())
    EXPECT_NE(why.find(": M951"), std::string::npos) << why;
  const auto listed = std::get<std::string>(plugin->GetProperty("SkippedParts"));
  EXPECT_EQ(static_cast<std::size_t>(std::count(listed.begin(), listed.end(), '\n')),
            plugin->SkippedParts().size());
  // The next command starts with none.
  RunCommand("dialog FrmChoice\nescape\n");
  EXPECT_TRUE(plugin->SkippedParts().empty());
}

// Catalogue values no mould can have stop the command with the table, row and field named.
TEST_F(PluginTest, CatalogueValuesNoMouldCanHaveStopTheCommand) {
  struct Case {
    const char* what;
    const char* table;
    std::size_t row, field;  // row from 0, field as in the table
    double value;
    const char* says;
  };
  const Case cases[] = {
      {"a plate length of 0", "Mould", 1, 1, 0, "table \"Mould\", row 2, field 1: 0 is no length"},
      {"a pitch of 1e300", "Mould", 1, 6, 1e300, "table \"Mould\", row 2, field 6: 1e+300"},
      {"a negative pitch", "Mould", 1, 7, -5, "row 2, field 7: -5 is no length"},
      {"a negative plate thickness", "K20_LINK", 0, 1, -27, "table \"K20_LINK\", row 1, field 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tables = SmallCatalogue();
    for (auto& t : tables)
      if (t.name == c.table) t.rows[c.row][c.field] = c.value;
    WriteCatalogue(folder / "DB" / "Hasco.sqlite", tables);
    RunCommand(
        "dialog FrmChoice\nclick Image1\ndialog FrmMould\nselect List1 \"246_296\"\nclick CmdOk\n");
    EXPECT_EQ(plugin->CommandOutcome().rfind("failed: ", 0), 0u) << plugin->CommandOutcome();
    EXPECT_NE(plugin->CommandOutcome().find(c.says), std::string::npos) << plugin->CommandOutcome();
  }
}

}  // namespace
}  // namespace fendrel::testing
