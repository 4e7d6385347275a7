// The catalogue folder a user chooses: by KORVEX_CATALOGUE or the host's settings file, standing
// in for the plug-in's DB folder, with a clear error for a folder that is missing or holds no
// catalogue; tools given a file read that file. And `korvex catalogue check DIR`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/dao/catalogue_folder.h"
#include "platform/dao/dao.h"
#include "tests/common/scoped_variable.h"
#include "tests/common/shell_command.h"
#include "tests/dao/dao_test_support.h"

namespace dao {
namespace {

namespace fs = std::filesystem;
using korvex::test::ScopedVariable;

const fs::path kShipped = fs::path(FENDREL_BIN_DIR) / "DB";

// Each test gets its own temporary folder with "chosen", which holds both catalogue files, and
// "empty", which holds none. XDG_CONFIG_HOME points inside that folder, so the settings of whoever
// runs the tests play no part.
class CatalogueFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.Path() / "chosen");
    fs::create_directories(dir.Path() / "empty");
    for (const char* file : {"Hasco.sqlite", "rule.sqlite"})
      fs::copy_file(kShipped / file, dir.Path() / "chosen" / file);
  }
  // Opening the stream truncates the file, so each call replaces the previous settings instead of
  // adding to them. The temporary stream closes at the end of its statement, which puts the text
  // on disk before the code under test looks for it.
  void Settings(const std::string& text) {
    fs::create_directories(dir.Path() / "config" / "korvex");
    std::ofstream(dir.Path() / "config" / "korvex" / "settings") << text;
  }
  test::TempDir dir;
  // Must stay below `dir`: members are initialised in the order they are declared, and this one
  // calls dir.Path().
  ScopedVariable config{"XDG_CONFIG_HOME", (dir.Path() / "config").string()};
};

TEST_F(CatalogueFolderTest, ChosenByVariableOrSettingsStandsInForTheDbFolder) {
  const std::string plugin = "/opt/plugin/DB/Hasco.mdb";  // as the plug-in names its file
  const fs::path chosen = dir.Path() / "chosen";
  // A chosen folder replaces only the folder part of the path: the result still ends in Hasco.mdb
  // although "chosen" holds Hasco.sqlite. A path outside a DB folder, such as /opt/x/Hasco.mdb,
  // comes back unchanged. The relative entry is resolved from config/korvex, where the settings
  // file lies, so ../../chosen climbs to the test's folder and ends in its "chosen".
  const struct {
    const char* what;
    std::optional<std::string> variable;
    std::string settings;
    std::string path;
    std::optional<fs::path> read;    // the file read, when there is one
    std::vector<std::string> error;  // else all of these in the error
  } cases[] = {
      {"nothing chosen", std::nullopt, "", plugin, plugin, {}},
      {"by the variable", chosen.string(), "", plugin, chosen / "Hasco.mdb", {}},
      {"by the variable, a file in another folder",
       chosen.string(),
       "",
       "/opt/x/Hasco.mdb",
       "/opt/x/Hasco.mdb",
       {}},
      {"by the settings file, relative to it",
       std::nullopt,
       "# mine\ncatalogue = ../../chosen\n",
       plugin,
       chosen / "Hasco.mdb",
       {}},
      {"the variable wins over the settings file",
       chosen.string(),
       "catalogue = " + (dir.Path() / "empty").string() + "\n",
       plugin,
       chosen / "Hasco.mdb",
       {}},
      {"a folder that is not there",
       (dir.Path() / "gone").string(),
       "",
       plugin,
       std::nullopt,
       {(dir.Path() / "gone").string(), "KORVEX_CATALOGUE", "does not exist"}},
      {"a folder without the file",
       std::nullopt,
       "\nCatalogue = " + (dir.Path() / "empty").string() + "\n",
       plugin,
       std::nullopt,
       {(dir.Path() / "empty").string(), "settings line 2", "neither Hasco.mdb nor Hasco.sqlite"}},
      {"a settings line without a folder",
       std::nullopt,
       "catalogue =\n",
       plugin,
       std::nullopt,
       {"settings line 1", "names no folder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVariable variable(kCatalogueVariable, c.variable);
    // Written even when the case has no settings, because the empty text wipes the entry left by
    // the case before.
    Settings(c.settings);
    if (c.read) {
      // Both sides are normalised as text, so a result that still contains "../.." compares equal
      // to the plain path.
      EXPECT_EQ(fs::path(CatalogueFileFor(c.path)).lexically_normal(), c.read->lexically_normal());
      continue;
    }
    try {
      CatalogueFileFor(c.path);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      for (const std::string& part : c.error)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

TEST_F(CatalogueFolderTest, TheEngineReadsTheChosenFileAndToolsTheFileNamed) {
  fs::create_directories(dir.Path() / "plugin" / "DB");
  // Plain text in place of the plug-in's own catalogue: if the engine opened this file instead of
  // the chosen one, the Mould table could not be read.
  std::ofstream(dir.Path() / "plugin" / "DB" / "Hasco.sqlite") << "not a database";
  const std::string named = (dir.Path() / "plugin" / "DB" / "Hasco.mdb").string();
  ScopedVariable variable(kCatalogueVariable, (dir.Path() / "chosen").string());
  auto db = DBEngine.Workspaces(0).OpenDatabase(named);
  EXPECT_EQ(fs::path(db->Name()), dir.Path() / "chosen" / "Hasco.sqlite");
  EXPECT_GT(db->OpenRecordset("Mould")->RecordCount(), 30);
  // The variable is still set here, so the throw shows that OpenDatabaseFile goes to the plug-in's
  // folder and not to the chosen one.
  EXPECT_THROW(OpenDatabaseFile(named), Error) << "the file named, damaged as it is";
}

TEST(CheckCommand, ChecksAFolderAndNamesOneWithoutTheCatalogue) {
  test::TempDir dir;
  const auto check = [](const std::string& folder) {
    // Standard error is merged into the captured text, so the messages are found whichever stream
    // they are written to.
    return korvex::test::RunShellCommand(std::string(KORVEX_PROGRAM) + " catalogue check " +
                                         folder + " 2>&1");
  };
  const auto shipped = check(kShipped.string());
  EXPECT_EQ(shipped.status, 0) << shipped.out;
  // The colon and blank before the 0 keep a count such as "10 failures" from matching.
  EXPECT_NE(shipped.out.find(kShipped.string() + ": 0 failures"), std::string::npos)
      << shipped.out.substr(0, 500);
  const auto empty = check(dir.Path().string());
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.out.find(dir.Path().string() + " holds neither Hasco.mdb nor Hasco.sqlite"),
            std::string::npos)
      << empty.out;
  const auto gone = check(dir / "gone");
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("no such folder"), std::string::npos) << gone.out;
}

}  // namespace
}  // namespace dao
