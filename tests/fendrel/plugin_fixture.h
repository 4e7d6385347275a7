// What the plug-in tests share: a real drawing with the host's classes, a Class1 whose command
// state reads a small catalogue written for the test, the scripted back end with the test's
// answers, and measurements of the plates in the drawing.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fendrel/shell/class1.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/modeller/shapes.h"
#include "platform/forms/model/form.h"
#include "platform/forms/scripted/scripted_backend.h"
#include "tests/components/component_fixture.h"

namespace fendrel::testing {

// Three sizes; the size 196_196 has no row in K16_LINK. Lengths in mm.
inline std::vector<FixtureTable> SmallCatalogue() {
  std::vector<std::string> mouldColumns{"Code"};
  for (int i = 1; i <= 18; ++i) mouldColumns.push_back("F" + std::to_string(i));
  auto size = [](const char* code, double x, double y, double k10, double gap, double inner) {
    const double fields[] = {x,      y,  k10,        gap,    inner, x - 60, y - 60,  20, x - 40,
                             y - 40, 12, inner - 40, y - 80, 8,     60,     y - 120, 12, 40};
    std::vector<Cell> row{std::string(code)};
    for (double f : fields) row.emplace_back(f);
    return row;
  };
  auto link = [](const char* name, std::vector<std::pair<const char*, double>> rows) {
    FixtureTable t{name, {"Code", "T"}, {}};
    for (auto& [code, thickness] : rows) t.rows.push_back({std::string(code), thickness});
    return t;
  };
  std::vector<FixtureTable> tables{
      {"Mould",
       mouldColumns,
       {size("196_196", 196, 196, 222, 96, 90), size("246_296", 246, 296, 272, 146, 140),
        size("296_296", 296, 296, 322, 196, 190)}},
      link("K20_LINK", {{"246_296", 27},
                        {"196_196", 22},
                        {"246_296", 22},
                        {"246_296", 36},
                        {"296_296", 36},
                        {"196_196", 27},
                        {"296_296", 46}}),
      link("K10_LINK", {{"196_196", 22}, {"246_296", 27}, {"296_296", 27}}),
      link("K16_LINK", {{"246_296", 27}, {"296_296", 27}}),
      link("K40_LINK", {{"196_196", 46}, {"246_296", 56}, {"246_296", 66}, {"296_296", 66}}),
      link("K60_LINK", {{"196_196", 12}, {"246_296", 12}, {"246_296", 15}, {"296_296", 15}}),
      link("K70_LINK", {{"196_196", 17}, {"246_296", 17}, {"246_296", 22}, {"296_296", 22}}),
  };
  // Component tables without rows: every component gives up after its message.
  for (const char* family : {"Z551", "Z31", "Z00", "Z11", "Z41", "Z03", "Z011"})
    tables.push_back({family, {"D"}, {}});
  return tables;
}

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
    folder = std::filesystem::temp_directory_path() /
             ("fendrel-plugin-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    WriteCatalogue(folder / "DB" / "Hasco.sqlite", SmallCatalogue());
    plugin = std::make_shared<Class1>();
    plugin->State().PluginFolder = folder;
    for (int n = 0; n < kMessageCount; ++n)
      plugin->State().Messages[static_cast<std::size_t>(n)] = "M" + std::to_string(n);
  }
  void TearDown() override {
    plugin.reset();
    forms::SetBackend(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  CommandState& S() { return plugin->State(); }

  // Runs menu command 1 with the answers; returns the transcript.
  std::string RunCommand(const std::string& answers) {
    backend = forms::ScriptedBackend::FromText(answers, "answers");
    forms::SetBackend(backend);
    std::int32_t menu = 1;
    EXPECT_EQ(plugin->KxExtMenuExec(menu), 1);
    return backend->TranscriptText();
  }

  // The solids whose CODE starts with `prefix` ("K" for plates), in tag order.
  std::vector<korvex::SolidPtr> SolidsWithCode(const std::string& prefix) const {
    std::vector<korvex::SolidPtr> found;
    for (const auto& e : doc->Solids())
      if (const std::string* code = e->Code(); code && code->rfind(prefix, 0) == 0)
        found.push_back(e);
    return found;
  }
  static std::array<double, 6> BoxMm(const korvex::SolidEntity& e) {
    auto b = korvex::shapes::BoundingBox(e.shape);
    for (double& v : b) v = std::round(v * 1e6) / 1e3;
    return b;
  }

  std::shared_ptr<korvex::Document> doc;
  std::shared_ptr<forms::ScriptedBackend> backend;
  std::shared_ptr<Class1> plugin;
  std::filesystem::path folder;
};

}  // namespace fendrel::testing
