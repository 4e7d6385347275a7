// One drawing written twice gives the same files: each mould type built by two `korvex build`
// processes (so at other addresses, with the exports finishing in another order on their threads)
// writes the same bytes into every file but for the times of writing that the formats keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "export_masks.h"
#include "mould_run.h"
#include "tests/common/file_bytes.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

// A file as the texts to compare, by member (the file itself is the one member "").
using Members = std::map<std::string, std::string>;

Members Whole(const fs::path& file) {
  return {{"", FileBytes(file)}};
}

Members Step(const fs::path& file) {
  return {{"", StepWithoutTimestamp(FileBytes(file))}};
}

// The workbook's members unpacked by the distribution's Python (its zip container compresses
// them, so the times cannot be masked in the bytes).
Members Workbook(const fs::path& file) {
  const fs::path dir = file.parent_path() / (file.filename().string() + ".members");
  const std::string command = "/usr/bin/python3 -m zipfile -e " + Quoted(file) + " " + Quoted(dir);
  EXPECT_EQ(std::system(command.c_str()), 0) << "cannot unpack " << file;
  Members members;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), dir).generic_string();
    const std::string text = FileBytes(entry.path());
    members[name] = name == "docProps/core.xml" ? WorkbookPropertiesWithoutTimes(text) : text;
  }
  EXPECT_TRUE(members.count("docProps/core.xml")) << file;
  return members;
}

// Where two texts first part, with the lines there.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const auto lineAround = [&](const std::string& s) {
    const std::size_t start = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return s.substr(from, std::min<std::size_t>(s.find('\n', at) - from, 160));
  };
  return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" +
         std::to_string(b.size()) + ":\n  " + lineAround(a) + "\n  " + lineAround(b);
}

struct FileCase {
  const char* name;
  std::function<Members(const fs::path&)> members;
};

const std::vector<FileCase> kFiles = {
    {"drawing.kxd", Whole}, {"drawing.json", Whole}, {"mould.step", Step},   {"mould.glb", Whole},
    {"bom.csv", Whole},     {"bom.json", Whole},     {"bom.xlsx", Workbook},
};

class MouldRepeat : public ::testing::TestWithParam<int> {};

TEST_P(MouldRepeat, TwoProcessesWriteTheSameFiles) {
  MouldRun run("repeat-type" + std::to_string(GetParam()));
  const fs::path first = run.Build(GetParam(), "first");
  const fs::path second = run.Build(GetParam(), "second");
  for (const FileCase& file : kFiles) {
    SCOPED_TRACE(file.name);
    const Members a = file.members(first / file.name);
    const Members b = file.members(second / file.name);
    ASSERT_FALSE(a.empty());
    for (const auto& [member, text] : a) {
      SCOPED_TRACE(member);
      EXPECT_FALSE(text.empty());
      const auto other = b.find(member);
      ASSERT_NE(other, b.end()) << "missing from the second";
      EXPECT_TRUE(text == other->second) << FirstDifference(text, other->second);
    }
    EXPECT_EQ(a.size(), b.size()) << "the second has members the first has not";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, MouldRepeat, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

}  // namespace
}  // namespace korvex::test
