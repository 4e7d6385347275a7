// The shipped catalogue and its tools: the catalogue built beside the plug-in passes the checker;
// small faults put into a copy of it are found and named by table, row and field; the CSV sources
// are refused with their file and line when malformed; `korvex catalogue import` copies a Jet file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "platform/dao/dao.h"
#include "tests/dao/dao_test_support.h"
#include "tools/catalogue/catalogue_check.h"
#include "tools/catalogue/csv_table.h"

namespace dao {
namespace {

const std::string kBin = FENDREL_BIN_DIR;

// Loads every table of a database into memory, so that tests can alter copies and write them out
// as new files.
std::vector<TableData> ReadAll(const std::string& file) {
  auto db = DBEngine.Workspaces(0).OpenDatabase(file);
  std::vector<TableData> tables;
  for (const std::string& name : db->TableNames()) {
    auto rs = db->OpenRecordset(name, kSnapshot);
    TableData t{name, rs->Columns(), {}};
    // GetRows returns the data by field first, then by row, while TableData holds whole rows. The
    // loop below turns it round: byField[8][0] becomes rows[0][8]. The row count is taken from the
    // first field, so a table needs at least one column.
    const Rows byField = rs->GetRows(rs->RecordCount());
    for (std::size_t r = 0; r < byField[0].size(); ++r) {
      t.rows.emplace_back();
      for (const auto& field : byField) t.rows.back().push_back(field[r]);
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

// The reference points into `tables` and is no longer valid once tables are added or erased. An
// unknown name throws, so a misspelt table in a test case ends the test instead of leaving the
// data unspoilt.
TableData& Named(std::vector<TableData>& tables, const std::string& name) {
  for (TableData& t : tables)
    if (t.name == name) return t;
  throw std::runtime_error("no table " + name);
}

// Joins the findings marked as failures, one to a line, and drops the others. An empty result
// therefore means that nothing failed, and the fault cases below can search line by line.
std::string Failures(const std::vector<catalogue::Finding>& findings) {
  std::string text;
  for (const auto& f : findings)
    if (f.failure) text += f.text + "\n";
  return text;
}

TEST(ShippedCatalogue, PassesTheChecker) {
  const auto findings = catalogue::CheckCatalogue(kBin + "/DB/Hasco.mdb", kBin + "/DB/rule.mdb");
  EXPECT_EQ(Failures(findings), "");
  auto mould = DBEngine.Workspaces(0).OpenDatabase(kBin + "/DB/Hasco.mdb")->OpenRecordset("Mould");
  EXPECT_GE(mould->RecordCount(), 31);
  EXPECT_LE(mould->RecordCount(), 101);
  // The fault cases below reach Mould cells by position, for example row[9], so check those
  // positions whenever this count changes.
  EXPECT_EQ(mould->FieldNames().size(), 19u);
}

// Each case spoils a copy of the shipped catalogue in one place; the checker must fail and say
// where.
TEST(CatalogueChecker, NamesTheRowOfEachFault) {
  // Read once and copied for each case, so no case sees the damage done by another.
  const auto hasco = ReadAll(kBin + "/DB/Hasco.sqlite");
  const auto rule = ReadAll(kBin + "/DB/rule.sqlite");
  // Removes the rows for which `drop` is true and keeps the rest in order. If no row matches,
  // nothing is spoilt and the case fails because its expected message is missing.
  auto removeRows = [](std::vector<TableData>& db, const std::string& table,
                       std::function<bool(const std::vector<Value>&)> drop) {
    auto& rows = Named(db, table).rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(), drop), rows.end());
  };
  struct Case {
    const char* fault;
    std::function<void(std::vector<TableData>&, std::vector<TableData>&)> spoil;
    std::vector<std::string> expected;  // all in one failure
  };
  // Messages count rows from 1 but fields from 0: the cell rows[0][1] of K60_LINK is reported as
  // row 1, field 1. Several cases depend on the shipped data itself, such as 095_095 being the
  // first Mould row, so a change to the catalogue may need new numbers here.
  const Case cases[] = {
      {"a pillar size missing from its family table",
       [&](auto& h, auto&) { removeRows(h, "Z00", [](auto& r) { return Equals(r[0], 12.0); }); },
       {"Mould row 1 \"095_095\"", "field 8", "table Z00 has no row with D1 = 12"}},
      {"a screw size missing from the rule table",
       [&](auto&, auto& r) { removeRows(r, "SHCS1", [](auto& v) { return Equals(v[0], 20.0); }); },
       {"\"496_496\"", "field 11", "SHCS1", "RD1 = 20"}},
      {"a size without mould plate thicknesses",
       [&](auto& h, auto&) {
         removeRows(h, "K20_LINK",
                    [](auto& r) { return Equals(r[0], std::string_view("246_296")); });
       },
       {"\"246_296\"", "K20_LINK"}},
      {"the longest screw gone",
       [&](auto& h, auto&) {
         // Shorter screws of diameter 10 stay in the table, so the checker has to notice that none
         // is long enough, not that the diameter is missing.
         removeRows(h, "Z31_Link",
                    [](auto& r) { return Equals(r[0], 10.0) && ToDouble(r[2]) > 90; });
       },
       {"\"156_156\"", "Z31_Link D = 10", "no length reaching"}},
      {"a support column too tall for the spacer blocks",
       [&](auto& h, auto&) {
         for (auto& row : Named(h, "Z551").rows)
           if (Equals(row[0], 10.0)) row[2] = 30.0;
       },
       {"\"095_095\"", "K40_LINK thickness 46", "ejector stack"}},
      {"screws moved out of the spacer blocks",
       [&](auto& h, auto&) {
         // Cell 9 is the value the failure reports as the K10 screw pitch X.
         for (auto& row : Named(h, "Mould").rows)
           if (Equals(row[0], std::string_view("296_296"))) row[9] = 200.0;
       },
       {"\"296_296\"", "K10 screw pitch X 200", "K40 spacer block"}},
      {"a guiding length missing for one plate thickness",
       [&](auto& h, auto&) {
         // Only the rows pairing pillar size 24 with guiding length 35 go. The size is still
         // listed, but for one plate thickness no guiding length within the limit of 36 remains.
         removeRows(h, "Z03_Link",
                    [](auto& r) { return Equals(r[0], 24.0) && Equals(r[2], 35.0); });
       },
       {"type 2, Z03", "Z03_Link D1 = 24", "no guiding length up to 36"}},
      {"the small size missing",
       [&](auto& h, auto&) {
         // With its row gone there is no Mould row to name, so the failure is expected against the
         // table and the size code.
         removeRows(h, "Mould", [](auto& r) { return Equals(r[0], std::string_view("100_130")); });
       },
       {"table Mould", "\"100_130\""}},
      {"a whole table missing",
       [&](auto& h, auto&) {
         h.erase(std::remove_if(h.begin(), h.end(), [](auto& t) { return t.name == "Z41_Link"; }),
                 h.end());
       },
       {"table \"Z41_Link\"", "no such table"}},
      {"a material listed twice (blanks aside)",
       [&](auto& h, auto&) {
         auto& rows = Named(h, "Material").rows;
         // The copy lands at the end. It is expected as row 9, which holds only while the shipped
         // Material table has eight rows.
         rows.push_back(rows[0]);
         // Blanks on both sides make the two names differ as raw text, so the repeat is found only
         // if the checker ignores them.
         rows.back()[0] = " " + ToText(rows[0][0]) + " ";
       },
       {"table Material, row 9", "of row 1 again"}},
      {"a density in kg/m³",
       [&](auto& h, auto&) { Named(h, "Material").rows[1][1] = 7850.0; },
       {"table Material, row 2", "DENSITY", "7850"}},
      {"a thickness that is not a number",
       [&](auto& h, auto&) { Named(h, "K60_LINK").rows[0][1] = std::string("twelve"); },
       {"K60_LINK", "row 1", "field 1", "twelve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    auto h = hasco;
    auto r = rule;
    c.spoil(h, r);
    // A new folder for each case, so neither file is written over one from the case before.
    test::TempDir dir;
    WriteSqliteFile(dir / "Hasco.sqlite", h);
    WriteSqliteFile(dir / "rule.sqlite", r);
    const std::string failures =
        Failures(catalogue::CheckCatalogue(dir / "Hasco.sqlite", dir / "rule.sqlite"));
    // All expected parts must stand in the same line; parts scattered over several failures do not
    // count. `found` starts each line as true and is cleared by the first missing part, and the
    // loop stops at the first line that has them all. With no failures at all it stays false.
    bool found = false;
    std::istringstream lines(failures);
    for (std::string line; std::getline(lines, line) && !found;) {
      found = true;
      for (const std::string& part : c.expected) found = found && line.find(part) != line.npos;
    }
    EXPECT_TRUE(found) << "failures were:\n" << failures.substr(0, 3000);
  }
}

TEST(CatalogueSources, MalformedCsvIsRefusedWithFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"# no heading\n", "no column headings"},
      {"D1,D3:REAL\n12,18\n", ":1: a column heading must read NAME:TYPE"},
      {"D1:FLOAT\n", ":1: unknown column type"},
      {"D1:REAL,D3:REAL\n# comment\n12,18\n16\n", ":4: 1 cells for 2 columns"},
      {"D1:REAL\n1,5\n", ":2: 2 cells"},
      {"D1:REAL\n12a\n", ":2: \"12a\" in column D1 is not a number"},
      {"Code:TEXT\n\"095_095\n", ":2: a quote is not closed"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir / "Z00.csv") << c.text;
    try {
      catalogue::ReadCsvTable(dir / "Z00.csv");
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Z00.csv"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // The accepted counterpart: a comment may come before the heading, a quoted cell may hold a
  // comma, and a doubled quote stands for one. The first row ends in a comma, so its D1 cell is
  // empty and must be read as null, not as 0.
  std::ofstream(dir / "Z00.csv")
      << "# a comment\nCode:TEXT,D1:REAL\n\"a,\"\"b\"\"\",\n100_130,12.5\n";
  const TableData t = catalogue::ReadCsvTable(dir / "Z00.csv");
  // The table takes its name from the file, without the extension.
  EXPECT_EQ(t.name, "Z00");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(ToText(t.rows[0][0]), "a,\"b\"");
  EXPECT_TRUE(IsNull(t.rows[0][1]));
  EXPECT_DOUBLE_EQ(ToDouble(t.rows[1][1]), 12.5);
}

TEST(ImportCommand, CopiesAJetFileAndRefusesBadInput) {
  const std::string nwind = std::string(FENDREL_SHARED_DIR) + "/fixtures/jet/nwind.mdb";
  test::TempDir dir;
  const std::string korvex = KORVEX_PROGRAM;
  auto run = [&](const std::string& args) {
    return std::system((korvex + " catalogue " + args + " >/dev/null 2>&1").c_str());
  };
  // A failed import must leave no output file behind, or a later run could take it for a
  // catalogue.
  EXPECT_NE(run("import " + (dir / "missing.mdb") + " " + (dir / "out.sqlite")), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.sqlite"));
  EXPECT_NE(run("export x y"), 0);
  // The refusals above need no fixture and have already run; the skip ends the test here, so only
  // the checks of a real copy are left out.
  if (!std::filesystem::exists(nwind)) GTEST_SKIP() << "no Jet fixture at " << nwind;
  ASSERT_EQ(run("import " + nwind + " " + (dir / "nwind.sqlite") + " --supplier Northwind"), 0);
  auto db = DBEngine.Workspaces(0).OpenDatabase(dir / "nwind.sqlite");
  EXPECT_EQ(db->OpenRecordset("Products")->RecordCount(), 77);
  // Every table of the source, and the table saying where the copy came from.
  EXPECT_EQ(db->TableNames().size(),
            DBEngine.Workspaces(0).OpenDatabase(nwind)->TableNames().size() + 1);
  auto metadata = db->OpenRecordset("Metadata");
  const Rows rows = metadata->GetRows(metadata->RecordCount());
  std::map<std::string, std::string> meta;
  // GetRows is indexed by field first, so rows[0] holds the keys and rows[1] their values.
  for (std::size_t r = 0; r < rows[0].size(); ++r) meta[ToText(rows[0][r])] = ToText(rows[1][r]);
  EXPECT_EQ(meta["SOURCE"], "nwind.mdb");
  EXPECT_EQ(meta["SUPPLIER"], "Northwind");
  // Only the length is compared, because the value need not be the same on every run.
  EXPECT_EQ(meta["DATE"].size(), 10u) << "YYYY-MM-DD: " << meta["DATE"];
  // No temporary file is left beside the output.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace dao
