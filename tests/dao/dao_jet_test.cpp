// The DAO over a real Jet file (the Northwind sample of the shared fixtures) and over its copy in
// SQLite: the same cases run on both back ends, which also shows that the import keeps tables,
// column types, values and row order. Jet-only cases: damaged files (also one on which the Jet
// library floods its warnings without end), the rows kept per process, and the locale.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dao/copy_catalogue.h"
#include "platform/dao/dao.h"
#include "platform/dao/library_messages.h"
#include "tests/dao/damaged_jet.h"
#include "tests/dao/dao_test_support.h"

namespace dao {
namespace {

using test::kNwind;

class Nwind : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kNwind)) return;
    dir_ = new test::TempDir;
    CopyToSqlite(kNwind, *dir_ / "nwind.sqlite");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "no Jet fixture at " << kNwind;
    db_ = DBEngine.Workspaces(0).OpenDatabase(GetParam() ? kNwind : *dir_ / "nwind.sqlite");
  }

  static test::TempDir* dir_;
  std::shared_ptr<Database> db_;
};
test::TempDir* Nwind::dir_ = nullptr;

TEST_P(Nwind, ListsUserTablesOnly) {
  const auto names = db_->TableNames();
  for (const char* table : {"Shippers", "Products", "Order Details", "Umsätze"})
    EXPECT_NE(std::find(names.begin(), names.end(), table), names.end()) << table;
  for (const std::string& name : names) EXPECT_NE(name.rfind("MSys", 0), 0u) << name;
}

TEST_P(Nwind, WholeTableScanAndKeyedRead) {
  struct Case {
    const char* table;
    int rows;
  };
  for (const Case c : {Case{"Shippers", 3}, Case{"Products", 77}, Case{"Order Details", 2155}}) {
    auto rs = db_->OpenRecordset(c.table, kSnapshot);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), c.rows) << c.table;
  }
  auto products = db_->OpenRecordset("products", kSnapshot);
  products->MoveFirst();
  const Rows rows = products->GetRows(products->RecordCount());
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_DOUBLE_EQ(ToDouble(rows[0][0]), 1.0);  // stored order: ProductID 1 first
  EXPECT_DOUBLE_EQ(ToDouble(rows[0][76]), 77.0);

  products->FindFirst("ProductID = 4");
  ASSERT_FALSE(products->NoMatch());
  EXPECT_EQ(products->Fields("ProductName").AsText(), "Chef Anton's Cajun Seasoning");
  EXPECT_DOUBLE_EQ(products->Fields("UnitPrice").AsDouble(), 22.0);
  products->FindFirst("SupplierID = 2 And CategoryID = 2 And UnitsInStock = 0");
  ASSERT_FALSE(products->NoMatch());
  EXPECT_DOUBLE_EQ(products->Fields("ProductID").AsDouble(), 5.0);
  products->FindFirst("ProductID = 78");
  EXPECT_TRUE(products->NoMatch());
  EXPECT_DOUBLE_EQ(products->Fields("ProductID").AsDouble(), 5.0);
}

TEST_P(Nwind, ColumnTypesNullsAndExactNumbers) {
  auto rs = db_->OpenRecordset("Order Details", kSnapshot);
  const auto columns = rs->Columns();
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].type, ColumnType::Integer);
  EXPECT_EQ(columns[2].type, ColumnType::Real);  // money
  EXPECT_EQ(columns[4].type, ColumnType::Real);  // single
  rs->FindFirst("OrderID = 10248 And ProductID = 11");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_DOUBLE_EQ(rs->Fields("UnitPrice").AsDouble(), 14.0);
  rs->FindFirst("Discount = 0.15");
  EXPECT_FALSE(rs->NoMatch());  // a single 0.15 reads as 0.15, not 0.150000006

  auto customers = db_->OpenRecordset("Customers", kSnapshot);
  customers->MoveFirst();
  const Rows rows = customers->GetRows(customers->RecordCount());
  int nullRegions = 0;
  for (const Value& v : rows[6]) nullRegions += IsNull(v);
  EXPECT_GT(nullRegions, 0);
  EXPECT_LT(nullRegions, int(rows[6].size()));

  auto categories = db_->OpenRecordset("Categories", kSnapshot);
  EXPECT_EQ(categories->Columns()[3].type, ColumnType::Binary);
  categories->FindFirst("CategoryID = 1");
  EXPECT_GT(categories->Fields("Picture").AsText().size(), 1000u);

  auto orders = db_->OpenRecordset("Orders", kSnapshot);
  orders->FindFirst("OrderID = 10248");
  EXPECT_EQ(orders->Columns()[3].type, ColumnType::DateTime);
  EXPECT_EQ(orders->Fields("OrderDate").AsText().size(), 19u);  // 1994-08-04 00:00:00
}

TEST_P(Nwind, MissingTableAndFieldAreNamed) {
  try {
    db_->OpenRecordset("Mould", kSnapshot);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Table(), "Mould");
    EXPECT_FALSE(e.File().empty());
  }
  auto rs = db_->OpenRecordset("Shippers", kSnapshot);
  try {
    rs->FindFirst("D1 = 12");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Table(), "Shippers");
    EXPECT_EQ(e.Field(), "D1");
  }
  EXPECT_THROW(rs->Fields("CompanyName").AsDouble(), Error);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, Nwind, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Jet" : "Sqlite"; });

TEST(JetLocale, NumbersReadTheSameUnderACommaDecimalLocale) {
  if (!std::filesystem::exists(kNwind)) GTEST_SKIP() << "no Jet fixture at " << kNwind;
  test::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  auto rs = DBEngine.Workspaces(0).OpenDatabase(kNwind)->OpenRecordset("Order Details", 4);
  rs->FindFirst("OrderID = 10250 And ProductID = 51");
  ASSERT_FALSE(rs->NoMatch());
  EXPECT_DOUBLE_EQ(rs->Fields("UnitPrice").AsDouble(), 42.4);
  EXPECT_DOUBLE_EQ(rs->Fields("Discount").AsDouble(), 0.15);
}

// Everything of a table, as text, to compare two reads.
std::string Dump(Database& db, const std::string& table) {
  auto rs = db.OpenRecordset(table, kSnapshot);
  std::string out;
  for (const auto& field : rs->GetRows(rs->RecordCount()))
    for (const Value& v : field) out += (IsNull(v) ? std::string("<null>") : ToText(v)) + '\x1f';
  return out;
}

TEST(JetImport, KeepsEveryTableColumnTypeValueAndRowOrder) {
  if (!std::filesystem::exists(kNwind)) GTEST_SKIP() << "no Jet fixture at " << kNwind;
  test::TempDir dir;
  const auto copied = CopyToSqlite(kNwind, dir / "nwind.sqlite");
  auto jet = DBEngine.Workspaces(0).OpenDatabase(kNwind);
  auto sqlite = DBEngine.Workspaces(0).OpenDatabase(dir / "nwind.sqlite");
  ASSERT_EQ(sqlite->TableNames(), jet->TableNames());
  ASSERT_EQ(copied.size(), jet->TableNames().size());
  for (const std::string& table : jet->TableNames()) {
    SCOPED_TRACE(table);
    const auto a = jet->OpenRecordset(table, kSnapshot)->Columns();
    const auto b = sqlite->OpenRecordset(table, kSnapshot)->Columns();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].name, b[i].name);
      EXPECT_EQ(a[i].type, b[i].type) << a[i].name;
    }
    EXPECT_EQ(Dump(*jet, table), Dump(*sqlite, table));
  }
}

TEST(JetDamagedFile, IsReportedNeverReadPastItsEndNorHalfRead) {
  if (!std::filesystem::exists(kNwind)) GTEST_SKIP() << "no Jet fixture at " << kNwind;
  test::TempDir dir;
  auto intact = DBEngine.Workspaces(0).OpenDatabase(kNwind);
  const auto size = std::filesystem::file_size(kNwind);
  int refused = 0;
  for (const double fraction : {0.0, 0.001, 0.01, 0.05, 0.2, 0.5, 0.7, 0.9, 0.99}) {
    SCOPED_TRACE(fraction);
    std::filesystem::copy_file(kNwind, dir / "cut.mdb",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(dir / "cut.mdb", std::uintmax_t(size * fraction));
    // Each table either reads exactly as in the whole file or is an Error naming the file.
    try {
      auto db = DBEngine.Workspaces(0).OpenDatabase(dir / "cut.mdb");
      for (const std::string& table : db->TableNames()) {
        try {
          EXPECT_EQ(Dump(*db, table), Dump(*intact, table)) << table;
        } catch (const Error& e) {
          EXPECT_NE(e.File().find("cut.mdb"), std::string::npos);
          EXPECT_EQ(e.Table(), table);
          ++refused;
        }
      }
    } catch (const Error& e) {
      EXPECT_NE(e.File().find("cut.mdb"), std::string::npos);
      ++refused;
    }
  }
  EXPECT_GE(refused, 5);
}

// The library loops on the damaged catalogue page writing warnings: the read ends at the bound of
// the warnings as an Error naming the file, and the warnings reach stderr only when asked for.
TEST(JetDamagedFile, AFloodOfLibraryWarningsEndsTheReadAndStaysOffTheTerminalUnlessAsked) {
  if (!std::filesystem::exists(kNwind)) GTEST_SKIP() << "no Jet fixture at " << kNwind;
  test::TempDir dir;
  struct Case {
    bool shown;
    const char* says;  // on stderr; "" for nothing at all
  };
  for (const Case c : {Case{false, ""}, Case{true, "more bytes of Jet library messages"}}) {
    SCOPED_TRACE(c.shown);
    // A file of its own per case: the rows (and errors) of a file are kept per process.
    const std::string file = dir / (c.shown ? "shown.mdb" : "quiet.mdb");
    test::WriteFloodingCopy(file);
    ShowLibraryMessages(c.shown);
    ::testing::internal::CaptureStderr();
    try {
      DBEngine.Workspaces(0).OpenDatabase(file);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.File(), file);
      EXPECT_NE(e.Message().find("more than 8 MiB of warnings"), std::string::npos) << e.what();
      EXPECT_EQ(e.Message().find(kLibraryMessagesVariable) == std::string::npos, c.shown)
          << e.what();
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    ShowLibraryMessages(false);
    if (*c.says) {
      EXPECT_NE(stderrText.find("Warning: "), std::string::npos);
      EXPECT_NE(stderrText.find(c.says), std::string::npos);
      EXPECT_LT(stderrText.size(), std::size_t(1) << 20);
    } else {
      EXPECT_EQ(stderrText, "");
    }
  }
}

// The rows of a Jet file are kept for the process, but only for as long as the file is the same
// one: a file replaced under its name, by a damaged one (cut after its first pages) or by a good
// one again, is read anew.
TEST(JetKeptRows, AFileReplacedUnderItsNameIsReadAgain) {
  if (!std::filesystem::exists(kNwind)) GTEST_SKIP() << "no Jet fixture at " << kNwind;
  test::TempDir dir;
  const std::string file = dir / "catalogue.mdb";
  for (const bool damaged : {false, true, false}) {
    SCOPED_TRACE(damaged);
    const std::string next = dir / "next.mdb";
    std::filesystem::copy_file(kNwind, next);
    if (damaged) std::filesystem::resize_file(next, 16384);
    std::filesystem::rename(next, file);
    int shippers = -1;
    try {
      shippers =
          DBEngine.Workspaces(0).OpenDatabase(file)->OpenRecordset("Shippers")->RecordCount();
    } catch (const Error& e) {
      EXPECT_EQ(e.File(), file);
    }
    EXPECT_EQ(shippers, damaged ? -1 : 3);
  }
}

}  // namespace
}  // namespace dao
