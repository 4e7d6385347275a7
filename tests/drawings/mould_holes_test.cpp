// The hole tables of whole moulds, built headless with the shipped catalogue (every mould type at
// the smallest, the middle and the largest size, with the dialogs' defaults and with the thinnest
// plates, parting gaps and the axis off the origin), against what the components' records say was
// cut: each plate has one hole on the axis of every component that reaches into it (the insert
// record's origin; a component without one, on its box's centre) and no other; every hole has,
// stretch by stretch, the diameters and depths that the envelopes of the components on its axis
// cut into that plate, worked out from their records and the catalogue (component_envelopes.h),
// with the drill point of a blind end; a screw's record taps the plate its tip ends in as deep as
// the screw reaches into it; through holes are as deep as the plate is thick; and the holes'
// sections account for every cubic millimetre the plate lost (its DIMENSION's box less its
// volume).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/drawing_dump.h"
#include "tests/common/mould_sizes.h"
#include "tests/drawings/component_envelopes.h"

namespace korvex::drawings {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Numbers;

using korvex::test::MouldText;
using korvex::test::Quoted;
using korvex::test::ReadJson;

struct Component {
  test::ComponentRecord record;
  std::string thread;   // "M12" for a screw
  double bearingZ = 0;  // a screw's bearing face
  double tipZ = 0;      // a screw's far end

  const std::string& Code() const { return record.code; }
  // The axis (mm): the insert record's, else the box's middle.
  double X() const { return record.hasInsert ? record.origin[0] : Middle(0); }
  double Y() const { return record.hasInsert ? record.origin[1] : Middle(1); }
  // The extent along z (mm).
  double Z0() const { return record.box[2]; }
  double Z1() const { return record.box[5]; }

 private:
  double Middle(int axis) const { return (record.box[axis] + record.box[axis + 3]) / 2; }
};

// A component's records as the dump has them; its insert's origin in model units.
Component ComponentOf(const json& solid) {
  Component c;
  test::ComponentRecord& r = c.record;
  r.code = MouldText(solid, "CODE");
  r.dimension = MouldText(solid, "DIMENSION");
  for (int k = 0; k < 6; ++k) r.box[k] = solid.at("bbox")[k];
  for (const auto& record : solid.at("records"))
    if (record.contains("origin") && record.at("class") == "") {
      r.hasInsert = true;
      for (int k = 0; k < 3; ++k) {
        r.origin[k] = record["origin"][k].get<double>() * 1000;
        r.direction[k] = record["direction"][k];
      }
      for (const auto& v : record.at("values")) r.values[v.at(0).get<int>()] = v.at(1);
      if (r.code.rfind("Z31", 0) == 0) {
        // Origin at the head's bearing face, the length the second number of the CODE.
        c.bearingZ = r.origin[2];
        c.tipZ = r.origin[2] + r.direction[2] * Numbers(r.code).at(2);
      }
    }
  if (r.dimension.rfind("M", 0) == 0)
    c.thread = "M" + std::to_string(static_cast<int>(Numbers(r.dimension).at(0)));
  return c;
}

double SectionsVolume(const json& hole) {
  double v = 0, lastRadius = 0;
  for (const auto& s : hole.at("sections")) {
    const double a = s["diameter"].get<double>() / 2, b = s["end_diameter"].get<double>() / 2;
    v += std::numbers::pi * s["length"].get<double>() * (a * a + a * b + b * b) / 3;
    lastRadius = b;
  }
  if (const double angle = hole.at("point_angle"); angle > 0) {
    const double h = lastRadius / std::tan(angle / 2 * std::numbers::pi / 180);
    v += std::numbers::pi * lastRadius * lastRadius * h / 3;
  }
  return v;
}

std::string Key(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f)", std::round(x * 100) / 100 + 0.0,
                std::round(y * 100) / 100 + 0.0);
  return text;
}

std::string Tapped(const std::string& thread, double depth) {
  char text[64];
  std::snprintf(text, sizeof text, "%s x %.3f", thread.c_str(), depth);
  return text;
}

// A hole of the list in the plate's frame: its stretches from the bottom up, at absolute levels.
test::ExpectedHole Listed(const json& hole, double datumZ) {
  test::ExpectedHole h;
  h.through = hole.at("through");
  h.pointAngle = hole.at("point_angle");
  const double dz = hole["direction"][2];
  double z = datumZ + hole["entry"][2].get<double>();
  for (const auto& s : hole.at("sections")) {
    const double next = z + dz * s["length"].get<double>();
    test::Piece p{z, next, s["diameter"], s["end_diameter"]};
    if (dz < 0) p = {next, z, p.dHi, p.dLo};
    h.sections.push_back(p);
    z = next;
  }
  if (dz < 0) std::reverse(h.sections.begin(), h.sections.end());
  return h;
}

std::string Described(const test::ExpectedHole& h, double datumZ) {
  char text[96];
  std::string out = h.through ? "through" : "blind";
  for (const test::Piece& p : h.sections) {
    std::snprintf(text, sizeof text, " | %.4f..%.4f D%.4f", p.lo - datumZ, p.hi - datumZ, p.dLo);
    out += text;
    if (std::abs(p.dHi - p.dLo) > 1e-9) out += ">" + std::to_string(p.dHi);
  }
  if (h.pointAngle > 0) out += " | point " + std::to_string(h.pointAngle);
  return out;
}

bool Same(const test::ExpectedHole& a, const test::ExpectedHole& b) {
  constexpr double kLength = 1e-4, kAngle = 1e-3;
  if (a.through != b.through || a.sections.size() != b.sections.size() ||
      std::abs(a.pointAngle - b.pointAngle) > kAngle)
    return false;
  for (std::size_t i = 0; i < a.sections.size(); ++i) {
    const test::Piece &p = a.sections[i], &q = b.sections[i];
    if (std::abs(p.lo - q.lo) > kLength || std::abs(p.hi - q.hi) > kLength ||
        std::abs(p.dLo - q.dLo) > kLength || std::abs(p.dHi - q.dHi) > kLength)
      return false;
  }
  return true;
}

struct MouldCase {
  std::string size;
  int type = 1;
  bool thin = false;  // the thinnest plates, parting gaps and the axis off the origin
};

std::string ThinnestPlates(const std::string& size, int type);

// What is wrong with the hole tables of one mould ("" when nothing).
std::string CheckMould(const fs::path& work, const MouldCase& m,
                       const std::map<std::string, test::CatalogueTable>& tables) {
  const std::string& size = m.size;
  const int type = m.type;
  const fs::path dir = work / (size + "_" + std::to_string(type) + (m.thin ? "_thin" : ""));
  fs::remove_all(dir);
  const std::string korvex =
      "XDG_CONFIG_HOME=" + Quoted(work / "config") + " " + Quoted(KORVEX_EXE);
  const std::string where =
      size + " type " + std::to_string(type) + (m.thin ? " with the thinnest plates" : "") + ": ";
  const std::string options =
      m.thin ? ThinnestPlates(size, type) + " --gaps 1.5,2.5 --at 13.25,-7.5" : "";
  if (std::system((korvex + " build --type " + std::to_string(type) + " --size " + size + options +
                   " --no-picture --out " + Quoted(dir) + " >/dev/null 2>&1")
                      .c_str()) != 0)
    return where + "korvex build failed\n";
  if (std::system((korvex + " drawings " + Quoted(dir / "drawing.kxd") + " --format dxf --out " +
                   Quoted(dir / "drawings") + " >" + Quoted(dir / "drawings.log") + " 2>&1")
                      .c_str()) != 0) {
    std::ifstream log(dir / "drawings.log");
    std::stringstream text;
    text << log.rdbuf();
    return where + "korvex drawings failed: " + text.str() + "\n";
  }
  const json dump = ReadJson(dir / "drawing.json");
  const json list = ReadJson(dir / "drawings" / "holes.json");

  std::vector<Component> components;
  std::map<int, json> plates;  // by tag
  std::vector<test::PlateBox> stack;
  for (const auto& solid : dump.at("solids")) {
    const std::string code = MouldText(solid, "CODE");
    if (code.rfind("Z", 0) == 0) components.push_back(ComponentOf(solid));
    if (code.rfind("K", 0) == 0) {
      plates[solid.at("tag").get<int>()] = solid;
      test::PlateBox& p = stack.emplace_back(test::PlateBox{code, {}});
      for (int k = 0; k < 6; ++k) p.box[k] = solid.at("bbox")[k];
    }
  }
  std::string problems;
  std::vector<test::Envelope> envelopes;
  for (const Component& c : components) {
    try {
      envelopes.push_back(test::EnvelopeOf(c.record, tables, stack));
    } catch (const std::exception& e) {
      problems += where + c.Code() + ": " + e.what() + "\n";
    }
  }
  if (list.at("plates").size() != plates.size())
    problems += where + std::to_string(list["plates"].size()) + " plates in the list, " +
                std::to_string(plates.size()) + " in the drawing\n";
  for (const auto& entry : list.at("plates")) {
    const json& plate = plates[entry.at("tag").get<int>()];
    const std::string at = where + entry.at("code").get<std::string>() + " [tag " +
                           std::to_string(entry["tag"].get<int>()) + "]: ";
    const auto& b = plate.at("bbox");
    const double x0 = b[0], y0 = b[1], z0 = b[2], x1 = b[3], y1 = b[4], z1 = b[5];

    // Expected: one hole per component axis reaching into the plate; the threads screws cut.
    std::set<std::string> want;
    std::map<std::string, std::string> threads;
    for (const Component& c : components) {
      const bool inside = c.X() > x0 && c.X() < x1 && c.Y() > y0 && c.Y() < y1;
      if (!inside || std::min(c.Z1(), z1) - std::max(c.Z0(), z0) <= 1e-3) continue;
      const std::string key = Key(c.X() - x0, c.Y() - y0);
      want.insert(key);
      // Tapped as far as the screw reaches into the plate.
      if (!c.thread.empty() && c.tipZ > z0 + 1e-3 && c.tipZ < z1 - 1e-3)
        threads[key] = Tapped(c.thread, std::min(std::max(c.bearingZ, c.tipZ), z1) -
                                            std::max(std::min(c.bearingZ, c.tipZ), z0));
    }
    // Expected: on each axis, the holes the envelopes of the components there leave in the plate.
    std::map<std::string, std::vector<test::Piece>> pieces;
    for (const test::Envelope& e : envelopes)
      if (e.x > x0 && e.x < x1 && e.y > y0 && e.y < y1)
        for (const test::Piece& p : e.pieces) pieces[Key(e.x - x0, e.y - y0)].push_back(p);
    std::map<std::string, std::vector<test::ExpectedHole>> wantHoles, gotHoles;
    for (const auto& [key, list] : pieces) {
      try {
        for (test::ExpectedHole& h : test::HolesInPlate(list, z0, z1))
          wantHoles[key].push_back(std::move(h));
      } catch (const std::exception& e) {
        problems += at + "envelopes at " + key + ": " + e.what() + "\n";
      }
    }

    std::set<std::string> got;
    std::map<std::string, std::string> gotThreads;
    double holeVolume = 0;
    for (const auto& hole : entry.at("holes")) {
      const std::string key = Key(hole["entry"][0], hole["entry"][1]);
      gotHoles[key].push_back(Listed(hole, z0));
      // A through hole is entered from its wider end.
      const auto& sections = hole.at("sections");
      if (hole.at("through") && sections.front()["diameter"].get<double>() <
                                    sections.back()["end_diameter"].get<double>() - 1e-6)
        problems += at + "through hole " + key + " entered from its narrower end\n";
      if (!got.insert(key).second) problems += at + "two holes at " + key + "\n";
      if (hole.at("kind") == "other") problems += at + "hole " + key + " not read\n";
      if (!hole.at("thread").get<std::string>().empty())
        gotThreads[key] = Tapped(hole["thread"], hole["thread_depth"]);
      // Along Z a through hole is as deep as the plate is thick, a blind one less.
      const double depth = hole.at("depth"), thick = z1 - z0;
      if (hole.at("through") ? std::abs(depth - thick) > 1e-6 : !(depth < thick))
        problems += at + "hole " + key + " " + std::to_string(depth) + " deep in a plate " +
                    std::to_string(thick) + " thick\n";
      holeVolume += SectionsVolume(hole);
    }
    if (got != want) {
      problems += at + "holes at";
      for (const auto& k : got) problems += " " + k;
      problems += "; components at";
      for (const auto& k : want) problems += " " + k;
      problems += "\n";
    }
    for (auto& [key, list] : gotHoles)
      std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.sections.front().lo < b.sections.front().lo;
      });
    std::set<std::string> keys;
    for (const auto& [key, list] : wantHoles) keys.insert(key);
    for (const auto& [key, list] : gotHoles) keys.insert(key);
    for (const std::string& key : keys) {
      const std::vector<test::ExpectedHole>&w = wantHoles[key], &g = gotHoles[key];
      bool same = w.size() == g.size();
      for (std::size_t i = 0; same && i < w.size(); ++i) same = Same(w[i], g[i]);
      if (same) continue;
      problems += at + "at " + key + " the list has";
      for (const auto& h : g) problems += " [" + Described(h, z0) + "]";
      problems += "; the envelopes cut";
      for (const auto& h : w) problems += " [" + Described(h, z0) + "]";
      problems += "\n";
    }
    if (gotThreads != threads) {
      problems += at + "tapped";
      for (const auto& [key, t] : gotThreads) problems += " " + key + " " + t;
      problems += "; screws end in it at";
      for (const auto& [key, t] : threads) problems += " " + key + " " + t;
      problems += "\n";
    }
    const std::vector<double> dims = Numbers(MouldText(plate, "DIMENSION"));
    const double removed = dims.at(0) * dims.at(1) * dims.at(2) - plate.at("volume").get<double>();
    // The list gives lengths to 1e-6 mm: what that rounding can change is far below 0.01 mm3.
    if (std::abs(removed - holeVolume) > 0.01)
      problems += at + "holes take " + std::to_string(holeVolume) + " mm3, the plate lost " +
                  std::to_string(removed) + " mm3\n";
  }
  if (problems.empty()) fs::remove_all(dir);
  return problems;
}

// The thinnest plate each step of the type offers at the size, as korvex build options: the other
// end of the thickness lists, where every screw, pin and pillar is shorter and ends elsewhere.
std::string ThinnestPlates(const std::string& size, int type) {
  const std::vector<std::pair<int, const char*>> steps =
      type == 1 ? std::vector<std::pair<int, const char*>>{{10, "K20"}, {20, "K10"}, {30, "K20"},
                                                           {40, "K40"}, {50, "K10"}, {60, "K60"},
                                                           {70, "K70"}}
                : std::vector<std::pair<int, const char*>>{{10, "K20"}, {30, "K20"}, {40, "K40"},
                                                           {60, "K60"}, {70, "K70"}, {80, "K16"}};
  std::string options;
  for (const auto& [step, table] : steps) {
    const fs::path csv = fs::path(FENDREL_DATA_DB) / "Hasco" / (std::string(table) + "_LINK.csv");
    std::ifstream in(csv);
    double thinnest = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(size + ",", 0) == 0) {
        const double mm = std::stod(line.substr(size.size() + 1));
        if (thinnest == 0 || mm < thinnest) thinnest = mm;
      }
    if (thinnest == 0) throw std::runtime_error(csv.string() + " offers no plate for " + size);
    options += " --thickness " + std::to_string(step) + "=" + std::to_string(thinnest);
  }
  return options;
}

TEST(MouldHoleTables, AgreeWithTheComponentsOfEveryTypeAtThreeSizes) {
  const fs::path bin = FENDREL_BIN_DIR;
  if (!fs::exists(bin / "DB" / "Hasco.sqlite")) FAIL() << "no shipped catalogue in " << bin;
  const fs::path work =
      fs::temp_directory_path() / ("korvex-mould-holes-" + std::to_string(::getpid()));
  fs::create_directories(work);
  ASSERT_EQ(std::system(("XDG_CONFIG_HOME=" + Quoted(work / "config") + " " + Quoted(KORVEX_EXE) +
                         " register " + Quoted(FENDREL_LIBRARY) + " >/dev/null")
                            .c_str()),
            0);
  const auto tables = test::ReadEnvelopeTables(FENDREL_DATA_DB);
  std::vector<std::future<std::string>> running;
  for (const std::string& size :
       korvex::test::ThreeMouldSizes(korvex::test::ShippedMouldSizes(bin)))
    for (int type : {1, 2, 3}) {
      // The dialogs' defaults (the thickest plates, no parting gaps, the axis at the origin) and
      // the other end of every choice.
      for (const bool thin : {false, true})
        running.push_back(std::async(std::launch::async, CheckMould, work,
                                     MouldCase{size, type, thin}, std::cref(tables)));
    }
  for (auto& r : running) EXPECT_EQ(r.get(), "");
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
}  // namespace korvex::drawings
