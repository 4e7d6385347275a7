// The class registry file as other processes and users may leave it: entries that would change
// the meaning of the file are refused on writing, a relative library path is never loaded, and
// without HOME the registry stays in the user's own home folder rather than a shared one.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/com/class_table.h"
#include "platform/com/registry.h"
#include "tests/automation/temp_folder.h"
#include "tests/common/scoped_variable.h"

namespace {

namespace fs = std::filesystem;
using ScopedEnv = korvex::test::ScopedVariable;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { env_.emplace("XDG_CONFIG_HOME", config_.Path().c_str()); }
  void TearDown() override { env_.reset(); }
  static std::string FileText() {
    std::ifstream in(com::registry::Path());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  korvex::test::TempFolder config_;
  std::optional<ScopedEnv> env_;
};

TEST_F(RegistryTest, EntriesThatWouldChangeTheFileAreRefused) {
  com::registry::Write("Good.Class", "/opt/good/libgood.so");
  const std::string before = FileText();
  struct Case {
    const char* what;
    std::string progId, path;
  };
  const Case cases[] = {
      {"tab in the identifier", "Bad\tClass", "/opt/bad/libbad.so"},
      {"line break in the identifier", "Bad.Class\nEvil.Class", "/opt/bad/libbad.so"},
      {"identifier read as a comment", "#Bad.Class", "/opt/bad/libbad.so"},
      {"empty identifier", "", "/opt/bad/libbad.so"},
      {"line break in the path", "Bad.Class", "/opt/bad/lib.so\nEvil.Class\t/tmp/evil.so"},
      {"relative path", "Bad.Class", "libbad.so"},
      {"empty path", "Bad.Class", ""},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(com::registry::Write(c.progId, c.path), com::ComError) << c.what;
    EXPECT_EQ(FileText(), before) << c.what;
  }
  EXPECT_EQ(com::registry::ReadAll(),
            (std::map<std::string, std::string>{{"Good.Class", "/opt/good/libgood.so"}}));
}

TEST_F(RegistryTest, ARelativeLibraryPathIsNeverLoaded) {
  fs::create_directories(com::registry::Path().parent_path());
  std::ofstream(com::registry::Path()) << "Relative.Class\tlibrelative.so\n";
  try {
    com::CreateObject("Relative.Class");
    ADD_FAILURE() << "created an object from a relative library path";
  } catch (const com::ComError& e) {
    EXPECT_NE(std::string(e.what()).find("relative library path"), std::string::npos) << e.what();
  }
}

// Neither a missing nor a relative setting sends the registry to /tmp or the working folder.
TEST_F(RegistryTest, WithoutUsableSettingsTheRegistryStaysInTheUsersOwnHome) {
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr || user->pw_dir == nullptr || *user->pw_dir == '\0')
    GTEST_SKIP() << "this user has no home folder in the user database";
  const fs::path expected = fs::path(user->pw_dir) / ".config" / "korvex" / "classes";
  struct Case {
    const char* config;
    const char* home;
  };
  for (const Case& c : {Case{nullptr, nullptr}, Case{"", ""}, Case{"config", "."}}) {
    ScopedEnv config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
    EXPECT_EQ(com::registry::Path(), expected)
        << "XDG_CONFIG_HOME=" << (c.config ? c.config : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
