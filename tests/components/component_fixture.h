// What the component tests share: a real drawing with the host's classes installed, a command
// state bound to it, a forms back end that records beeps and message boxes, plates built as boxes,
// measurements of solids, and small catalogue files written for one test.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "fendrel/core/command_state.h"
#include "korvex/host/document.h"
#include "korvex/host/host_classes.h"
#include "korvex/modeller/shapes.h"
#include "platform/forms/model/backend.h"

namespace fendrel::testing {

// Records what the user would have been shown.
class RecordingBackend : public forms::Backend {
 public:
  void RunModal(forms::Form&) override {}
  int ShowMessageBox(const forms::MessageBoxRequest& request) override {
    messages.push_back(request.text);
    return forms::kResultOk;
  }
  void Beep() override { ++beeps; }

  int beeps = 0;
  std::vector<std::string> messages;
};

// One cell of a fixture table: a number, a text or nothing.
using Cell = std::variant<std::monostate, double, std::string>;
struct FixtureTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<Cell>> rows;
};

// Writes `tables` into a new SQLite file at `file` (replacing it), in the given row order.
inline void WriteCatalogue(const std::filesystem::path& file,
                           const std::vector<FixtureTable>& tables) {
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  for (const FixtureTable& t : tables) {
    std::string create = "CREATE TABLE \"" + t.name + "\" (";
    for (std::size_t i = 0; i < t.columns.size(); ++i)
      create += (i ? ", \"" : "\"") + t.columns[i] + "\"";
    create += ")";
    ASSERT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << create;
    std::string insert = "INSERT INTO \"" + t.name + "\" VALUES (";
    for (std::size_t i = 0; i < t.columns.size(); ++i) insert += i ? ", ?" : "?";
    insert += ")";
    for (const auto& row : t.rows) {
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), SQLITE_OK);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const int at = static_cast<int>(i + 1);
        if (const double* d = std::get_if<double>(&row[i]))
          sqlite3_bind_double(st, at, *d);
        else if (const std::string* s = std::get_if<std::string>(&row[i]))
          sqlite3_bind_text(st, at, s->c_str(), -1, SQLITE_TRANSIENT);
        else
          sqlite3_bind_null(st, at);
      }
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
}

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = korvex::Document::Create();
    korvex::InstallHostClasses(doc);
    backend = std::make_shared<RecordingBackend>();
    forms::SetBackend(backend);
    folder = std::filesystem::temp_directory_path() /
             ("fendrel-components-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    s.PluginFolder = folder;
    s.CatalogueDbPath = "\\DB\\Hasco.mdb";
    for (int n : {123, 124, 558, 562, 600, 951, 952, 959, 961, 962})
      s.Messages[static_cast<std::size_t>(n)] = "M" + std::to_string(n);
  }
  void TearDown() override {
    forms::SetBackend(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // A box plate of plan size 200 x 200 at (0, 0), from level z (mm) growing by thickness along
  // `dir` (+1 up, -1 down); returns its solid.
  std::shared_ptr<cad::Solid> Plate(double z, double thickness, int dir, double size = 200) {
    auto origin = NewHost<cad::CadPoint>();
    origin->Set(0, 0, z / 1000);
    auto dirX = NewHost<cad::CadVector>();
    dirX->Set(1, 0, 0);
    auto dirZ = NewHost<cad::CadVector>();
    dirZ->Set(0, 0, dir);
    cad::SolidModeller& m = Use(s.SolidModeller);
    m.CreateBox(size / 1000, size / 1000, thickness / 1000, *origin, *dirX, *dirZ);
    EXPECT_EQ(m.Status(), 0);
    return m.LastSolid();
  }

  korvex::SolidPtr Entity(const cad::Solid& solid) const { return doc->FindSolid(solid.Tag()); }
  // Volume in mm3 and box in mm of a drawn solid.
  double VolumeMm3(const cad::Solid& solid) const {
    return korvex::shapes::Volume(Entity(solid)->shape) * 1e9;
  }
  std::array<double, 6> BoxMm(const korvex::SolidEntity& e) const {
    auto b = korvex::shapes::BoundingBox(e.shape);
    for (double& v : b) v *= 1000;
    return b;
  }
  std::filesystem::path CataloguePath() const { return folder / "DB" / "Hasco.sqlite"; }
  std::filesystem::path RulePath() const { return folder / "DB" / "rule.sqlite"; }

  std::shared_ptr<korvex::Document> doc;
  std::shared_ptr<RecordingBackend> backend;
  std::filesystem::path folder;
  CommandState s;
};

}  // namespace fendrel::testing
