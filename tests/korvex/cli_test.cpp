// The host's commands on a saved drawing: check (exit status and summary line), dump and export.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host_fixture.h"
#include "korvex/io/outputs.h"
#include "tests/common/file_bytes.h"
#include "tests/common/shell_command.h"
#include "tests/dao/damaged_jet.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

using Outcome = ShellOutcome;

// `environment` goes before the program ("env -u DISPLAY"); `streams` picks what is read back.
Outcome Korvex(const std::string& args, const std::string& environment = "",
               const std::string& streams = " 2>&1") {
  return RunShellCommand(environment + " " + std::string(KORVEX_PROGRAM) + " " + args + streams);
}

class CliTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir = fs::temp_directory_path() / ("korvex-cli-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(CliTest, CheckCountsOverlapsAndThreadsApart) {
  auto plate = Box(100, 100, 20, 0, 0, 0);
  AttachCode(*plate, "K20/ 100 100/ 20");
  auto screw = Cylinder(4, 30, 30, 30, 10);
  AttachCode(*screw, "Z31/ 8x 30");
  const fs::path clean = dir / "clean.kxd";
  doc->Save(clean);
  Outcome run = Korvex("check " + clean.string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\n0 overlaps, 1 screw threads\n"), std::string::npos) << run.out;

  auto pin = Cylinder(5, 10, -30, -30, 15);
  AttachCode(*pin, "Z00/ 10x 10");
  const fs::path clash = dir / "clash.kxd";
  doc->Save(clash);
  run = Korvex("check " + clash.string());
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("\"K20/ 100 100/ 20\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"Z00/ 10x 10\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 overlaps, 1 screw threads\n"), std::string::npos) << run.out;

  // A file that cannot be checked is not a drawing with overlaps.
  std::ofstream(dir / "damaged.kxd") << "{\"format\": \"korvex-drawing\"";
  for (const fs::path& unreadable : {dir / "missing.kxd", dir / "damaged.kxd"}) {
    run = Korvex("check " + unreadable.string());
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.out.find(unreadable.filename().string()), std::string::npos) << run.out;
  }
}

TEST_F(CliTest, DumpAndExportOfASavedDrawing) {
  AttachCode(*Box(100, 100, 20, 0, 0, 0), "K20/ 100 100/ 20");
  const fs::path file = dir / "drawing.kxd";
  doc->Save(file);
  Outcome run = Korvex("dump " + file.string() + " " + (dir / "dump.json").string());
  ASSERT_EQ(run.status, 0) << run.out;
  std::ifstream in(dir / "dump.json");
  const std::string dumped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dumped, DumpJson(*doc));
  // "-": the dump alone, on standard output.
  run = Korvex("dump " + file.string() + " -", "", " 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, DumpJson(*doc));

  run = Korvex("export " + file.string() + " " + (dir / "out").string());
  for (const char* name : {"drawing.kxd", "drawing.json", "mould.step", "mould.glb", "bom.csv",
                           "bom.json", "bom.xlsx"})
    EXPECT_TRUE(fs::exists(dir / "out" / name)) << name << "\n" << run.out;
  EXPECT_EQ(run.status, fs::exists(dir / "out" / "mould.png") ? 0 : 1) << run.out;

  run = Korvex("dump " + (dir / "missing.kxd").string() + " x.json");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("missing.kxd"), std::string::npos) << run.out;
}

TEST_F(CliTest, AnswersScriptsAreReadWithinTheirCaps) {
  std::ofstream(dir / "long-lines.txt") << "# one line\n" << std::string(5000, 'x') << "\n";
  {
    std::ofstream many(dir / "many-lines.txt");
    for (int i = 0; i < 200000; ++i) many << "# a comment line\n";
  }
  struct Case {
    std::string file;
    const char* says;
  };
  const Case cases[] = {
      {"/dev/zero", "line 1: longer than 4096 bytes"},
      {(dir / "long-lines.txt").string(), "line 2: longer than 4096 bytes"},
      {(dir / "many-lines.txt").string(), "at most 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome run = Korvex("run --answers " + c.file + " --out " + (dir / "out").string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// Positions, gaps and thicknesses no mould can have are refused before anything is built.
TEST_F(CliTest, BuildRefusesNumbersNoMouldCanHave) {
  const std::pair<const char*, const char*> cases[] = {
      {"--at 1e308,1e308", "-100000 to 100000 mm"}, {"--at 1e20,0", "-100000 to 100000 mm"},
      {"--gaps -5,0", "from 0 to 10000 mm"},        {"--gaps 0,1e9", "from 0 to 10000 mm"},
      {"--thickness 10=1e300", "at most 10000"},
  };
  for (const auto& [arguments, says] : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = Korvex(std::string("build --type 1 --size 246_296 ") + arguments +
                               " --out " + (dir / "out").string());
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

// Every command answers --help with its usage on stdout; --version prints the version.
TEST_F(CliTest, EveryCommandAnswersHelp) {
  const Outcome all = Korvex("--help", "", " 2>/dev/null");
  ASSERT_EQ(all.status, 0);
  std::istringstream lines(all.out.substr(all.out.find("commands:")));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("  ", 0) == 0) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  ASSERT_GE(names.size(), 10u) << all.out;
  for (const std::string& name : names) {
    const Outcome help = Korvex(name + " --help", "", " 2>/dev/null");
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_EQ(help.out.rfind("usage: korvex " + name + " ", 0), 0u) << help.out;
  }
  const Outcome version = Korvex("--version", "", " 2>/dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("korvex ", 0), 0u) << version.out;
}

// The commands that neither draw nor write STEP or glTF start without the libraries of the
// window, of the picture, of the data exchange and meshing, of the plate drawings and of the web
// service: the dynamic loader's own list of what it loaded names none of them.
TEST_F(CliTest, CommandsLoadOnlyTheLibrariesTheyUse) {
  AttachCode(*Box(100, 100, 20, 0, 0, 0), "K20/ 100 100/ 20");
  const fs::path file = dir / "drawing.kxd";
  doc->Save(file);
  for (const std::string& args : {std::string("--help"), "dump " + file.string() + " -"}) {
    SCOPED_TRACE(args);
    const Outcome run = Korvex(args, "LD_DEBUG=files", " 2>&1 >/dev/null");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(run.out.find("libkorvex_core.so"), std::string::npos) << run.out;
    for (const char* library :
         {"libGL.so", "libTKOpenGl.so", "libTKV3d.so", "libQt6Gui.so", "libkorvex-window",
          "libTKXCAF.so", "libTKSTEP.so", "libTKMesh.so", "libTKHLR.so", "libdxflib.so",
          "libkorvex_drawings.so", "libcpp-httplib.so", "libssl.so"})
      EXPECT_EQ(run.out.find(library), std::string::npos) << library;
  }
}

// Without a display the window says so in one line and exits 2; the toolkit is never started.
TEST_F(CliTest, TheWindowWithoutADisplaySaysSo) {
  for (const char* args : {"", "window", "--open x.kxd"}) {
    const Outcome run = Korvex(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(run.status, 2) << args << "\n" << run.out;
    EXPECT_TRUE(run.out.find("no display") != std::string::npos ||
                run.out.find("without a window") != std::string::npos)
        << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  }
}

// A file the catalogue readers cannot take is refused naming it, and nothing is left behind: a
// file of no known kind, and a Jet file on whose damaged catalogue page the Jet library writes
// warnings without end, which stay off the terminal.
TEST_F(CliTest, ImportOfADamagedCatalogueWritesNothing) {
  {
    std::ofstream garbage(dir / "damaged.mdb", std::ios::binary);
    for (int i = 0; i < 100000; ++i) garbage.put(static_cast<char>((i * 131 + 7) % 251));
  }
  std::vector<std::pair<std::string, std::string>> cases = {{"damaged.mdb", "damaged.mdb"}};
  if (fs::exists(dao::test::kNwind)) {
    dao::test::WriteFloodingCopy(dir / "flooding.mdb");
    cases.push_back({"flooding.mdb",
                     "flooding.mdb: the file cannot be read: the Jet library wrote "
                     "more than 8 MiB of warnings"});
  }
  for (const auto& [file, says] : cases) {
    SCOPED_TRACE(file);
    const Outcome run =
        Korvex("catalogue import " + (dir / file).string() + " " + (dir / "out.sqlite").string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
    EXPECT_LT(run.out.size(), 1024u) << run.out.substr(0, 1024);
    EXPECT_FALSE(fs::exists(dir / "out.sqlite"));
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), cases.size()) << "only the sources";
}

// The checker on a folder whose Hasco.mdb the Jet library floods on: one failure naming the file,
// and the library's warnings on stderr only when asked for.
TEST_F(CliTest, CatalogueCheckOfAFloodingJetFileFailsNamingIt) {
  if (!fs::exists(dao::test::kNwind)) GTEST_SKIP() << "no Jet fixture at " << dao::test::kNwind;
  const fs::path rule = fs::path(KORVEX_PROGRAM).parent_path() / "DB" / "rule.sqlite";
  if (!fs::exists(rule)) GTEST_SKIP() << "no shipped catalogue at " << rule;
  fs::copy_file(rule, dir / "rule.sqlite");
  dao::test::WriteFloodingCopy(dir / "Hasco.mdb");
  const std::string errors = (dir / "stderr.txt").string();
  struct Case {
    const char* option;
    bool warnings;  // on stderr
  };
  for (const Case c : {Case{"", false}, Case{"--library-messages ", true}}) {
    SCOPED_TRACE(c.option);
    const Outcome run =
        Korvex(std::string("catalogue check ") + c.option + dir.string(), "", " 2>" + errors);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("FAIL: " + (dir / "Hasco.mdb").string() + ": the file cannot be read"),
              std::string::npos)
        << run.out;
    EXPECT_LT(run.out.size(), 1024u) << run.out.substr(0, 1024);
    const std::string said = FileBytes(errors);
    EXPECT_EQ(said.find("Warning: mdb_") != std::string::npos, c.warnings) << said.substr(0, 200);
    EXPECT_LT(said.size(), std::size_t(1) << 20);
  }
}

// The import's output is saved as every output is: never over a FIFO or link, keeping the mode.
TEST_F(CliTest, ImportReplacesOnlyARegularFileAndKeepsItsMode) {
  // Any catalogue file will do as the source; the shipped one is one.
  const fs::path source = fs::path(KORVEX_PROGRAM).parent_path() / "DB" / "rule.sqlite";
  if (!fs::exists(source)) GTEST_SKIP() << "no shipped catalogue at " << source;
  ASSERT_EQ(::mkfifo((dir / "fifo.sqlite").c_str(), 0600), 0);
  fs::create_symlink(dir / "elsewhere.sqlite", dir / "link.sqlite");
  for (const char* target : {"fifo.sqlite", "link.sqlite"}) {
    SCOPED_TRACE(target);
    const auto before = fs::symlink_status(dir / target).type();
    const Outcome run =
        Korvex("catalogue import " + source.string() + " " + (dir / target).string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
    EXPECT_EQ(fs::symlink_status(dir / target).type(), before);
  }
  EXPECT_FALSE(fs::exists(dir / "elsewhere.sqlite"));
  std::ofstream(dir / "private.sqlite") << "old";
  ::chmod((dir / "private.sqlite").c_str(), 0600);
  const Outcome run =
      Korvex("catalogue import " + source.string() + " " + (dir / "private.sqlite").string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(fs::status(dir / "private.sqlite").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace korvex::test
