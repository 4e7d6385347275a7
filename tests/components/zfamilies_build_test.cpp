// Whole moulds built headless with `korvex build`, as a user runs it, on the shipped catalogue:
// for a mould size and type, no component is left out (no message box at all), each family places
// the number of components its sets call for, and `korvex check` finds no overlap but the screw
// threads. A few builds run in the regular suite; every size with every type is the long sweep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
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

// Where the plates of a build with the default answers must lie (parting plane at 0, no gaps): the
// injection K20 on the plane with the K10 on it (type 1), the ejection K20 under the plane, the
// two K40 blocks under it flush with its X edges, the bottom plate (K10 or K16) under them, the
// K70 lifted by the support columns' height above the bottom plate and the K60 on the K70.
std::string StackProblems(const std::string& where, const nlohmann::json& dump, int type) {
  struct Box {
    double x0, z0, x1, z1;
  };
  std::map<std::string, std::vector<Box>> plates;  // by "<layer> <code>"
  double columnTop = -1e300;
  for (const auto& solid : dump.at("solids")) {
    std::string code;
    for (const auto& record : solid.at("records"))
      for (const auto& text : record.at("texts"))
        if (text.at(0) == "CODE") code = text.at(1);
    const auto& b = solid.at("bbox");
    const Box box{b[0].get<double>(), b[2].get<double>(), b[3].get<double>(), b[5].get<double>()};
    const std::string family = code.substr(0, code.find('/'));
    if (family == "Z551") columnTop = std::max(columnTop, box.z1);
    if (!family.empty() && family[0] == 'K')
      plates[solid.at("layer").get<std::string>() + " " + family].push_back(box);
  }
  std::string problems;
  const auto expect = [&](const char* what, double got, double want) {
    if (std::abs(got - want) > 1e-3)
      problems +=
          where + what + " at " + std::to_string(got) + ", expected " + std::to_string(want) + "\n";
  };
  const auto one = [&](const std::string& key, std::size_t n = 1) -> const std::vector<Box>* {
    const auto found = plates.find(key);
    if (found == plates.end() || found->second.size() != n) {
      problems += where + "expected " + std::to_string(n) + " plate(s) " + key + "\n";
      return nullptr;
    }
    return &found->second;
  };
  const auto* injection = one("INJECTION K20");
  const auto* ejection = one("EJECTION K20");
  const auto* blocks = one("EJECTION K40", 2);
  const auto* bottom = one(type == 1 ? "EJECTION K10" : "EJECTION K16");
  const auto* k70 = one("EJECTION K70");
  const auto* k60 = one("EJECTION K60");
  if (!injection || !ejection || !blocks || !bottom || !k70 || !k60) return problems;
  expect("injection K20 lower face", injection->front().z0, 0);
  if (type == 1)
    if (const auto* clamp = one("INJECTION K10"))
      expect("injection K10 lower face", clamp->front().z0, injection->front().z1);
  expect("ejection K20 upper face", ejection->front().z1, 0);
  const Box& k20 = ejection->front();
  for (const Box& block : *blocks) expect("K40 upper face", block.z1, k20.z0);
  const double left = std::min(blocks->at(0).x0, blocks->at(1).x0);
  const double right = std::max(blocks->at(0).x1, blocks->at(1).x1);
  expect("K40 pair's left edge", left, k20.x0);
  expect("K40 pair's right edge", right, k20.x1);
  expect("bottom plate upper face", bottom->front().z1, blocks->front().z0);
  const double lift = columnTop - bottom->front().z1;  // the support columns' height
  if (!(lift > 0)) problems += where + "no support column stands on the bottom plate\n";
  expect("K70 lower face", k70->front().z0, bottom->front().z1 + lift);
  expect("K60 lower face", k60->front().z0, k70->front().z1);
  return problems;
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

  problems +=
      StackProblems(where, nlohmann::json::parse(ReadFile(dir / "out" / "drawing.json")), type);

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
  std::printf(
      "sweep: %zu builds (%zu sizes x 3 types): %s\n", builds.size(), builds.size() / 3,
      HasFailure() ? "PROBLEMS above" : "every component placed, stacks in place, check clean");
}

}  // namespace
}  // namespace fendrel
