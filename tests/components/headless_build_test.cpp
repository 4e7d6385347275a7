// Whole moulds built headless with `korvex build`, as a user runs it, checked for the Z551 columns
// and the Z11 bushes: where they stand, what their records say, the lift of the ejector plates, and
// the holes they leave in their plates. Expected figures come from the shipped catalogue.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fendrel/core/number_text.h"
#include "korvex/host/document.h"
#include "korvex/modeller/shapes.h"
#include "platform/dao/dao.h"

namespace fendrel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSize = "246_296";
constexpr double kTol = 1e-6;  // mm

struct Catalogue {
  double z551Size = 0, z551PitchX = 0, z551PitchY = 0, z00Size = 0, z00PitchX = 0, z00PitchY = 0;
  double D = 0, H = 0, H1 = 0, D1 = 0;  // Z551 row
  double D3 = 0, D4 = 0, K = 0;         // Z11 row
  double RD2 = 0, RD3 = 0, RP1 = 0;     // LPB1 row
  std::vector<double> bushLengths;      // Z11_Link rows of the size
};

Catalogue ReadCatalogue(const fs::path& bin) {
  Catalogue c;
  auto hasco = dao::DBEngine.Workspaces(0).OpenDatabase((bin / "DB" / "Hasco.mdb").string());
  auto mould = hasco->OpenRecordset("Mould");
  mould->MoveLast();
  const int n = mould->RecordCount();
  mould->MoveFirst();
  const dao::Rows rows = mould->GetRows(n);
  for (int r = 0; r < n; ++r) {
    if (dao::ToText(rows[0][r]) != kSize) continue;
    auto f = [&](int field) { return dao::ToDouble(rows[static_cast<std::size_t>(field)][r]); };
    c.z00PitchX = f(6), c.z00PitchY = f(7), c.z00Size = f(8);
    c.z551PitchX = f(15), c.z551PitchY = f(16), c.z551Size = f(18);
  }
  auto z551 = hasco->OpenRecordset("Z551");
  z551->FindFirst("D1 = " + std::to_string(static_cast<int>(c.z551Size)));
  c.D = z551->Fields("D").AsDouble(), c.H = z551->Fields("H").AsDouble();
  c.H1 = z551->Fields("H1").AsDouble(), c.D1 = z551->Fields("D1").AsDouble();
  auto z11 = hasco->OpenRecordset("Z11");
  z11->FindFirst("D1 = " + std::to_string(static_cast<int>(c.z00Size)));
  c.D3 = z11->Fields("D3").AsDouble(), c.D4 = z11->Fields("D4").AsDouble();
  c.K = z11->Fields("K").AsDouble();
  auto link = hasco->OpenRecordset("Z11_Link");
  link->MoveLast();
  const int m = link->RecordCount();
  link->MoveFirst();
  const dao::Rows lrows = link->GetRows(m);
  for (int r = 0; r < m; ++r)
    if (dao::ToDouble(lrows[0][r]) == c.z00Size)
      c.bushLengths.push_back(dao::ToDouble(lrows[1][r]));
  auto rule = dao::DBEngine.Workspaces(0).OpenDatabase((bin / "DB" / "rule.mdb").string());
  auto lpb1 = rule->OpenRecordset("LPB1");
  lpb1->FindFirst("RD1 = " + std::to_string(static_cast<int>(c.z00Size)));
  c.RD2 = lpb1->Fields("RD2").AsDouble(), c.RD3 = lpb1->Fields("RD3").AsDouble();
  c.RP1 = lpb1->Fields("RP1").AsDouble();
  return c;
}

struct Item {
  korvex::SolidPtr solid;
  std::array<double, 6> box;  // mm
};

class HeadlessBuildTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    bin = fs::path(FENDREL_BIN_DIR);
    if (!fs::exists(bin / "DB" / "Hasco.sqlite")) FAIL() << "no shipped catalogue in " << bin;
    work = fs::temp_directory_path() /
           ("fendrel-headless-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(work);
    fs::create_directories(work);
    // A private class registry, so the run loads the plug-in of this build folder.
    const std::string env = "XDG_CONFIG_HOME='" + (work / "config").string() + "' ";
    const std::string korvex = std::string("'") + KORVEX_EXE + "' ";
    ASSERT_EQ(std::system((env + korvex + "register '" + FENDREL_LIBRARY + "' >/dev/null").c_str()),
              0);
    const std::string build = env + korvex + "build --type " + std::to_string(GetParam()) +
                              " --size " + kSize + " --no-picture --out '" +
                              (work / "out").string() + "' >'" + (work / "log.txt").string() +
                              "' 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << "see " << (work / "log.txt");
    doc = korvex::Document::Load(work / "out" / "drawing.kxd");
    cat = ReadCatalogue(bin);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work);
  }

  std::vector<Item> WithCode(std::string_view prefix, std::string_view layer = "") const {
    std::vector<Item> out;
    for (const auto& e : doc->Solids()) {
      const std::string* code = e->Code();
      if (!code || code->rfind(prefix, 0) != 0) continue;
      if (!layer.empty() && doc->LayerName(e->layer) != layer) continue;
      auto b = korvex::shapes::BoundingBox(e->shape);
      for (double& v : b) v *= 1000;
      out.push_back({e, b});
    }
    return out;
  }
  static const std::string& Text(const korvex::SolidEntity& e, std::string_view key) {
    for (const auto& r : e.records)
      if (r.className == "MOULD")
        if (const std::string* t = r.Text(key)) return *t;
    static const std::string none = "(none)";
    return none;
  }
  // Volume (mm3) that `plate` shares with a cylinder of `radius` (mm) about the vertical line at
  // (x, y), from level z0 up by height.
  static double Shared(const korvex::SolidEntity& plate, double x, double y, double z0,
                       double radius, double height) {
    auto probe = korvex::shapes::MakeCylinder(radius / 1000, height / 1000,
                                              gp_Pnt(x / 1000, y / 1000, z0 / 1000),
                                              gp_Vec(1, 0, 0), gp_Vec(0, 0, 1));
    return korvex::shapes::CommonVolume(plate.shape, probe) * 1e9;
  }
  static std::vector<std::pair<double, double>> Corners(double p, double q) {
    return {{p / 2, q / 2}, {-p / 2, q / 2}, {p / 2, -q / 2}, {-p / 2, -q / 2}};
  }
  static bool NearCorner(const Item& it, double x, double y) {
    return std::fabs((it.box[0] + it.box[3]) / 2 - x) < kTol &&
           std::fabs((it.box[1] + it.box[4]) / 2 - y) < kTol;
  }

  // Columns on the bottom plate, their holes through it, the K70 and K60 plates lifted by H.
  void CheckColumns();
  // Bushes in plate record 3 from its outer face, their body length, pocket and hole.
  void CheckBushes();

  fs::path bin, work;
  std::shared_ptr<korvex::Document> doc;
  Catalogue cat;
};

// One build per mould type serves both checks (a build takes a second or two).
void HeadlessBuildTest::CheckColumns() {
  const auto bottoms = WithCode(GetParam() == 1 ? "K10" : "K16", "EJECTION");
  ASSERT_EQ(bottoms.size(), 1u);
  const Item& bottom = bottoms[0];
  const double top = bottom.box[5], thickness = bottom.box[5] - bottom.box[2];

  const auto columns = WithCode("Z551/");
  ASSERT_EQ(columns.size(), 4u);
  for (auto [x, y] : Corners(cat.z551PitchX, cat.z551PitchY)) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    auto it = std::find_if(columns.begin(), columns.end(),
                           [&](const Item& c) { return NearCorner(c, x, y); });
    ASSERT_NE(it, columns.end());
    EXPECT_NEAR(it->box[5], top + cat.H, kTol) << "the column stands H above the face";
    EXPECT_NEAR(it->box[2], top - cat.H1, kTol) << "the spigot reaches H1 into the plate";
    EXPECT_NEAR(it->box[3] - it->box[0], cat.D, kTol);
    EXPECT_EQ(Text(*it->solid, "DIMENSION"), "D" + NumberText(cat.D) + " x" + NumberText(cat.H));
    EXPECT_EQ(Text(*it->solid, "CODE"), "Z551/" + NumberText(cat.D) + " x" + NumberText(cat.H));
    // The spigot's hole runs through the whole plate.
    EXPECT_NEAR(Shared(*bottom.solid, x, y, bottom.box[2], cat.D1 / 2 - 0.01, thickness), 0, 1e-3);
    EXPECT_GT(Shared(*bottom.solid, x, y, bottom.box[2], cat.D1 / 2 + 0.5, thickness), 1);
  }

  const auto k70 = WithCode("K70"), k60 = WithCode("K60");
  ASSERT_EQ(k70.size(), 1u);
  ASSERT_EQ(k60.size(), 1u);
  EXPECT_NEAR(k70[0].box[2], top + cat.H, kTol) << "K70 lifted by H";
  EXPECT_NEAR(k60[0].box[2], k70[0].box[5], kTol) << "K60 on K70";
}

void HeadlessBuildTest::CheckBushes() {
  std::vector<Item> k20 = WithCode("K20", "EJECTION");
  ASSERT_EQ(k20.size(), 1u);
  const Item& plate = k20[0];
  const double outer = plate.box[2], thickness = plate.box[5] - plate.box[2];
  // The longest listed body that fits the plate, else the plate's thickness.
  double L = thickness;
  bool listed = false;
  for (double l : cat.bushLengths)
    if (l <= thickness && (!listed || l > L)) L = l, listed = true;

  const auto bushes = WithCode("Z11/");
  ASSERT_EQ(bushes.size(), 4u);
  for (auto [x, y] : Corners(cat.z00PitchX, cat.z00PitchY)) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    auto it = std::find_if(bushes.begin(), bushes.end(),
                           [&](const Item& b) { return NearCorner(b, x, y); });
    ASSERT_NE(it, bushes.end());
    EXPECT_NEAR(it->box[2], outer, kTol) << "from the plate's outer face";
    EXPECT_NEAR(it->box[5], outer + L, kTol) << "into the plate";
    EXPECT_EQ(Text(*it->solid, "CODE"), "Z11/" + NumberText(L) + "/" + NumberText(cat.z00Size));
    EXPECT_EQ(Text(*it->solid, "DIMENSION"), "D" + NumberText(cat.z00Size) + " x" + NumberText(L));
    // The collar pocket at the outer face and the body hole through the plate.
    const double pocket = cat.K + cat.RP1;
    EXPECT_NEAR(Shared(*plate.solid, x, y, outer, (cat.D4 + cat.RD3) / 2 - 0.01, pocket - 0.01), 0,
                1e-3);
    EXPECT_NEAR(Shared(*plate.solid, x, y, outer, (cat.D3 + cat.RD2) / 2 - 0.01, thickness), 0,
                1e-3);
  }
}

TEST_P(HeadlessBuildTest, ColumnsLiftTheEjectorPlatesAndBushesSitInTheMouldPlate) {
  {
    SCOPED_TRACE("Z551 columns");
    CheckColumns();
  }
  {
    SCOPED_TRACE("Z11 bushes");
    CheckBushes();
  }
}

INSTANTIATE_TEST_SUITE_P(MouldTypes, HeadlessBuildTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// A mould with parts left out is not reported as built: with the guide pillars' length table
// emptied, `korvex build` still writes the mould but exits 1, saying how many parts and why.
TEST(HeadlessBuild, PartsLeftOutMakeTheBuildFail) {
  const fs::path bin = fs::path(FENDREL_LIBRARY).parent_path();
  const fs::path work =
      fs::temp_directory_path() / ("fendrel-left-out-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "plugin");
  for (const char* item : {"Messages.txt", "icon", "DB"})
    fs::copy(bin / item, work / "plugin" / item, fs::copy_options::recursive);
  fs::copy(FENDREL_LIBRARY, work / "plugin" / fs::path(FENDREL_LIBRARY).filename());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((work / "plugin" / "DB" / "Hasco.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM Z00_Link", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  const std::string env = "XDG_CONFIG_HOME='" + (work / "config").string() + "' ";
  const std::string korvex = std::string("'") + KORVEX_EXE + "' ";
  ASSERT_EQ(std::system((env + korvex + "register '" +
                         (work / "plugin" / fs::path(FENDREL_LIBRARY).filename()).string() +
                         "' >/dev/null")
                            .c_str()),
            0);
  const fs::path log = work / "log.txt";
  const int status =
      std::system((env + korvex + "build --type 1 --size " + kSize + " --no-picture --out '" +
                   (work / "out").string() + "' >'" + log.string() + "' 2>&1")
                      .c_str());
  std::ifstream in(log);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
  EXPECT_NE(said.find("4 parts left out of the mould"), std::string::npos) << said;
  EXPECT_NE(said.find("Z00_Link"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(work / "out" / "drawing.kxd"));
  fs::remove_all(work);
}

}  // namespace
}  // namespace fendrel
