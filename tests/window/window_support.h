// What the window tests share: a QApplication for the whole test program, a private
// XDG_CONFIG_HOME with the plug-in registered in it, and the answers that build one mould.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "korvex/app/event_wait.h"
#include "platform/com/plugin_library.h"

namespace korvex::app::testing {

namespace fs = std::filesystem;

// A folder of its own per test program, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

inline void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Points XDG_CONFIG_HOME at `config` and registers the plug-in library there, as
// `korvex register` does.
inline void RegisterPlugin(const fs::path& config) {
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  auto library = com::PluginLibrary::Open(FENDREL_LIBRARY);
  ASSERT_EQ(library->RegisterServer(), com::kOk);
}

// Mould type 1, size 296_346, every plate at its default.
inline const char* kBuildAnswers =
    "dialog FrmChoice\nclick Image1\n"
    "dialog FrmMould\nselect List1 \"296_346\"\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\ndialog FrmSpess\nclick CmdOk\n"
    "dialog FrmSpess\nclick CmdOk\n";

inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
  return app::WaitUntil(done, ms);
}

}  // namespace korvex::app::testing

// The test program's main: one QApplication around all tests, on the offscreen platform unless
// one is set (the tests need no display, and listing them must not need one either).
#define KORVEX_WINDOW_TEST_MAIN()                                                               \
  int main(int argc, char** argv) {                                                             \
    ::testing::InitGoogleTest(&argc, argv);                                                     \
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1); \
    QApplication app(argc, argv);                                                               \
    return RUN_ALL_TESTS();                                                                     \
  }
