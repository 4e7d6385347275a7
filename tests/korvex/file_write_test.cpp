// Saving a user's file where others may have planted links, FIFOs or devices, over files with their
// own mode, and with writers that fail half-way or leave side files: nothing is followed or
// replaced that is not a regular file, the mode stays, and no temporary is left behind.
#include "korvex/io/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <stdexcept>

#include "tests/common/file_bytes.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;

void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korvex-file-write-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FileWriteTest, RefusesTargetsThatAreNotRegularFiles) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& dir)> plant;  // returns the target to save to
  };
  const Case cases[] = {
      {"link to another's file",
       [](const fs::path& d) {
         fs::create_symlink(d / "victim", d / "out.json");
         return d / "out.json";
       }},
      {"link to a file not there yet",
       [](const fs::path& d) {
         fs::create_symlink(d / "absent", d / "out.json");
         return d / "out.json";
       }},
      {"FIFO",
       [](const fs::path& d) {
         EXPECT_EQ(::mkfifo((d / "out.json").c_str(), 0600), 0);
         return d / "out.json";
       }},
      {"folder",
       [](const fs::path& d) {
         fs::create_directory(d / "out.json");
         return d / "out.json";
       }},
      {"character device", [](const fs::path&) { return fs::path("/dev/null"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(dir / "victim", "precious");
    const fs::path target = c.plant(dir);
    const auto before = fs::symlink_status(target).type();
    const auto namesBefore = Names(dir);
    EXPECT_THROW(WriteFileAtomically(target, "new"), std::runtime_error);
    EXPECT_EQ(fs::symlink_status(target).type(), before);
    EXPECT_EQ(FileBytes(dir / "victim"), "precious");
    EXPECT_FALSE(fs::exists(dir / "absent"));
    EXPECT_EQ(Names(dir), namesBefore);
  }
}

TEST_F(FileWriteTest, KeepsTheModeOfTheFileItReplaces) {
  for (const mode_t mode : {0600, 0640, 0444}) {
    SCOPED_TRACE(mode);
    const fs::path file = dir / "drawing.kxd";
    fs::remove(file);
    Write(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    WriteFileAtomically(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(FileBytes(file), "new");
  }
  // A new file gets the mode the user's umask gives any new file.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  WriteFileAtomically(dir / "new.json", "{}");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

TEST_F(FileWriteTest, LeavesNoTemporaryWhetherTheWriterSucceedsOrFails) {
  Write(dir / "mould.glb", "old");
  // Writers of binary formats put side files beside their output and may fail half-way.
  const auto writeWithSideFile = [](bool fail) {
    return [fail](const fs::path& tmp) {
      Write(fs::path(tmp) += ".bin.tmp", "side");
      Write(tmp, "new");
      if (fail) throw std::runtime_error("disk full");
    };
  };
  EXPECT_THROW(ReplaceFileAtomically(dir / "mould.glb", writeWithSideFile(true)),
               std::runtime_error);
  EXPECT_EQ(Names(dir), std::set<std::string>{"mould.glb"});
  EXPECT_EQ(FileBytes(dir / "mould.glb"), "old");

  ReplaceFileAtomically(dir / "mould.glb", writeWithSideFile(false));
  EXPECT_EQ(Names(dir), std::set<std::string>{"mould.glb"});
  EXPECT_EQ(FileBytes(dir / "mould.glb"), "new");

  // A writer that produces nothing fails the save instead of leaving an empty file.
  EXPECT_THROW(ReplaceFileAtomically(dir / "mould.glb", [](const fs::path&) {}),
               std::runtime_error);
  EXPECT_EQ(Names(dir), std::set<std::string>{"mould.glb"});
  EXPECT_EQ(FileBytes(dir / "mould.glb"), "new");
}

}  // namespace
}  // namespace korvex
