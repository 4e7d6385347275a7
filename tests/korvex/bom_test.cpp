// The bill of materials: the text rules (trimmed codes, cut-to lengths, shared descriptions),
// the CSV quoting against formula injection, and a small drawing's workbook read back by
// openpyxl with numeric cells where numbers belong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "korvex/io/bom.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// Each table pairs an input with the exact result expected, and the failure message prints the
// input, so a broken text rule shows which row it missed. No drawing is needed, as the three
// functions take plain strings.
TEST(BomTexts, CodesTrimmedCutLengthsAndSharedDescriptions) {
  const struct {
    const char* code;
    const char* trimmed;
  } codes[] = {
      {"Z41/ 8 x 160", "Z41/8 x160"},
      {"K20/ 296  346/ 86/1.2312 tool steel", "K20/296 346/86/1.2312 tool steel"},
      {"Z00/ 86/ 24x 85", "Z00/86/24x85"},
      {" 12", "12"},
      {"NO NUMBERS", "NO NUMBERS"},
  };
  for (const auto& c : codes) EXPECT_EQ(TrimmedCode(c.code), c.trimmed) << c.code;

  // A cut length is expected only where both texts give one matching diameter and one differing
  // length: "D 16 x 137" against "Z41/ 16 x 160" agrees on 16 and differs on 137 and 160, so the
  // part is cut to 137. The other rows each break one of these conditions and must yield no value.
  const struct {
    const char* dimension;
    const char* code;
    std::optional<std::string> cut;
  } cuts[] = {
      {"D 16 x 137", "Z41/ 16 x 160", "137"},
      {"D 8 x 131.5", "Z41/ 8 x 160", "131.5"},
      {"D 16 x 160", "Z41/ 16 x 160", std::nullopt},  // ordered as drawn
      {"M 12 x 35", "Z31/ 12 x 35", std::nullopt},
      {"D 24 x 86", "Z11/ 86/ 24", std::nullopt},          // a body length, not an order length
      {"D 24 x 86/ 85", "Z00/ 86/ 24x 85", std::nullopt},  // two lengths drawn
      {"D 16 x 137", "Z41/ 20 x 160", std::nullopt},       // another diameter: another part
      {"D . x 1", "Z41/ . x 2", std::nullopt},             // no numbers at all
      {" 296 x 346 x 86", "K20/ 296  346/ 86/1.2312", std::nullopt},
  };
  for (const auto& c : cuts)
    EXPECT_EQ(CutToLength(c.dimension, c.code), c.cut) << c.dimension << " | " << c.code;

  // Descriptions that agree up to the comma shrink to that shared part. Those with nothing in
  // common are joined by " / " in order of first appearance, with repeats dropped, so a, b, a
  // gives "a / b".
  const struct {
    std::vector<std::string> descriptions;
    const char* common;
  } shared[] = {
      {{"Clamping plate, injection side", "Clamping plate, ejection side"}, "Clamping plate"},
      {{"Spacer block", "Spacer block"}, "Spacer block"},
      {{"Guide pillar", "Return pin"}, "Guide pillar / Return pin"},
      {{"Mould plate, injection side", "Mould plate, injection side", "Mould plate, ejection side"},
       "Mould plate"},
      {{"a", "b", "a"}, "a / b"},
  };
  for (const auto& c : shared) EXPECT_EQ(CommonDescription(c.descriptions), c.common) << c.common;
}

// Every field is wrapped in double quotes, even an empty one, and inner quotes are doubled. A text
// starting with =, +, -, @, tab or carriage return also gets an apostrophe inside the quotes, so a
// spreadsheet takes it as text.
TEST(BomCsv, TextsASpreadsheetWouldRunAreQuotedAsText) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "\"'+1\""},
      {"-1+2", "\"'-1+2\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tleading tab", "\"'\tleading tab\""},
      {"\rcarriage return", "\"'\rcarriage return\""},
      {"a=b", "\"a=b\""},  // only the first character makes a formula
      {"Z41/ 8 x 160", "\"Z41/ 8 x 160\""},
      {"say \"hi\", twice", "\"say \"\"hi\"\", twice\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvText(c.text), c.field) << c.text;
}

// Two pins of one code drawn shorter than ordered, and a plate whose code starts with "=".
class BomFilesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    auto record = com::Create<cad::AttributeRecord>(cad::classes::kAttributeRecord);
    // One record is refilled for each solid, so all six texts are set on every call; leaving one
    // out could carry over the previous part's value.
    auto attach = [&](const cad::Solid& s, const char* description, const char* dimension,
                      const char* code) {
      record->SetClass("MOULD");
      record->SetText("DESCRIPTION", description);
      record->SetText("DIMENSION", dimension);
      record->SetText("MATERIAL", " steel");
      record->SetText("TREATMENT", "");
      record->SetText("SUPPLIER", "HASCO");
      record->SetText("CODE", code);
      record->AttachTo(s.Tag());
    };
    attach(*Box(100, 50, 20, 0, 0, 0), "Plate", " 100 x 50 x 20", "=K20/ 100 50/ 20");
    // Radius 5 and length 40 match the drawn "D 10 x 40", while the code orders 50. The two pins
    // differ only in place and in description after the comma, so they should merge into one row
    // of quantity 2.
    attach(*Cylinder(5, 40, 30, 0, 0), "Pin, left", "D 10 x 40", "Z41/ 10 x 50");
    attach(*Cylinder(5, 40, -30, 0, 0), "Pin, right", "D 10 x 40", "Z41/ 10 x 50");
    catalogue.file = "test.sqlite";
    catalogue.densities["steel"] = 8;  // kg/dm³, looked up without the record's leading blank
    catalogue.metadata = {{"NOTICE", "Demonstration data"}, {"DATE", "2026-01-02"}};
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("korvex-bom-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  BomCatalogue catalogue;
  fs::path dir;
};

TEST_F(BomFilesTest, RowsCarryPositionsMassesAndNotes) {
  const std::vector<BomRow> rows = BillOfMaterials(*doc, catalogue);
  // Stops the test here on a wrong count, because the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[1].position, 2);
  EXPECT_EQ(rows[1].quantity, 2);
  EXPECT_EQ(rows[1].Text("DESCRIPTION"), "Pin");
  EXPECT_EQ(rows[1].note, "cut to 40");
  EXPECT_EQ(rows[0].note, "");
  // 100 x 50 x 20 mm = 100 cm³ at 8 g/cm³; a pin π 5² 40 mm³.
  EXPECT_NEAR(*rows[0].massKg, 100 * 50 * 20 * 1e-6 * 8, 1e-9);
  // The factor 1e-6 turns mm³ into dm³, to match a density in kg/dm³: about 3141.6 mm³ is
  // 0.0031416 dm³, or roughly 0.0251 kg per pin.
  const double pin = M_PI * 5 * 5 * 40 * 1e-6 * 8;
  EXPECT_NEAR(*rows[1].UnitMassKg(), pin, 1e-6);
  EXPECT_NEAR(*rows[1].massKg, 2 * pin, 1e-6);
  EXPECT_FALSE(BillOfMaterials(*doc, BomCatalogue{})[0].massKg) << "no density, no mass";

  // Looking up each solid's tag must lead back to the row that lists it, so both pins answer 2.
  for (const BomRow& row : rows)
    for (int tag : row.tags) EXPECT_EQ(BomPosition(*doc, tag), row.position);
  // A tag that is in no row gives 0, which cannot be confused with a real position since those
  // start at 1.
  EXPECT_EQ(BomPosition(*doc, 9999), 0);
}

TEST_F(BomFilesTest, WorkbookReadsBackWithNumbersAsNumbers) {
  // Both files come from the same drawing and catalogue, so the JSON serves below as the expected
  // values for the workbook's cells.
  WriteBomXlsx(*doc, catalogue, dir / "bom.xlsx");
  WriteBomJson(*doc, catalogue, dir / "bom.json");
  // openpyxl reports each cell's value with its Python type; a formula would come back as one.
  const std::string script =
      "import json, sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "cells = [[[c.value, type(c.value).__name__, c.data_type] for c in row] "
      "for row in ws.iter_rows()]\n"
      "json.dump(cells, open(sys.argv[2], 'w'))\n";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before Python starts.
  std::ofstream(dir / "read.py") << script;
  // The distribution's interpreter, which python3-openpyxl installs into (not another on PATH).
  const std::string command = "/usr/bin/python3 '" + (dir / "read.py").string() + "' '" +
                              (dir / "bom.xlsx").string() + "' '" + (dir / "cells.json").string() +
                              "'";
  // A Python exception ends the script with a nonzero status; going on would parse a missing or
  // partial cells.json.
  ASSERT_EQ(std::system(command.c_str()), 0) << "openpyxl could not read the workbook";
  const auto cells = nlohmann::json::parse(std::ifstream(dir / "cells.json"));
  const auto bom = nlohmann::json::parse(std::ifstream(dir / "bom.json"));
  // Four rows come before the items, the last of them holding the column headings, so item i sits
  // in row 4 + i. Each cell is a triple: value, Python type name, openpyxl data type.
  ASSERT_EQ(cells.size(), 4u + bom["items"].size());
  EXPECT_EQ(cells[0][0][0], "Bill of materials");
  EXPECT_NE(cells[1][1][0].get<std::string>().find("Demonstration data"), std::string::npos);
  EXPECT_EQ(cells[3][0][0], "POSITION");
  EXPECT_EQ(cells[3][11][0], "NOTE");
  for (std::size_t i = 0; i < bom["items"].size(); ++i) {
    const auto& row = cells[4 + i];
    const auto& item = bom["items"][i];
    SCOPED_TRACE(item["CODE"].get<std::string>());
    EXPECT_EQ(row[0][0], item["position"]);
    EXPECT_EQ(row[1][0], item["quantity"]);
    EXPECT_EQ(row[2][0], item["CODE"]) << "kept as written, not run";
    // openpyxl marks a string cell "s" and a formula "f", so this fails if the code starting with
    // "=" was stored as a formula.
    EXPECT_EQ(row[2][2], "s");
    EXPECT_EQ(row[4][0], item["DESCRIPTION"]);
    EXPECT_EQ(row[9][1], "float");
    EXPECT_NEAR(row[10][0].get<double>(), item["massKg"].get<double>(), 1e-9);
    EXPECT_EQ(row[10][2], "n");
  }
  // Row 5 is the second item, the pins.
  EXPECT_EQ(cells[5][11][0], "cut to 40");
}

TEST_F(BomFilesTest, CsvHasTheNoticeAndQuotesTheFormulaLikeCode) {
  WriteBomCsv(*doc, catalogue, dir / "bom.csv");
  std::ifstream in(dir / "bom.csv");
  const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The heading block ends at the first empty line. If there were none, find would return npos,
  // substr would take the whole file, and the comparison would fail.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n\r\n")),
            "\"Bill of materials\"\r\n\"Catalogue\",\"Demonstration data; Date 2026-01-02\"");
  // The leading line break ties the match to the start of a row. Position and quantity stand
  // unquoted as numbers, while the code as written and its trimmed form each need the apostrophe,
  // since trimming keeps the "=".
  EXPECT_NE(csv.find("\r\n1,1,\"'=K20/ 100 50/ 20\",\"'=K20/100 50/20\",\"Plate\""),
            std::string::npos)
      << csv;
}

}  // namespace
}  // namespace korvex::test
