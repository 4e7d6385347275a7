// The bill of materials of whole moulds built headless as a user builds them, for every mould
// type: one row per code with the position every solid of the code shows, a description that
// holds for each of its solids, masses from the solids' volumes and the catalogue's densities,
// and the cut-to note of the return pins. Then the plug-in's catalogue taken from a folder the
// user chose, by variable and by settings file, a chosen folder without a catalogue, and one
// whose Hasco.mdb is a Jet file the plug-in cannot use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "korvex/host/document.h"
#include "korvex/io/bom.h"
#include "platform/dao/dao.h"
#include "platform/dao/sqlite_writer.h"
#include "platform/dao/table_data.h"
#include "tests/common/file_bytes.h"
#include "tests/dao/damaged_jet.h"
#include "tests/korvex/mould_run.h"

namespace korvex::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = FENDREL_BIN_DIR;

// MATERIAL -> density (kg/dm³) as the catalogue table lists it.
std::map<std::string, double> Densities() {
  auto db = dao::OpenDatabaseFile((kBin / "DB" / "Hasco.mdb").string());
  auto rs = db->OpenRecordset("Material");
  const dao::TableData t = dao::ReadWholeTable(*rs);
  std::map<std::string, double> out;
  for (const auto& row : t.rows) out[dao::ToText(row[0])] = dao::ToDouble(row[1]);
  return out;
}

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text.erase(text.find_last_not_of(' ') + 1);
}

class MouldBomTest : public ::testing::TestWithParam<int> {};

TEST_P(MouldBomTest, RowsOfEveryTypeHoldForAllTheirSolids) {
  MouldRun run("type" + std::to_string(GetParam()));
  const fs::path out = run.Build(GetParam());
  const auto dump = ReadJson(out / "drawing.json");
  const auto bom = ReadJson(out / "bom.json");
  const auto densities = Densities();
  const auto doc = Document::Load(out / "drawing.kxd");

  // The solids of each code, in tag order, from the dump.
  std::map<std::string, std::vector<nlohmann::json>> byCode;
  std::vector<std::string> codes;  // in the order they first appear
  for (const auto& solid : dump["solids"]) {
    const std::string code = MouldText(solid, "CODE");
    if (code.empty()) continue;
    if (byCode[code].empty()) codes.push_back(code);
    byCode[code].push_back(solid);
  }
  ASSERT_EQ(bom["items"].size(), codes.size());
  EXPECT_NE(bom["catalogue"]["NOTICE"].get<std::string>().find("Demonstration data"),
            std::string::npos);
  int cuts = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto& item = bom["items"][i];
    const auto& solids = byCode[codes[i]];
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(item["CODE"], codes[i]);
    EXPECT_EQ(item["position"], static_cast<int>(i) + 1);
    EXPECT_EQ(item["quantity"], static_cast<int>(solids.size()));
    // Every solid's own description begins with the row's, word for word.
    const std::string description = item["DESCRIPTION"];
    bool allSame = true;
    for (const auto& solid : solids) {
      const std::string own = MouldText(solid, "DESCRIPTION");
      allSame = allSame && own == MouldText(solids[0], "DESCRIPTION");
      EXPECT_EQ(own.rfind(description, 0), 0u) << own;
      EXPECT_EQ(BomPosition(*doc, solid["tag"]), static_cast<int>(i) + 1);
    }
    if (!allSame) {
      for (const auto& solid : solids) EXPECT_NE(description, MouldText(solid, "DESCRIPTION"));
    }
    // Mass: the dump's volumes (mm³) at the material's density (kg/dm³ = 1e-6 kg/mm³).
    double volume = 0;
    for (const auto& solid : solids) volume += solid["volume"].get<double>();
    const double density = densities.at(Trimmed(MouldText(solids[0], "MATERIAL")));
    EXPECT_NEAR(item["massKg"].get<double>(), volume * 1e-6 * density, 1e-6);
    EXPECT_NEAR(item["unitMassKg"].get<double>(), volume * 1e-6 * density / solids.size(), 1e-6);
    // A return pin is drawn as long as its bounding box is high, and ordered at the code's length.
    if (codes[i].rfind("Z41/", 0) == 0) {
      const auto& box = solids[0]["bbox"];
      const double drawn = box[5].get<double>() - box[2].get<double>();
      const double ordered = std::stod(codes[i].substr(codes[i].rfind('x') + 1));
      char text[32];
      std::snprintf(text, sizeof text, "cut to %g", drawn);
      EXPECT_EQ(item["note"], drawn < ordered ? std::string(text) : std::string());
      cuts += drawn < ordered;
    } else {
      EXPECT_EQ(item["note"], "");
    }
  }
  EXPECT_EQ(cuts, 1) << "the return pins of " << kMouldSize << " are cut to length";
  if (GetParam() == 1) {
    // Both clamping plates share one code: described by what they have in common.
    const auto& rows = bom["items"];
    const auto clamping = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
      return r["CODE"].template get<std::string>().rfind("K10/", 0) == 0;
    });
    ASSERT_NE(clamping, rows.end());
    EXPECT_EQ((*clamping)["quantity"], 2);
    EXPECT_EQ((*clamping)["DESCRIPTION"], "Clamping plate");
  }
}

INSTANTIATE_TEST_SUITE_P(Types, MouldBomTest, ::testing::Values(1, 2, 3));

// The shipped catalogue with one K20 thickness left for the size: a mould from it shows that the
// plug-in read the chosen copy.
void WriteThinCatalogue(const fs::path& folder, double thickness) {
  fs::create_directories(folder);
  auto db = dao::OpenDatabaseFile((kBin / "DB" / "Hasco.mdb").string());
  std::vector<dao::TableData> tables;
  for (const std::string& name : db->TableNames()) {
    auto rs = db->OpenRecordset(name);
    tables.push_back(dao::ReadWholeTable(*rs));
    tables.back().name = name;
    if (name != "K20_LINK") continue;
    auto& rows = tables.back().rows;
    std::erase_if(rows, [&](const auto& r) {
      return dao::Equals(r[0], std::string_view(kMouldSize)) && !dao::Equals(r[1], thickness);
    });
  }
  dao::WriteSqliteFile((folder / "Hasco.sqlite").string(), tables);
  fs::copy_file(kBin / "DB" / "rule.sqlite", folder / "rule.sqlite");
}

TEST(ChosenCatalogue, ThePluginReadsTheFolderChosenByVariableOrSettings) {
  MouldRun run("chosen");
  const fs::path chosen = run.Work() / "my catalogue";
  WriteThinCatalogue(chosen, 46);
  auto k20Thicknesses = [](const fs::path& out) {
    std::set<std::string> codes;
    const auto dump = ReadJson(out / "drawing.json");
    for (const auto& solid : dump["solids"])
      if (MouldText(solid, "CODE").rfind("K20/", 0) == 0)
        codes.insert(MouldText(solid, "DIMENSION"));
    return codes;
  };
  EXPECT_EQ(k20Thicknesses(run.Build(1)), std::set<std::string>{" 296 x 346 x 86"})
      << "the default";

  const std::string plain = run.env;
  run.env = plain + "KORVEX_CATALOGUE=" + Quoted(chosen) + " ";
  EXPECT_EQ(k20Thicknesses(run.Build(1)), std::set<std::string>{" 296 x 346 x 46"});

  run.env = plain;
  std::ofstream(run.Work() / "config" / "korvex" / "settings")
      << "catalogue = ../../my catalogue\n";
  EXPECT_EQ(k20Thicknesses(run.Build(1)), std::set<std::string>{" 296 x 346 x 46"});
}

TEST(ChosenCatalogue, AFolderWithoutTheCatalogueStopsTheCommandNamingIt) {
  MouldRun run("missing");
  fs::create_directories(run.Work() / "empty");
  run.env += "KORVEX_CATALOGUE=" + Quoted(run.Work() / "empty") + " ";
  const fs::path out = run.Work() / "out";
  run.TryBuild(1, out);
  // The message box of the run, in its transcript or on the command's output.
  std::string said;
  for (const fs::path& file : {out / "transcript.txt", run.Work() / "log.txt"}) {
    std::ifstream in(file);
    said.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(said.find("the catalogue folder " + (run.Work() / "empty").string() +
                      " (chosen by KORVEX_CATALOGUE) holds neither Hasco.mdb nor Hasco.sqlite"),
            std::string::npos)
      << said;
  if (fs::exists(out / "drawing.json")) {
    EXPECT_EQ(ReadJson(out / "drawing.json")["solids"].size(), 0u) << "nothing built";
  }
}

// A Jet catalogue is read in the plug-in's command as in the tools: a good Jet file that is no
// mould catalogue, and one on which the Jet library floods its warnings, both end the command
// with its message box naming the file, and the library's warnings never reach the terminal.
TEST(ChosenCatalogue, AJetFileThePlugInCannotUseStopsTheCommandNamingIt) {
  if (!fs::exists(dao::test::kNwind)) GTEST_SKIP() << "no Jet fixture at " << dao::test::kNwind;
  struct Case {
    const char* name;
    bool damaged;
    const char* says;  // after the file's name
  };
  for (const Case c : {Case{"intact", false, ", table \"Mould\": the file has no such table"},
                       Case{"flooding", true,
                            ": the file cannot be read: the Jet library wrote more than 8 MiB of "
                            "warnings"}}) {
    SCOPED_TRACE(c.name);
    MouldRun run(std::string("jet-") + c.name);
    const fs::path folder = run.Work() / "catalogue";
    fs::create_directories(folder);
    if (c.damaged)
      dao::test::WriteFloodingCopy(folder / "Hasco.mdb");
    else
      fs::copy_file(dao::test::kNwind, folder / "Hasco.mdb");
    fs::copy_file(kBin / "DB" / "rule.sqlite", folder / "rule.sqlite");
    run.env += "KORVEX_CATALOGUE=" + Quoted(folder) + " ";
    const fs::path out = run.Work() / "out";
    EXPECT_NE(run.TryBuild(1, out), 0);
    const std::string box = FileBytes(out / "transcript.txt");
    EXPECT_NE(
        box.find("# message [] The command stopped:\\n" + (folder / "Hasco.mdb").string() + c.says),
        std::string::npos)
        << box;
    EXPECT_LT(fs::file_size(run.Work() / "log.txt"), 2048u) << "the terminal's share";
  }
}

}  // namespace
}  // namespace korvex::test
