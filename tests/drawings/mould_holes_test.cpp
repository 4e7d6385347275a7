// The hole tables of whole moulds, built headless with the shipped catalogue (every mould type at
// the smallest, the middle and the largest size), against what the components' records say was
// cut: each plate has one hole on the axis of every component that reaches into it (the insert
// record's origin; a component without one, on its box's centre) and no other; a screw's record
// taps the plate its tip ends in; through holes are as deep as the plate is thick; and the holes'
// sections account for every cubic millimetre the plate lost (its DIMENSION's box less its
// volume).
#include <gtest/gtest.h>
#include <unistd.h>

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
#include <string>
#include <vector>

#include "tests/common/mould_sizes.h"

namespace korvex::drawings {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

std::string Text(const json& solid, const char* key) {
  for (const auto& record : solid.at("records"))
    if (record.at("class") == "MOULD")
      for (const auto& t : record.at("texts"))
        if (t.at(0) == key) return t.at(1);
  return "";
}

// The numbers of a DIMENSION or CODE text in order: " 296 x 346 x 86" gives 296, 346, 86.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t used = 0;
      out.push_back(std::stod(text.substr(i), &used));
      i += used;
    } else {
      ++i;
    }
  }
  return out;
}

struct Component {
  std::string code;
  double x = 0, y = 0;    // axis, mm
  double z0 = 0, z1 = 0;  // extent, mm
  std::string thread;     // "M12" for a screw
  double tipZ = 0;        // a screw's far end
};

// A component's axis from its insert record (model units), else from its box.
Component ComponentOf(const json& solid) {
  Component c;
  c.code = Text(solid, "CODE");
  const auto& b = solid.at("bbox");
  c.x = (b[0].get<double>() + b[3].get<double>()) / 2;
  c.y = (b[1].get<double>() + b[4].get<double>()) / 2;
  c.z0 = b[2], c.z1 = b[5];
  for (const auto& record : solid.at("records"))
    if (record.contains("origin") && record.at("class") == "") {
      c.x = record["origin"][0].get<double>() * 1000;
      c.y = record["origin"][1].get<double>() * 1000;
      if (c.code.rfind("Z31", 0) == 0) {
        // Origin at the head's bearing face, the length the second number of the CODE.
        const double length = Numbers(c.code).at(2);
        c.tipZ = record["origin"][2].get<double>() * 1000 +
                 record["direction"][2].get<double>() * length;
      }
    }
  const std::string dimension = Text(solid, "DIMENSION");
  if (dimension.rfind("M", 0) == 0)
    c.thread = "M" + std::to_string(static_cast<int>(Numbers(dimension).at(0)));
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

// What is wrong with the hole tables of one mould ("" when nothing).
std::string CheckMould(const fs::path& work, const std::string& size, int type) {
  const fs::path dir = work / (size + "_" + std::to_string(type));
  fs::remove_all(dir);
  const std::string korvex =
      "XDG_CONFIG_HOME=" + Quoted(work / "config") + " " + Quoted(KORVEX_EXE);
  const std::string where = size + " type " + std::to_string(type) + ": ";
  if (std::system((korvex + " build --type " + std::to_string(type) + " --size " + size +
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
  for (const auto& solid : dump.at("solids")) {
    const std::string code = Text(solid, "CODE");
    if (code.rfind("Z", 0) == 0) components.push_back(ComponentOf(solid));
    if (code.rfind("K", 0) == 0) plates[solid.at("tag").get<int>()] = solid;
  }
  std::string problems;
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
      const bool inside = c.x > x0 && c.x < x1 && c.y > y0 && c.y < y1;
      if (!inside || std::min(c.z1, z1) - std::max(c.z0, z0) <= 1e-3) continue;
      const std::string key = Key(c.x - x0, c.y - y0);
      want.insert(key);
      if (!c.thread.empty() && c.tipZ > z0 + 1e-3 && c.tipZ < z1 - 1e-3) threads[key] = c.thread;
    }
    std::set<std::string> got;
    std::map<std::string, std::string> gotThreads;
    double holeVolume = 0;
    for (const auto& hole : entry.at("holes")) {
      const std::string key = Key(hole["entry"][0], hole["entry"][1]);
      if (!got.insert(key).second) problems += at + "two holes at " + key + "\n";
      if (hole.at("kind") == "other") problems += at + "hole " + key + " not read\n";
      if (!hole.at("thread").get<std::string>().empty()) gotThreads[key] = hole["thread"];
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
    if (gotThreads != threads)
      problems += at + std::to_string(gotThreads.size()) + " tapped holes, " +
                  std::to_string(threads.size()) + " screws end in it\n";
    const std::vector<double> dims = Numbers(Text(plate, "DIMENSION"));
    const double removed = dims.at(0) * dims.at(1) * dims.at(2) - plate.at("volume").get<double>();
    // The list gives lengths to 1e-6 mm: what that rounding can change is far below 0.01 mm3.
    if (std::abs(removed - holeVolume) > 0.01)
      problems += at + "holes take " + std::to_string(holeVolume) + " mm3, the plate lost " +
                  std::to_string(removed) + " mm3\n";
  }
  if (problems.empty()) fs::remove_all(dir);
  return problems;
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
  std::vector<std::future<std::string>> running;
  for (const std::string& size :
       korvex::test::ThreeMouldSizes(korvex::test::ShippedMouldSizes(bin)))
    for (int type : {1, 2, 3})
      running.push_back(std::async(std::launch::async, CheckMould, work, size, type));
  for (auto& r : running) EXPECT_EQ(r.get(), "");
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
}  // namespace korvex::drawings
