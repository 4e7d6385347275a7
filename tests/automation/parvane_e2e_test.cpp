// Parvane and the host as the user runs them: `korvex serve`, a mould built through the client
// proxies, `parvane --click ...` (offscreen Qt) for each press, and the result read back with
// `korvex dump --running`. Also: no host running (a clear message naming the socket, and the
// window stays usable for a later click), and `korvex save --running`.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "demo/form1.h"
#include "platform/com/proxy/connection.h"
#include "platform/com/proxy/install.h"
#include "platform/forms/model/backend.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/automation/child_process.h"
#include "tests/automation/mould_cases.h"
#include "tests/automation/temp_folder.h"

namespace korvex::test {
namespace {

using Json = nlohmann::json;

// One socket per test process (ctest runs each case as its own process, maybe in parallel); the
// proxies' connection keeps the socket it first saw, so the folder lives as long as the process.
TempFolder& Folder() {
  static TempFolder folder;
  return folder;
}

class E2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("KORVEX_SOCKET", Socket().c_str(), 1);
    com::proxy::InstallClientClasses();
  }
  static std::filesystem::path Socket() { return Folder().Path() / "k.sock"; }
  static std::filesystem::path File(const char* name) { return Folder().Path() / name; }

  // `korvex serve` of a new drawing, once it answers.
  static std::unique_ptr<BackgroundProgram> StartHost() {
    auto host = std::make_unique<BackgroundProgram>(
        std::vector<std::string>{KORVEX_PROGRAM, "serve", "--socket", Socket().string()});
    com::proxy::Connection probe(Socket());
    for (int i = 0; i < 500; ++i) {
      try {
        probe.Call("Korvex.Hello", Json::object());
        return host;
      } catch (const std::exception&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    ADD_FAILURE() << "korvex serve did not start answering at " << Socket();
    return host;
  }

  static SolidBoxes BoxesOfDump(const Json& dump) {
    SolidBoxes boxes;
    for (const auto& solid : dump.at("solids")) {
      Box b{};
      for (int i = 0; i < 6; ++i) b[i] = solid.at("bbox").at(i).get<double>();
      boxes[solid.at("tag").get<int>()] = {solid.at("layer").get<std::string>(), b};
    }
    return boxes;
  }
  static Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
  }
  static Json DumpRunning() {
    const auto out = File("running.json");
    Finished dump = RunProgram({KORVEX_PROGRAM, "dump", "--running", out.string()});
    EXPECT_EQ(dump.status, 0) << dump.output;
    return ReadJson(out);
  }
};

class ParvaneClicks : public E2eTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ParvaneClicks, MoveTheInjectionHalfInTheRunningHost) {
  const MoveCase& c = GetParam();
  auto host = StartHost();
  BuildMould(c.withInjection);
  const SolidBoxes before = BoxesOfDump(DumpRunning());
  ASSERT_EQ(before.size(), c.withInjection ? 5u : 2u);
  for (const parvane::MoveRow* row : c.clicks) {
    Finished click = RunProgram({PARVANE_PROGRAM, "--click", std::string(row->caption)});
    ASSERT_EQ(click.status, 0) << row->caption << ": " << click.output;
  }
  ExpectMoved(c, before, BoxesOfDump(DumpRunning()));
  EXPECT_EQ(host->Stop(), 0);
  EXPECT_FALSE(std::filesystem::exists(Socket()));
}

INSTANTIATE_TEST_SUITE_P(Parvane, ParvaneClicks, ::testing::ValuesIn(MoveCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(E2eTest, WithoutAHostParvaneSaysWhereItLookedAndExits) {
  Finished click = RunProgram({PARVANE_PROGRAM, "--click", "OPEN"});
  EXPECT_EQ(click.status, 1);
  EXPECT_NE(click.output.find(Socket().string()), std::string::npos) << click.output;
  Finished dump = RunProgram({KORVEX_PROGRAM, "dump", "--running", File("x.json").string()});
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.output.find(Socket().string()), std::string::npos) << dump.output;
}

TEST_F(E2eTest, TheWindowStaysUsableUntilAHostRuns) {
  auto script = forms::ScriptedBackend::FromText("");
  forms::SetBackend(script);
  {
    parvane::Form1 form;
    form.Control("Command3").Click();  // UP, no host yet: a message box names the socket
    EXPECT_NE(script->TranscriptText().find(Socket().string()), std::string::npos)
        << script->TranscriptText();
    const std::size_t boxes = script->Transcript().size();

    auto host = StartHost();
    BuildMould(true);
    const SolidBoxes before = BoxesOfDump(DumpRunning());
    form.Control("Command3").Click();  // UP again, now with a host
    EXPECT_EQ(script->Transcript().size(), boxes) << script->TranscriptText();
    ExpectMoved({"Up", {}, Lifted(200)}, before, BoxesOfDump(DumpRunning()));
  }
  forms::SetBackend(nullptr);
}

TEST_F(E2eTest, SaveRunningWritesTheDrawingTheHostHolds) {
  auto host = StartHost();
  BuildMould(true);
  ASSERT_EQ(RunProgram({PARVANE_PROGRAM, "--click", "OPEN"}).status, 0);
  const auto drawing = File("saved.kxd");
  Finished save = RunProgram({KORVEX_PROGRAM, "save", "--running", drawing.string()});
  ASSERT_EQ(save.status, 0) << save.output;
  const auto fromFile = File("saved.json");
  ASSERT_EQ(RunProgram({KORVEX_PROGRAM, "dump", drawing.string(), fromFile.string()}).status, 0);
  EXPECT_EQ(ReadJson(fromFile), DumpRunning());
}

// Without any display: a click still moves the mould (no window is drawn for it), the window
// says in one line that it needs a display, and --help and --version answer.
TEST_F(E2eTest, WithoutADisplayAClickWorksAndTheWindowSaysWhy) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
  auto host = StartHost();
  BuildMould(true);
  const SolidBoxes before = BoxesOfDump(DumpRunning());
  const Finished click = RunProgram({PARVANE_PROGRAM, "--click", "UP"});
  ASSERT_EQ(click.status, 0) << click.output;
  ExpectMoved({"Up", {}, Lifted(200)}, before, BoxesOfDump(DumpRunning()));

  const Finished window = RunProgram({PARVANE_PROGRAM});
  EXPECT_EQ(window.status, 2) << window.output;
  EXPECT_NE(window.output.find("no display"), std::string::npos) << window.output;
  EXPECT_EQ(std::count(window.output.begin(), window.output.end(), '\n'), 1) << window.output;
  for (const char* option : {"--help", "--version"}) {
    const Finished answer = RunProgram({PARVANE_PROGRAM, option});
    EXPECT_EQ(answer.status, 0) << option;
    EXPECT_NE(answer.output.find("parvane"), std::string::npos) << answer.output;
  }
}

}  // namespace
}  // namespace korvex::test
