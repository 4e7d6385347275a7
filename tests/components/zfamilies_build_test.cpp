// Whole moulds built headless with `korvex build`, as a user runs it, on the shipped catalogue:
// for a mould size and type, no component is left out (no message box at all), each family places
// the number of components its sets call for, and `korvex check` finds no overlap but the screw
// threads. A few builds run in the regular suite; every size with every type is the long sweep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "korvex/host/document.h"
#include "tests/common/mould_sizes.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Components each family places: four per set of the build sequence.
std::map<std::string, int> ExpectedCounts(const std::string& size, int type) {
  const bool small = size == "100_130" || size == "095_095";
  if (type == 1)
    return {{"Z551", 4}, {"Z31", small ? 8 : 12}, {"Z00", 4}, {"Z11", 4}, {"Z41", small ? 0 : 4}};
  return {
      {"Z551", 4}, {"Z31", small ? 4 : 8}, {type == 2 ? "Z03" : "Z011", 4}, {"Z11", 4}, {"Z41", 4}};
}

// Builds one mould in its own folder and returns what is wrong with it ("" when nothing).
std::string BuildAndCheck(const fs::path& work, const std::string& size, int type) {
  const fs::path dir = work / (size + "_" + std::to_string(type));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string env = "XDG_CONFIG_HOME=" + Quoted(work / "config") + " ";
  const std::string korvex = env + Quoted(KORVEX_EXE) + " ";
  const std::string where = size + " type " + std::to_string(type) + ": ";
  if (std::system((korvex + "build --type " + std::to_string(type) + " --size " + size +
                   " --no-picture --out " + Quoted(dir / "out") + " >" + Quoted(dir / "log.txt") +
                   " 2>&1")
                      .c_str()) != 0)
    return where + "korvex build failed: " + ReadFile(dir / "log.txt");

  std::string problems;
  std::istringstream transcript(ReadFile(dir / "out" / "transcript.txt"));
  for (std::string line; std::getline(transcript, line);)
    if (line.rfind("# message", 0) == 0) problems += where + "shown " + line + "\n";

  const auto doc = korvex::Document::Load(dir / "out" / "drawing.kxd");
  std::map<std::string, int> counts;
  for (const auto& e : doc->Solids())
    if (const std::string* code = e->Code(); code && code->rfind("Z", 0) == 0)
      ++counts[code->substr(0, code->find('/'))];
  const std::map<std::string, int> expected = ExpectedCounts(size, type);
  int total = 0, expectedTotal = 0;
  for (const auto& [family, n] : counts) total += n;
  for (const auto& [family, n] : expected) {
    expectedTotal += n;
    if (counts[family] != n)
      problems += where + family + ": " + std::to_string(counts[family]) + " placed, " +
                  std::to_string(n) + " expected\n";
  }
  if (total != expectedTotal)
    problems += where + std::to_string(total) + " components, " + std::to_string(expectedTotal) +
                " expected\n";

  if (std::system((korvex + "check " + Quoted(dir / "out" / "drawing.kxd") + " >" +
                   Quoted(dir / "check.txt") + " 2>&1")
                      .c_str()) != 0)
    problems += where + "korvex check failed\n";
  std::istringstream check(ReadFile(dir / "check.txt"));
  for (std::string line; std::getline(check, line);)
    if (line.rfind("screw thread:", 0) != 0 && line.rfind("0 overlaps", 0) != 0)
      problems += where + "check: " + line + "\n";
  if (problems.empty()) fs::remove_all(dir);
  return problems;
}

class MouldBuilds : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = FENDREL_BIN_DIR;
    if (!fs::exists(bin / "DB" / "Hasco.sqlite")) FAIL() << "no shipped catalogue in " << bin;
    work = fs::temp_directory_path() / ("fendrel-families-" + std::to_string(::getpid()));
    fs::create_directories(work);
    // A private class registry, so the builds load the plug-in of this build folder.
    ASSERT_EQ(std::system(("XDG_CONFIG_HOME=" + Quoted(work / "config") + " " + Quoted(KORVEX_EXE) +
                           " register " + Quoted(FENDREL_LIBRARY) + " >/dev/null")
                              .c_str()),
              0);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work);
  }

  std::vector<std::string> ShippedSizes() const { return korvex::test::ShippedMouldSizes(bin); }

  // Runs the builds, a few at a time, and reports every problem.
  void Run(const std::vector<std::pair<std::string, int>>& builds) {
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t i = 0; i < builds.size(); i += kAtOnce) {
      std::vector<std::future<std::string>> running;
      for (std::size_t j = i; j < std::min(builds.size(), i + kAtOnce); ++j)
        running.push_back(
            std::async(std::launch::async, BuildAndCheck, work, builds[j].first, builds[j].second));
      for (auto& r : running) EXPECT_EQ(r.get(), "");
    }
  }

  fs::path bin, work;
};

TEST_F(MouldBuilds, TheSmallSizesAndALargeOneBuildCompletely) {
  Run({{"095_095", 1}, {"100_130", 3}, {"246_296", 2}, {"596_596", 1}});
}

// The long sweep (label "long"): every size of the shipped catalogue with every mould type.
TEST_F(MouldBuilds, DISABLED_EverySizeAndTypeBuildsCompletely) {
  std::vector<std::pair<std::string, int>> builds;
  for (const std::string& size : ShippedSizes())
    for (int type : {1, 2, 3}) builds.emplace_back(size, type);
  ASSERT_GE(builds.size(), 3u * 31);
  Run(builds);
}

}  // namespace
}  // namespace fendrel
