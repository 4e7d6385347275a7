// `korvex edit` as a user runs it, and the same edit over the automation socket: each edit of a
// built mould gives the drawing a fresh build of the same final answers gives (the same dump, apart
// from the tags, which are never given out twice), edits chain, and an edit whose answers do not
// fit the catalogue, or a drawing without a recorded run, stops with a message naming the choice
// and writes no drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "child_process.h"
#include "raw_client.h"
#include "tests/common/file_bytes.h"
#include "tests/common/shell_command.h"

namespace {

namespace fs = std::filesystem;

using korvex::test::FileBytes;
using Outcome = korvex::test::ShellOutcome;

class EditCliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = fs::temp_directory_path() / ("korvex-edit-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    ASSERT_EQ(Korvex(std::string("register '") + FENDREL_LIBRARY + "'").status, 0);
    const Outcome base = Korvex("build --type 1 --size 296_346 --no-picture --out " + Dir("base"));
    ASSERT_EQ(base.status, 0) << base.out;
  }
  static void TearDownTestSuite() { fs::remove_all(work); }

  static std::string Dir(const std::string& name) { return "'" + (work / name).string() + "'"; }
  // Runs korvex with a class registry of its own, so that it loads this build's plug-in.
  static Outcome Korvex(const std::string& args) {
    return korvex::test::RunShellCommand("XDG_CONFIG_HOME='" + (work / "config").string() + "' '" +
                                         KORVEX_EXE + "' " + args + " 2>&1");
  }
  static nlohmann::json Read(const fs::path& file) {
    nlohmann::json j;
    std::ifstream(file) >> j;
    return j;
  }
  // The dump without the tags.
  static nlohmann::json Untagged(const std::string& dir) {
    nlohmann::json j = Read(work / dir / "drawing.json");
    for (auto& s : j["solids"]) s.erase("tag");
    return j;
  }
  static fs::path work;
};

fs::path EditCliTest::work;

TEST_F(EditCliTest, EachEditGivesTheDrawingOfAFreshBuildWithTheSameAnswers) {
  struct Case {
    const char* name;
    const char* edit;   // the edit of the base mould (type 1, 296_346)
    const char* build;  // a fresh build of the answers after it
  };
  const Case cases[] = {
      {"size", "--size 246_296", "--type 1 --size 246_296"},
      {"middle-plate", "--thickness 30=36", "--type 1 --size 296_346 --thickness 30=36"},
      {"position-gaps", "--at 10,-20 --gaps 2,3", "--type 1 --size 296_346 --at 10,-20 --gaps 2,3"},
      {"type", "--type 2", "--type 2 --size 296_346"},
  };
  const fs::path base = work / "base" / "drawing.kxd";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edited = std::string("edit-") + c.name;
    const std::string fresh = std::string("fresh-") + c.name;
    const Outcome edit =
        Korvex("edit '" + base.string() + "' " + c.edit + " --no-picture --out " + Dir(edited));
    ASSERT_EQ(edit.status, 0) << edit.out;
    const Outcome build =
        Korvex(std::string("build ") + c.build + " --no-picture --out " + Dir(fresh));
    ASSERT_EQ(build.status, 0) << build.out;
    EXPECT_TRUE(Untagged(edited) == Untagged(fresh)) << "the edit differs from a fresh build";
    for (const char* file : {"bom.csv", "mould.step", "mould.glb", "transcript.txt"})
      EXPECT_TRUE(fs::exists(work / edited / file)) << file;

    // The edited drawing records the new run in place of the old, with the solids it made.
    const nlohmann::json drawing = Read(work / edited / "drawing.kxd");
    ASSERT_EQ(drawing["runs"].size(), 1u);
    EXPECT_EQ(drawing["runs"][0]["tags"].size(), drawing["solids"].size());
    EXPECT_EQ(drawing["runs"][0]["transcript"].get<std::string>(),
              FileBytes(work / edited / "transcript.txt"));
    EXPECT_GT(drawing["runs"][0]["tags"][0].get<int>(), Read(base)["nextTag"].get<int>() - 1)
        << "new solids get new tags";
  }

  // An edit of an edit back to the first answers gives the first drawing again.
  const Outcome back = Korvex("edit " + Dir("edit-size") +
                              "/drawing.kxd --run 1 --size 296_346 "
                              "--no-picture --out " +
                              Dir("back"));
  ASSERT_EQ(back.status, 0) << back.out;
  EXPECT_TRUE(Untagged("back") == Untagged("base"));
}

TEST_F(EditCliTest, AnEditThatDoesNotFitStopsAndNamesTheChoice) {
  const std::string base = (work / "base" / "drawing.kxd").string();
  // The first format version: the same solids, no records.
  nlohmann::json old = Read(base);
  old["version"] = 1;
  old.erase("runs");
  std::ofstream(work / "old.kxd") << old.dump();
  // Runs recorded with a size, or a plate's thickness, that the catalogue does not offer (as after
  // a catalogue update): an edit that leaves that choice as it was still cannot follow it.
  const auto recorded = [&](const std::string& name, const std::string& from,
                            const std::string& to) {
    nlohmann::json drawing = Read(base);
    std::string transcript = drawing["runs"][0]["transcript"];
    const std::size_t at = transcript.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) transcript.replace(at, from.size(), to);
    drawing["runs"][0]["transcript"] = transcript;
    std::ofstream(work / name) << drawing.dump();
    return (work / name).string();
  };
  const std::string goneSize = recorded("gone-size.kxd", "\"296_346\"", "\"999_999\"");
  // Step 30 is the third plate dialog of type 1.
  const std::string plate = "dialog FrmSpess\nclick CmdOk\n";
  const std::string goneThickness = recorded("gone-thickness.kxd", plate + plate + plate,
                                             plate + plate +
                                                 "dialog FrmSpess\nselect List1 "
                                                 "\"999\"\nclick CmdOk\n");
  struct Case {
    const char* name;
    std::string file;
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"size", base, "--size 999_999",
       "failed: the catalogue has no mould size \"999_999\"; its sizes: 095_095, "},
      {"thickness", base, "--thickness 30=999",
       "failed: plate step 30 of size 296_346 offers no thickness of 999 mm; it offers: 36, 46, "},
      {"recorded size", goneSize, "--thickness 30=36",
       "the catalogue has no mould size \"999_999\"; its sizes: "},
      {"recorded thickness", goneThickness, "--size 246_296",
       "plate step 30 of size 246_296 offers no thickness of 999 mm; it offers: 27, 36, "},
      {"step", base, "--type 2 --thickness 20=27", "mould type 2 has no plate step 20"},
      {"run", base, "--run 2", "has 1 recorded runs, not 2"},
      {"old file", (work / "old.kxd").string(), "", "holds no recorded run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = std::string("bad-") + c.name;
    const std::string before = FileBytes(c.file);
    const Outcome run =
        Korvex("edit '" + c.file + "' " + c.args + " --no-picture --out " + Dir(out));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(work / out / "drawing.kxd"));
    EXPECT_EQ(FileBytes(c.file), before) << "the edit changed its input";
  }
  // The old file itself loads, with its solids.
  const Outcome dump =
      Korvex("dump '" + (work / "old.kxd").string() + "' '" + (work / "old.json").string() + "'");
  ASSERT_EQ(dump.status, 0) << dump.out;
  EXPECT_EQ(Read(work / "old.json")["solids"].size(), Read(base)["solids"].size());
}

// The same edit over the automation socket of `korvex serve`: the running drawing becomes that of
// a fresh build, and an edit that does not fit is an error reply that changes nothing.
TEST_F(EditCliTest, AutomationClientsReadTheRunsAndEditOne) {
  const fs::path socket = work / "run" / "korvex.sock";
  fs::create_directories(socket.parent_path());
  fs::permissions(socket.parent_path(), fs::perms::owner_all);
  ::setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  korvex::test::BackgroundProgram host({KORVEX_EXE, "serve", "--drawing",
                                        (work / "base" / "drawing.kxd").string(), "--socket",
                                        socket.string()});
  std::unique_ptr<korvex::test::RawClient> client;
  for (int i = 0; i < 500 && !client; ++i) {
    try {
      client = std::make_unique<korvex::test::RawClient>(socket);
    } catch (const std::exception&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ASSERT_TRUE(client) << "korvex serve did not answer";
  int id = 0;
  auto call = [&](const std::string& method, const nlohmann::json& params) {
    client->Send(
        nlohmann::json{{"jsonrpc", "2.0"}, {"id", ++id}, {"method", method}, {"params", params}}
            .dump() +
        "\n");
    const auto line = client->ReadLine(60000);
    return line ? nlohmann::json::parse(*line) : nlohmann::json();
  };

  const nlohmann::json runs = call("Korvex.Runs", nlohmann::json::object());
  ASSERT_EQ(runs["result"]["value"].size(), 1u) << runs.dump();
  EXPECT_EQ(runs["result"]["value"][0]["label"], "296_346, type 1");
  EXPECT_EQ(runs["result"]["value"][0]["plugin"], "Fendrel.Class1");

  auto dump = [&] { return call("Korvex.Dump", nlohmann::json::object())["result"]["value"]; };
  const nlohmann::json before = dump();
  const nlohmann::json bad = call("Korvex.EditRun", {{"thickness", {{"30", 999}}}});
  EXPECT_EQ(bad["error"]["code"], -32000) << bad.dump();
  EXPECT_NE(bad["error"]["message"].get<std::string>().find(
                "plate step 30 of size 296_346 offers no thickness of 999 mm; it offers: 36, 46, "),
            std::string::npos)
      << bad.dump();
  const nlohmann::json badSize = call("Korvex.EditRun", {{"size", "999_999"}});
  EXPECT_EQ(badSize["error"]["code"], -32000) << badSize.dump();
  EXPECT_NE(badSize["error"]["message"].get<std::string>().find(
                "the catalogue has no mould size \"999_999\"; its sizes: "),
            std::string::npos)
      << badSize.dump();
  EXPECT_TRUE(dump() == before) << "a failed edit changed the drawing";
  EXPECT_EQ(call("Korvex.EditRun", {{"size", 7}})["error"]["code"], -32602);

  const nlohmann::json edit = call("Korvex.EditRun", {{"run", 1}, {"thickness", {{"30", 36}}}});
  ASSERT_TRUE(edit.contains("result")) << edit.dump();
  EXPECT_EQ(edit["result"]["value"]["outcome"], "completed");
  nlohmann::json after = dump();
  for (auto& solid : after["solids"]) solid.erase("tag");
  const Outcome fresh = Korvex(
      "build --type 1 --size 296_346 --thickness 30=36 --no-picture --out " + Dir("fresh-socket"));
  ASSERT_EQ(fresh.status, 0) << fresh.out;
  EXPECT_TRUE(after == Untagged("fresh-socket")) << "the edit differs from a fresh build";
}

}  // namespace
