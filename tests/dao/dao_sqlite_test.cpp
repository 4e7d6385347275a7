// The DAO over SQLite files: the two reading patterns of the catalogue readers (whole-table scan,
// keyed read), empty tables, duplicate keys, criteria without a match, refused criteria, missing
// files, tables and fields, damaged files, and numbers under a comma-decimal locale.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dao/dao.h"
#include "tests/dao/dao_test_support.h"

namespace dao {
namespace {

using test::Table;
using test::TempDir;

// A small catalogue in the layout the plug-in reads: a size table scanned by position, a keyed
// component table, a link table with two keys, an empty table.
class SqliteCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSqliteFile(
        dir_ / "Hasco.sqlite",
        {Table("Mould", {{"Code", ColumnType::Text}, {"SizeX", ColumnType::Real}},
               {{std::string("246_296"), 246.0},
                {std::string("096_096"), 96.0},
                {std::string("246_296"), 250.0}}),
         Table("Z00",
               {{"D1", ColumnType::Real}, {"D3", ColumnType::Real}, {"Note", ColumnType::Text}},
               {{12.0, 18.0, std::string("first")},
                {12.5, 19.0, Null{}},
                {16.0, std::string("22"), std::string("x")},
                {12.0, 99.0, std::string("second 12")}}),
         Table("Z31_Link",
               {{"D", ColumnType::Real},
                {"T", ColumnType::Real},
                {"L", ColumnType::Real},
                {"B", ColumnType::Real}},
               {{8.0, 28.0, 25.0, 25.0}, {8.0, 28.0, 30.0, 28.0}, {10.0, 32.0, 30.0, 30.0}}),
         Table("Empty", {{"D1", ColumnType::Real}}, {})});
    db_ = DBEngine.Workspaces(0).OpenDatabase(dir_ / "Hasco.sqlite");
  }

  TempDir dir_;
  std::shared_ptr<Database> db_;
};

TEST_F(SqliteCatalogue, WholeTableScanGivesFieldByRowInStoredOrder) {
  auto rs = db_->OpenRecordset("Mould", kSnapshot);
  rs->MoveLast();
  const int n = rs->RecordCount();
  rs->MoveFirst();
  const Rows rows = rs->GetRows(n);
  ASSERT_EQ(n, 3);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(ToText(rows[0][0]), "246_296");
  EXPECT_EQ(ToText(rows[0][1]), "096_096");
  EXPECT_DOUBLE_EQ(ToDouble(rows[1][1]), 96.0);
  EXPECT_TRUE(rs->Eof());
  // A second GetRows after the end returns no rows but keeps one entry per field.
  const Rows after = rs->GetRows(5);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[0].empty());

  // Duplicate size codes: a reader that overwrites ends with the later row.
  double sizeX = 0;
  for (std::size_t r = 0; r < rows[0].size(); ++r)
    if (Equals(rows[0][r], std::string_view("246_296"))) sizeX = ToDouble(rows[1][r]);
  EXPECT_DOUBLE_EQ(sizeX, 250.0);
}

TEST_F(SqliteCatalogue, KeyedReadsFindTheFirstMatchingRow) {
  struct Case {
    const char* table;
    const char* criteria;
    const char* field;
    double expected;
  };
  const Case cases[] = {
      {"Z00", "D1 = 12", "D3", 18.0},    // the first of two rows with the key
      {"Z00", "D1 = 12.5", "D3", 19.0},  // a decimal key
      {"z00", "d1=16", "d3", 22.0},      // names in any case, a number stored as text
      {"Z31_Link", "D = 8 And L = 30", "B", 28.0},
      {"Z31_Link", "D = 10 AND L = 30", "B", 30.0},
      {"Z31_Link", "[D] = 8 and [L] = 25", "B", 25.0},
      {"Z00", "D1 = 1.6e1", "D3", 22.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criteria);
    auto rs = db_->OpenRecordset(c.table, kSnapshot);
    rs->FindFirst(c.criteria);
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_DOUBLE_EQ(rs->Fields(c.field).AsDouble(), c.expected);
  }
}

TEST_F(SqliteCatalogue, CriterionWithoutMatchLeavesThePositionAndNeverReadsPastTheTable) {
  auto rs = db_->OpenRecordset("Z00", kSnapshot);
  rs->FindFirst("D1 = 12.5");
  rs->FindFirst("D1 = 40");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_DOUBLE_EQ(rs->Fields("D3").AsDouble(), 19.0);  // still on the row found before

  // After a full GetRows the position is past the last row: a failed search leaves it there and
  // a field read is an error, not a read past the table.
  auto link = db_->OpenRecordset("Z31_Link", kSnapshot);
  link->MoveLast();
  link->MoveFirst();
  link->GetRows(link->RecordCount());
  link->FindFirst("D = 8 And L = 31");
  EXPECT_TRUE(link->NoMatch());
  EXPECT_THROW(link->Fields("B"), Error);
}

TEST_F(SqliteCatalogue, EmptyTableHasNoRowsAndNoCurrentRow) {
  auto rs = db_->OpenRecordset("Empty", kSnapshot);
  EXPECT_EQ(rs->RecordCount(), 0);
  rs->MoveLast();
  rs->MoveFirst();
  EXPECT_TRUE(rs->Eof());
  const Rows rows = rs->GetRows(0);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].empty());
  rs->FindFirst("D1 = 12");
  EXPECT_TRUE(rs->NoMatch());
  EXPECT_THROW(rs->Fields("D1"), Error);
}

TEST_F(SqliteCatalogue, CriteriaOfAnotherFormAreRefused) {
  const char* refused[] = {
      "",
      "D1",
      "D1 =",
      "= 12",
      "D1 == 12",
      "D1 > 12",
      "D1 = abc",
      "D1 = '12'",
      "D1 = 12 Or D = 3",
      "D1 = 12 And",
      "D1 = 1,5",
      "D1 = 12;",
      "D1 = 12; DROP TABLE Z00",
      "D1 = 12 --",
      "1D = 12",
      "D1 = 12And D3 = 18",
      "D1 = .",
      "D1 = 12 Andy = 3",
  };
  auto rs = db_->OpenRecordset("Z00", kSnapshot);
  for (const char* criteria : refused) {
    SCOPED_TRACE(criteria);
    try {
      rs->FindFirst(criteria);
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Table(), "Z00");
      EXPECT_NE(e.File().find("Hasco.sqlite"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find("criterion"), std::string::npos);
    }
  }
  // The table is still intact and readable after every refused text.
  EXPECT_EQ(db_->OpenRecordset("Z00", kSnapshot)->RecordCount(), 4);
}

TEST_F(SqliteCatalogue, ErrorsNameTheFileTableAndField) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* table;
    const char* field;
  };
  const Case cases[] = {
      {"missing table", [&] { db_->OpenRecordset("K99_LINK", kSnapshot); }, "K99_LINK", ""},
      {"table name that is SQL", [&] { db_->OpenRecordset("Z00; DROP TABLE Z00", kSnapshot); },
       "Z00; DROP TABLE Z00", ""},
      {"recordset kind", [&] { db_->OpenRecordset("Z00", 2); }, "Z00", ""},
      {"missing field",
       [&] {
         auto rs = db_->OpenRecordset("Z00", kSnapshot);
         rs->Fields("D9");
       },
       "Z00", "D9"},
      {"missing field in a criterion",
       [&] { db_->OpenRecordset("Z00", kSnapshot)->FindFirst("D9 = 12"); }, "Z00", "D9"},
      {"field without a value",
       [&] {
         auto rs = db_->OpenRecordset("Z00", kSnapshot);
         rs->FindFirst("D1 = 12.5");
         rs->Fields("Note").AsDouble();
       },
       "Z00", "Note"},
      {"text that is not a number",
       [&] {
         auto rs = db_->OpenRecordset("Z00", kSnapshot);
         rs->FindFirst("D1 = 16");
         rs->Fields("Note").AsDouble();
       },
       "Z00", "Note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(e.File().find("Hasco.sqlite"), std::string::npos);
      EXPECT_EQ(e.Table(), c.table);
      EXPECT_EQ(e.Field(), c.field);
      EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos);
    }
  }
  // A null is a value: reading it as a variant is no error.
  auto rs = db_->OpenRecordset("Z00", kSnapshot);
  rs->FindFirst("D1 = 12.5");
  EXPECT_TRUE(IsNull(rs->Fields("Note").GetValue()));
  EXPECT_EQ(db_->OpenRecordset("Z00", kSnapshot)->FieldNames(),
            (std::vector<std::string>{"D1", "D3", "Note"}));
}

TEST_F(SqliteCatalogue, PathRuleAndOpenedFileName) {
  // The plug-in names "\DB\Hasco.mdb" under its folder: separators are turned and, with no Jet
  // file there, the ".sqlite" file of the same name is read.
  std::filesystem::create_directory(dir_.Path() / "DB");
  std::filesystem::copy_file(dir_ / "Hasco.sqlite", dir_ / "DB/Hasco.sqlite");
  auto db = DBEngine.Workspaces(0).OpenDatabase(dir_.Path().string() + "\\DB\\Hasco.mdb");
  EXPECT_EQ(db->Name(), dir_ / "DB/Hasco.sqlite");
  EXPECT_EQ(db->OpenRecordset("Mould", kSnapshot)->RecordCount(), 3);

  try {
    DBEngine.Workspaces(0).OpenDatabase(dir_.Path().string() + "\\DB\\rule.mdb");
    ADD_FAILURE() << "opened a missing file";
  } catch (const Error& e) {
    EXPECT_NE(e.File().find("DB/rule.mdb"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("rule.sqlite"), std::string::npos);
  }
  EXPECT_THROW(DBEngine.Workspaces(1), Error);
}

TEST_F(SqliteCatalogue, ReadingWritesNothingAndClosedObjectsRefuseWork) {
  auto before = std::distance(std::filesystem::directory_iterator(dir_.Path()), {});
  std::filesystem::permissions(dir_ / "Hasco.sqlite", std::filesystem::perms::owner_read);
  auto db = DBEngine.Workspaces(0).OpenDatabase(dir_ / "Hasco.sqlite");
  auto rs = db->OpenRecordset("Z00", kSnapshot);
  rs->FindFirst("D1 = 16");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), before);

  db->Close();
  EXPECT_THROW(db->OpenRecordset("Z00", kSnapshot), Error);
  EXPECT_DOUBLE_EQ(rs->Fields("D3").AsDouble(), 22.0);  // a snapshot outlives its database
  rs->Close();
  EXPECT_THROW(rs->RecordCount(), Error);
}

TEST(SqliteDamagedFile, IsReportedNotReadPastItsEnd) {
  TempDir dir;
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back({double(i), std::string(40, char('a' + i % 26))});
  WriteSqliteFile(dir / "big.sqlite",
                  {Table("T", {{"K", ColumnType::Real}, {"S", ColumnType::Text}}, rows)});
  const auto size = std::filesystem::file_size(dir / "big.sqlite");
  for (const double fraction : {0.0, 0.01, 0.3, 0.6, 0.95}) {
    SCOPED_TRACE(fraction);
    std::filesystem::copy_file(dir / "big.sqlite", dir / "cut.sqlite",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir / "cut.sqlite", std::uintmax_t(size * fraction));
    try {
      auto db = DBEngine.Workspaces(0).OpenDatabase(dir / "cut.sqlite");
      db->OpenRecordset("T", kSnapshot);
      ADD_FAILURE() << "read a damaged file";
    } catch (const Error& e) {
      EXPECT_NE(e.File().find("cut.sqlite"), std::string::npos);
    }
  }
  std::ofstream(dir / "junk.mdb") << "this is not a database at all, just some text";
  EXPECT_THROW(DBEngine.Workspaces(0).OpenDatabase(dir / "junk.mdb"), Error);
}

TEST(SqliteLocale, NumbersReadTheSameUnderACommaDecimalLocale) {
  TempDir dir;
  WriteSqliteFile(dir / "rule.sqlite",
                  {Table("SHCS1", {{"RD1", ColumnType::Real}, {"RD4", ColumnType::Text}},
                         {{12.5, std::string("10.2")}, {8.0, std::string("6.8")}})});
  test::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  auto rs = DBEngine.Workspaces(0).OpenDatabase(dir / "rule.sqlite")->OpenRecordset("SHCS1", 4);
  rs->FindFirst("RD1 = 12.5");
  EXPECT_FALSE(rs->NoMatch());
  EXPECT_DOUBLE_EQ(rs->Fields("RD4").AsDouble(), 10.2);
  EXPECT_EQ(ToText(12.5), "12.5");
  EXPECT_TRUE(Equals(Value(std::string("6.8")), 6.8));
}

}  // namespace
}  // namespace dao
