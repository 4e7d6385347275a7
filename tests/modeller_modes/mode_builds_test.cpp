// Whole moulds built by `korvex build` with the modeller's shortcuts and with the plain modeller
// (KORVEX_MODELLER=plain, every operation done in full when asked): the drawing dumps and the
// transcripts must be the same byte for byte — every tag, layer, record, volume and box, every
// dialog and message the plug-in showed because of what the modeller answered.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/mould_sizes.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> MouldSizes() {
  return korvex::test::ShippedMouldSizes(FENDREL_BIN_DIR);
}

class ModeBuilds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = fs::temp_directory_path() / ("korvex-mode-builds-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string register_ = "XDG_CONFIG_HOME='" + (work / "config").string() + "' '" +
                                  KORVEX_EXE + "' register '" + FENDREL_LIBRARY + "' >/dev/null";
    ASSERT_EQ(std::system(register_.c_str()), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(work); }

  struct Case {
    int type;
    std::string size;
  };

  // Builds every case both ways, a few at a time, and compares what each way left.
  static void ExpectSameBothWays(const std::vector<Case>& cases) {
    struct Build {
      Case c;
      bool plain;
      fs::path out;
      int status = -1;
    };
    std::vector<Build> builds;
    for (const Case& c : cases)
      for (bool plain : {false, true})
        builds.push_back(
            {c, plain,
             work / (std::to_string(c.type) + "-" + c.size + (plain ? "-plain" : "-host"))});
    auto run = [](Build& b) {
      const std::string command = "XDG_CONFIG_HOME='" + (work / "config").string() +
                                  "' KORVEX_MODELLER=" + (b.plain ? "plain" : "host") + " '" +
                                  KORVEX_EXE + "' build --type " + std::to_string(b.c.type) +
                                  " --size " + b.c.size + " --no-picture --out '" + b.out.string() +
                                  "' >'" + b.out.string() + ".log' 2>&1";
      b.status = std::system(command.c_str());
    };
    std::vector<std::thread> threads;
    const std::size_t width = std::max(2u, std::thread::hardware_concurrency());
    for (std::size_t first = 0; first < builds.size(); first += width) {
      for (std::size_t i = first; i < std::min(builds.size(), first + width); ++i)
        threads.emplace_back(run, std::ref(builds[i]));
      for (std::thread& t : threads) t.join();
      threads.clear();
    }
    for (std::size_t i = 0; i < builds.size(); i += 2) {
      const Build& host = builds[i];
      const Build& plain = builds[i + 1];
      const std::string what = "type " + std::to_string(host.c.type) + " size " + host.c.size;
      ASSERT_EQ(host.status, 0) << what << ": see " << host.out << ".log";
      ASSERT_EQ(plain.status, 0) << what << ": see " << plain.out << ".log";
      for (const char* file : {"drawing.json", "transcript.txt"}) {
        const std::string a = ReadFile(host.out / file), b = ReadFile(plain.out / file);
        EXPECT_FALSE(a.empty()) << what << ": no " << file;
        EXPECT_TRUE(a == b) << what << ": " << file << " differs between " << host.out << " and "
                            << plain.out;
      }
      fs::remove_all(host.out);
      fs::remove_all(plain.out);
    }
  }

  static fs::path work;
};

fs::path ModeBuilds::work;

// The smallest size (some components are left out there), the middle one and the largest.
TEST_F(ModeBuilds, EveryTypeAtThreeSizesBuildsTheSameDrawing) {
  const std::vector<std::string> sizes = korvex::test::ThreeMouldSizes(MouldSizes());
  ASSERT_FALSE(sizes.empty());
  std::vector<Case> cases;
  for (int type = 1; type <= 3; ++type)
    for (const std::string& size : sizes) cases.push_back({type, size});
  ExpectSameBothWays(cases);
}

TEST_F(ModeBuilds, DISABLED_EverySizeOfEveryTypeBuildsTheSameDrawing) {
  std::vector<Case> cases;
  for (int type = 1; type <= 3; ++type)
    for (const std::string& size : MouldSizes()) cases.push_back({type, size});
  ExpectSameBothWays(cases);
}

}  // namespace
