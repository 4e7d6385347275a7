// Whole moulds built headless with `korvex build`, as a user runs it, on the shipped catalogue:
// for a mould size and type, no component is left out (no message box at all), each family places
// the number of components its sets call for, and `korvex check` finds no overlap but the screw
// threads. Builds with parting gaps and the thinnest or thickest mould plates also place the pillar
// and bush lengths the catalogue's rows call for, worked out here in millimetres. A few builds run
// in the regular suite; every size with every type, with and without gaps, is the long sweep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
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

// One build: a mould size and type, the parting gaps B4 and B5 and the mould plates' thickness
// (both K20 plates the thinnest or the thickest the size offers, or the dialog's default).
struct Build {
  std::string size;
  int type = 1;
  double b4 = 0, b5 = 0;
  enum Plates { kDefault, kThinnest, kThickest } plates = kDefault;
};

std::string Describe(const Build& b) {
  std::ostringstream out;
  out << b.size << " type " << b.type;
  if (b.b4 != 0 || b.b5 != 0) out << " gaps " << b.b4 << "," << b.b5;
  if (b.plates != Build::kDefault)
    out << (b.plates == Build::kThinnest ? " thinnest" : " thickest") << " K20 plates";
  return out.str() + ": ";
}

// The numeric columns of a shipped catalogue table, row by row.
std::vector<std::vector<double>> NumberRows(const fs::path& bin, const std::string& table) {
  auto db = dao::DBEngine.Workspaces(0).OpenDatabase((bin / "DB" / "Hasco.sqlite").string());
  auto rs = db->OpenRecordset(table);
  rs->MoveLast();
  const int n = rs->RecordCount();
  rs->MoveFirst();
  const dao::Rows columns = rs->GetRows(n);
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(n));
  for (const auto& column : columns)
    for (int r = 0; r < n; ++r) {
      const dao::Value& v = column[static_cast<std::size_t>(r)];
      rows[static_cast<std::size_t>(r)].push_back(
          std::holds_alternative<double>(v) ? std::get<double>(v) : std::nan(""));
    }
  return rows;
}

// A number as the part codes write it: a blank, then the shortest form.
std::string CodeNumber(double v) {
  std::ostringstream out;
  out << " " << v;
  return out.str();
}

// What the catalogue's rows say a build must choose, in millimetres.
struct ExpectedLengths {
  double plate = 0;        // both K20 plates
  std::string pillarCode;  // Z00 (type 1), Z03 (type 2) or Z011 (type 3)
  double z11Body = 0;
  double pillarSize = 0;
};

ExpectedLengths FromCatalogue(const fs::path& bin, const Build& b) {
  ExpectedLengths e;
  auto db = dao::DBEngine.Workspaces(0).OpenDatabase((bin / "DB" / "Hasco.sqlite").string());
  auto mould = db->OpenRecordset("Mould");
  for (mould->MoveFirst(); !mould->Eof(); mould->MoveNext())
    if (mould->Fields("Code").AsText() == b.size) break;
  e.pillarSize = mould->Fields("Z00Size").AsDouble();

  std::vector<double> plates;
  auto k20 = db->OpenRecordset("K20_LINK");
  for (k20->MoveFirst(); !k20->Eof(); k20->MoveNext())
    if (k20->Fields("Code").AsText() == b.size)
      plates.push_back(k20->Fields("Thickness").AsDouble());
  std::sort(plates.begin(), plates.end());
  e.plate = b.plates == Build::kThinnest ? plates.front() : plates.back();

  // The longest listed length not above `limit` among `lengths`, else the shortest.
  const auto longestWithin = [](const std::vector<double>& lengths, double limit) {
    double longest = 0, shortest = 1e300;
    for (double l : lengths) {
      shortest = std::min(shortest, l);
      if (l <= limit) longest = std::max(longest, l);
    }
    return longest > 0 ? longest : shortest;
  };
  const auto lengthsOf = [&](const char* table, int column, std::optional<double> fixing) {
    std::vector<double> lengths;
    for (const auto& row : NumberRows(bin, table))
      if (row[0] == e.pillarSize && (!fixing || row[1] == *fixing))
        lengths.push_back(row[static_cast<std::size_t>(column)]);
    return lengths;
  };
  if (b.type == 3) {
    // Headed pillar: the longest overall length within both K20 plates and the gaps.
    e.pillarCode =
        "Z011/" + CodeNumber(e.pillarSize) + "x" +
        CodeNumber(longestWithin(lengthsOf("Z011_Link", 1, {}), 2 * e.plate + b.b4 + b.b5));
  } else {
    // Collared pillar: the longest fixing length within the injection plate (the one rounding
    // noise once made "none"), then the longest guiding length listed with it that ends within
    // the ejection plate (from the injection plate's lower face, across both gaps), else the
    // shortest listed with it.
    const char* link = b.type == 1 ? "Z00_Link" : "Z03_Link";
    double fixing = 0;
    for (double l : lengthsOf(link, 1, {}))
      if (l <= e.plate) fixing = std::max(fixing, l);
    const double guiding = longestWithin(lengthsOf(link, 2, fixing), e.plate + b.b4 + b.b5);
    e.pillarCode = std::string(b.type == 1 ? "Z00" : "Z03") + "/" + CodeNumber(fixing) + "/" +
                   CodeNumber(e.pillarSize) + "x" + CodeNumber(guiding);
  }

  // Bush: the longest body within the ejection plate, else the plate's thickness.
  for (const auto& row : NumberRows(bin, "Z11_Link"))
    if (row[0] == e.pillarSize && row[1] <= e.plate) e.z11Body = std::max(e.z11Body, row[1]);
  if (e.z11Body == 0) e.z11Body = e.plate;
  return e;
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
std::string BuildAndCheck(const fs::path& work, const fs::path& bin, const Build& build) {
  const std::string& size = build.size;
  const int type = build.type;
  const fs::path dir = work / (size + "_" + std::to_string(type) + "_" + std::to_string(build.b4) +
                               "_" + std::to_string(build.plates));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string env = "XDG_CONFIG_HOME=" + Quoted(work / "config") + " ";
  const std::string korvex = env + Quoted(KORVEX_EXE) + " ";
  const std::string where = Describe(build);
  std::ostringstream options;
  if (build.b4 != 0 || build.b5 != 0) options << " --gaps " << build.b4 << "," << build.b5;
  std::optional<ExpectedLengths> expected;
  if (build.plates != Build::kDefault) {
    expected = FromCatalogue(bin, build);
    options << " --thickness 10=" << expected->plate << " --thickness 30=" << expected->plate;
  }
  if (std::system((korvex + "build --type " + std::to_string(type) + " --size " + size +
                   options.str() + " --no-picture --out " + Quoted(dir / "out") + " >" +
                   Quoted(dir / "log.txt") + " 2>&1")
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
  if (expected) {
    std::map<std::string, int> wanted;
    wanted[expected->pillarCode] = 4;
    wanted["Z11/" + CodeNumber(expected->z11Body) + "/" + CodeNumber(expected->pillarSize)] = 4;
    for (const auto& [code, n] : wanted) {
      int found = 0;
      for (const auto& e : doc->Solids())
        if (const std::string* c = e->Code(); c && *c == code) ++found;
      if (found != n)
        problems += where + std::to_string(found) + " of \"" + code + "\", " + std::to_string(n) +
                    " expected\n";
    }
  }
  const std::map<std::string, int> expectedCounts = ExpectedCounts(size, type);
  int total = 0, expectedTotal = 0;
  for (const auto& [family, n] : counts) total += n;
  for (const auto& [family, n] : expectedCounts) {
    expectedTotal += n;
    if (counts[family] != n)
      problems += where + family + ": " + std::to_string(counts[family]) + " placed, " +
                  std::to_string(n) + " expected\n";
  }
  if (total != expectedTotal)
    problems += where + std::to_string(total) + " components, " + std::to_string(expectedTotal) +
                " expected\n";

  if (build.b4 == 0 && build.b5 == 0)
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
  void Run(const std::vector<Build>& builds) {
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t i = 0; i < builds.size(); i += kAtOnce) {
      std::vector<std::future<std::string>> running;
      for (std::size_t j = i; j < std::min(builds.size(), i + kAtOnce); ++j)
        running.push_back(std::async(std::launch::async, BuildAndCheck, work, bin, builds[j]));
      for (auto& r : running) EXPECT_EQ(r.get(), "");
    }
  }

  fs::path bin, work;
};

TEST_F(MouldBuilds, TheSmallSizesAndALargeOneBuildCompletely) {
  Run({{"095_095", 1}, {"100_130", 3}, {"246_296", 2}, {"596_596", 1}});
}

// Measured depths equal to listed lengths fit: with gaps of 10 and 20 the 156 x 156 pillars' fixing
// length equals the 27 mm plate exactly.
TEST_F(MouldBuilds, ListedLengthsEqualToTheDepthFitWithGapsAndEveryPlateChoice) {
  Run({{"156_156", 1, 10, 20, Build::kThinnest},
       {"156_156", 1, 10, 20, Build::kThickest},
       {"196_246", 2, 0.5, 1.5, Build::kThinnest},
       {"296_346", 3, 10, 20, Build::kThickest}});
}

// The long sweep (label "long"): every size of the shipped catalogue with every mould type.
TEST_F(MouldBuilds, DISABLED_EverySizeAndTypeBuildsCompletely) {
  std::vector<Build> builds;
  const std::vector<std::string> sizes = ShippedSizes();
  for (const std::string& size : sizes)
    for (int type : {1, 2, 3}) {
      builds.push_back({size, type});
      builds.push_back({size, type, 10, 20, Build::kThinnest});
      builds.push_back({size, type, 0.5, 1.5, Build::kThickest});
    }
  ASSERT_GE(sizes.size(), 31u);
  Run(builds);
  std::printf(
      "sweep: %zu builds (%zu sizes x 3 types x default, gaps 10,20 with the thinnest "
      "and 0.5,1.5 with the thickest K20 plates): %s\n",
      builds.size(), sizes.size(),
      HasFailure() ? "PROBLEMS above"
                   : "no message, every component placed, pillar and bush lengths as the catalogue "
                     "rows give them, check clean");
}

}  // namespace
}  // namespace fendrel
