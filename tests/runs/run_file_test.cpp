// Run records in the drawing file: saved and loaded as they were, a file of the first format
// version loads with none, and a damaged record leaves the solids loaded and says so.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host_fixture.h"
#include "korvex/io/outputs.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// Each test starts from one saved drawing of two boxes and one run record; a test that needs
// another file edits the saved JSON through LoadChanged and compares what loads with the `doc`
// still in memory.
class RunFileTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("korvex-runfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Box(10, 10, 10, 0, 0, 0);
    Box(10, 10, 10, 20, 0, 0);
    // The record names tags 1 and 2, those of the two boxes just drawn; a record with a tag of no
    // solid would not load back.
    doc->InsertRun(0, RunRecord{"Fendrel.Class1", 1, "dialog FrmChoice\nclick Image1\n", {1, 2}});
    doc->Save(dir / "runs.kxd");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The saved file with `change` made to its JSON, loaded again.
  std::shared_ptr<Document> LoadChanged(const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json j;
    std::ifstream(dir / "runs.kxd") >> j;
    change(j);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before Load reads it.
    std::ofstream(dir / "changed.kxd") << j.dump();
    return Document::Load(dir / "changed.kxd");
  }
  fs::path dir;
};

TEST_F(RunFileTest, RecordsComeBackAsSaved) {
  const auto loaded = Document::Load(dir / "runs.kxd");
  EXPECT_EQ(loaded->Runs(), doc->Runs());
  EXPECT_TRUE(loaded->LoadProblems().empty());
}

TEST_F(RunFileTest, AFileOfTheFirstVersionLoadsWithoutRecords) {
  const auto loaded = LoadChanged([](nlohmann::json& j) {
    j["version"] = 1;
    j.erase("runs");
  });
  EXPECT_EQ(loaded->SolidCount(), 2u);
  EXPECT_TRUE(loaded->Runs().empty());
  EXPECT_TRUE(loaded->LoadProblems().empty());
  // `doc` still has its record and `loaded` has none, so equal dumps also show that the dump
  // leaves run records out.
  EXPECT_EQ(DumpJson(*loaded), DumpJson(*doc));
}

TEST_F(RunFileTest, ADamagedRecordIsReportedAndTheSolidsLoad) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
  };
  const Case cases[] = {
      {"a tag of no solid",
       [](nlohmann::json& r) {
         // Tag 1 exists and 99 does not: one unknown tag is enough to drop the whole record.
         r["tags"] = {1, 99};
       }},
      {"no transcript", [](nlohmann::json& r) { r.erase("transcript"); }},
      {"a menu that is text", [](nlohmann::json& r) { r["menu"] = "one"; }},
      {"not an object", [](nlohmann::json& r) { r = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto loaded = LoadChanged([&](nlohmann::json& j) {
      // The copy goes to index 1 and only it is damaged, so the message, which counts from 1, must
      // say record 2.
      j["runs"].push_back(j["runs"][0]);
      c.damage(j["runs"][1]);
    });
    EXPECT_EQ(loaded->SolidCount(), 2u);
    EXPECT_EQ(loaded->Runs(), doc->Runs()) << "the good record stays";
    // Stops here on a wrong count, since the next check reads element 0.
    ASSERT_EQ(loaded->LoadProblems().size(), 1u);
    EXPECT_NE(loaded->LoadProblems()[0].find("changed.kxd: run record 2 is unreadable"),
              std::string::npos)
        << loaded->LoadProblems()[0];
  }
}

}  // namespace
}  // namespace korvex::test
