// `korvex drawings` as a user runs it, on small drawings saved for the test: the sheets read back
// in real readers (ezdxf's auditor, pdfinfo and pdftoppm, an XML parser), the machining list, the
// choice of plates, and the bad inputs that must write nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "korvex/host/document.h"
#include "korvex/modeller/shapes.h"
#include "tests/common/file_bytes.h"
#include "tests/common/shell_command.h"

namespace korvex::drawings {
namespace {

namespace fs = std::filesystem;
constexpr double kM = 1e-3;

using Outcome = test::ShellOutcome;

Outcome Shell(const std::string& command) {
  return test::RunShellCommand(command + " 2>&1");
}

Outcome Korvex(const std::string& args) {
  // No display: the sheets must not need one.
  return Shell("env -u DISPLAY -u QT_QPA_PLATFORM " + std::string(KORVEX_PROGRAM) + " " + args);
}

std::set<std::string> Files(const fs::path& dir) {
  std::set<std::string> names;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

AttributeData Mould(const std::string& description, const std::string& dimension,
                    const std::string& code) {
  AttributeData r;
  r.className = "MOULD";
  r.texts = {{"DESCRIPTION", description}, {"DIMENSION", dimension}, {"MATERIAL", "1.1730"},
             {"TREATMENT", "Untreated"},   {"SUPPLIER", "HASCO"},    {"CODE", code}};
  return r;
}

TopoDS_Shape Round(double d, double h, double x, double y, double z, int dir = -1) {
  return shapes::MakeCylinder(d / 2 * kM, h * kM, gp_Pnt(x * kM, y * kM, z * kM), gp_Vec(1, 0, 0),
                              gp_Vec(0, 0, dir));
}

TopoDS_Shape Box(double dx, double dy, double dz, double x, double y, double z) {
  return shapes::MakeBox(dx * kM, dy * kM, dz * kM, gp_Pnt(x * kM, y * kM, z * kM), gp_Vec(1, 0, 0),
                         gp_Vec(0, 0, 1));
}

class DrawingsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("korvex-drawings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // A plate 120 x 80 x 20 (datum corner at (-60, -40, 0)) with two Ø10 through holes and a
  // tapped Ø6.8 blind hole under an M8 screw; a plain plate beside it; a pin that is no plate.
  fs::path SmallMould() {
    auto doc = Document::Create();
    const TopoDS_Shape plate = shapes::Cut(
        Box(120, 80, 20, 0, 0, 0),
        {Round(10, 20, -40, -20, 20), Round(10, 20, 40, 20, 20), Round(6.8, 15, 0, 0, 20)});
    doc->AddRecord(*doc->AddSolid(plate, 0, 7),
                   Mould("Mould plate", " 120 x 80 x 20", "K20/ 120 80/ 20"));
    doc->AddRecord(*doc->AddSolid(Round(8, 12, 0, 0, 20), 0, 7),
                   Mould("Screw", "M 8 x 12", "Z31/ 8 x 12"));
    doc->AddRecord(*doc->AddSolid(Box(120, 80, 15, 0, 0, 20), 0, 7),
                   Mould("Plaque de bridage côté", " 120 x 80 x 15", "K10/ 120 80/ 15"));
    doc->AddRecord(*doc->AddSolid(Round(12, 30, 300, 0, 0, 1), 0, 7),
                   Mould("Pin", "D 12 x 30", "Z00/ 12x 30"));
    const fs::path file = dir / "small.kxd";
    doc->Save(file);
    return file;
  }

  fs::path dir;
};

TEST_F(DrawingsCommand, EveryPlateGetsSheetsThatRealReadersOpenAndTheMachiningList) {
  const fs::path drawing = SmallMould(), out = dir / "sheets";
  const Outcome run = Korvex("drawings " + drawing.string() + " --out " + out.string());
  ASSERT_EQ(run.status, 0) << run.out;
  // Positions from the bill of materials: K20 row 1, the screw 2, K10 row 3.
  EXPECT_EQ(Files(out),
            (std::set<std::string>{"01-K20-1.dxf", "01-K20-1.pdf", "01-K20-1.svg", "03-K10-3.dxf",
                                   "03-K10-3.pdf", "03-K10-3.svg", "holes.csv", "holes.json"}));
  const Outcome read = Shell(std::string("/usr/bin/python3 ") + CHECK_SHEETS + " " + out.string());
  EXPECT_EQ(read.status, 0) << read.out;
  std::map<std::string, std::string> summary;
  std::istringstream lines(read.out);
  for (std::string line; std::getline(lines, line);) summary[line.substr(0, line.find(' '))] = line;
  // The small plate at 1:1 on A3 (the table and title block take the right 180 mm): the DXF is
  // true size, the holes' circles as drawn.
  EXPECT_NE(summary["01-K20-1.pdf"].find("1191 x 842 pts (A3)"), std::string::npos)
      << summary["01-K20-1.pdf"];
  const std::string& k20 = summary["01-K20-1.dxf"];
  for (const char* want : {"radii=3.4,5.0 ", "HIDDEN:LINE=", "VISIBLE:LINE=", "|Mould plate|",
                           "|K20/ 120 80/ 20|", "|1:1|", "|A1|", "|A2|", "|B1|", "|M8 x 12|"})
    EXPECT_NE(k20.find(want), std::string::npos) << want << " in " << k20;
  // The plain plate: its outline, no hole; its description's accents read back.
  const std::string& k10 = summary["03-K10-3.dxf"];
  EXPECT_NE(k10.find("|Plaque de bridage c\u00f4t\u00e9|"), std::string::npos) << k10;
  EXPECT_NE(k10.find("radii= "), std::string::npos) << k10;
  EXPECT_EQ(k10.find("|A1|"), std::string::npos) << k10;

  std::ifstream in(out / "holes.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  ASSERT_EQ(list.at("plates").size(), 2u);
  const auto& holes = list["plates"][0]["holes"];
  ASSERT_EQ(holes.size(), 3u);
  const struct {
    const char *number, *kind, *thread;
    double x, y, depth;
  } want[] = {{"A1", "through", "", 20, 20, 20},
              {"A2", "through", "", 100, 60, 20},
              {"B1", "blind", "M8", 60, 40, 15}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].number);
    EXPECT_EQ(holes[i]["number"], want[i].number);
    EXPECT_EQ(holes[i]["kind"], want[i].kind);
    EXPECT_EQ(holes[i]["thread"], want[i].thread);
    EXPECT_DOUBLE_EQ(holes[i]["entry"][0].get<double>(), want[i].x);
    EXPECT_DOUBLE_EQ(holes[i]["entry"][1].get<double>(), want[i].y);
    EXPECT_DOUBLE_EQ(holes[i]["entry"][2].get<double>(), 20);
    EXPECT_DOUBLE_EQ(holes[i]["depth"].get<double>(), want[i].depth);
  }
  EXPECT_TRUE(list["plates"][1]["holes"].empty());
  std::ifstream csv(out / "holes.csv");
  std::string header, first;
  std::getline(csv, header), std::getline(csv, first);
  EXPECT_EQ(
      first,
      "\"K20/ 120 80/ 20\",1,\"A1\",20,20,20,0,0,-1,\"through\",\"\u00d810 x 20\",20,0,\"\",0\r");
}

TEST_F(DrawingsCommand, OnlyAllAndFormatChooseWhatIsWritten) {
  const fs::path drawing = SmallMould();
  const struct {
    const char* args;
    std::set<std::string> files;
  } cases[] = {
      {"--only K10 --format dxf", {"03-K10-3.dxf", "holes.csv", "holes.json"}},
      {"--format svg,pdf --only K20/ K10/",
       {"01-K20-1.svg", "01-K20-1.pdf", "03-K10-3.svg", "03-K10-3.pdf", "holes.csv", "holes.json"}},
      {"--all --format dxf",
       {"01-K20-1.dxf", "02-Z31-2.dxf", "03-K10-3.dxf", "04-Z00-4.dxf", "holes.csv", "holes.json"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = dir / ("out" + std::to_string(++n));
    const Outcome run =
        Korvex("drawings " + drawing.string() + " --out " + out.string() + " " + c.args);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Files(out), c.files);
  }
}

TEST_F(DrawingsCommand, BadInputSaysWhatIsWrongAndWritesNothing) {
  auto doc = Document::Create();
  doc->AddRecord(*doc->AddSolid(Round(12, 30, 0, 0, 0, 1), 0, 7), Mould("Pin", "D 12", "Z00/ 12"));
  const fs::path noPlates = dir / "no-plates.kxd";
  doc->Save(noPlates);
  const fs::path small = SmallMould();
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {noPlates.string(), 1, "has no plates"},
      {small.string() + " --only K99", 1, "no plate of the codes asked for"},
      {small.string() + " --format dwg", 2, "unknown format \"dwg\""},
      {small.string() + " --only", 2, "--only needs at least one code"},
      {small.string(), 2, "expected a drawing and --out DIR"},
      {(dir / "missing.kxd").string(), 1, "missing.kxd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path out = dir / "out";
    const std::string args =
        c.args + (c.status == 2 && c.args == small.string() ? "" : " --out " + out.string());
    const Outcome run = Korvex("drawings " + args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out)) << "written: " << out;
  }
}

// A link planted where a sheet goes, or beside it where a half-written sheet could be kept, is
// never written through: the file it points at stays as it was.
TEST_F(DrawingsCommand, LinksPlantedAtTheSheetsAreNeverFollowed) {
  const fs::path drawing = SmallMould();
  const struct {
    const char* planted;  // the link's name in the output folder
    int status;
  } cases[] = {
      {"01-K20-1.dxf", 1},       // at the sheet itself: refused, nothing written through it
      {"01-K20-1.dxf.part", 0},  // beside it: the sheet is made elsewhere
      {"01-K20-1.pdf.part", 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    const fs::path out = dir / ("out" + std::to_string(++n));
    fs::create_directories(out);
    const fs::path victim = dir / ("victim" + std::to_string(n));
    std::ofstream(victim) << "keep me";
    fs::create_symlink(victim, out / c.planted);
    const Outcome run = Korvex("drawings " + drawing.string() + " --out " + out.string() +
                               " --format dxf,pdf --only K20");
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(test::FileBytes(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(out / c.planted));
  }
}

}  // namespace
}  // namespace korvex::drawings
