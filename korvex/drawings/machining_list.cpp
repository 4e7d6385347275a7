// holes.csv and holes.json.
#include "korvex/drawings/machining_list.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "korvex/io/file_write.h"

namespace korvex::drawings {
namespace {

std::string CsvField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

double Round3(double v) {
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0 : r;
}

}  // namespace

std::string Mm(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3f", Round3(value));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string SectionsText(const Hole& hole) {
  std::string text;
  for (const HoleSection& s : hole.sections) {
    if (!text.empty()) text += " / ";
    text += "\u00d8" + Mm(s.diameter);
    if (s.IsCone()) text += ">\u00d8" + Mm(s.endDiameter);
    text += " x " + Mm(s.length);
  }
  if (hole.pointAngle > 0) text += " / " + Mm(hole.pointAngle) + "\u00b0";
  return text;
}

std::string HolesCsv(const std::vector<Plate>& plates) {
  std::string csv =
      "\"PLATE\",\"TAG\",\"HOLE\",\"X\",\"Y\",\"Z\",\"DX\",\"DY\",\"DZ\",\"KIND\",\"SECTIONS\","
      "\"DEPTH\",\"POINT_ANGLE\",\"THREAD\",\"THREAD_DEPTH\"\r\n";
  for (const Plate& p : plates)
    for (const NumberedHole& n : p.holes.holes) {
      const Hole& h = n.hole;
      csv += CsvField(p.Code()) + "," + std::to_string(p.solid->tag) + "," + CsvField(n.Label());
      for (double v : n.at) csv += "," + Mm(v);
      for (double v : h.direction) csv += "," + Mm(v);
      csv += "," + CsvField(KindName(h.kind)) + "," + CsvField(SectionsText(h)) + "," +
             Mm(h.Depth()) + "," + Mm(h.pointAngle) + "," + CsvField(h.thread) + "," +
             Mm(h.threadDepth) + "\r\n";
    }
  return csv;
}

std::string HolesJson(const std::vector<Plate>& plates) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Plate& p : plates) {
    nlohmann::ordered_json plate;
    plate["code"] = p.Code();
    plate["tag"] = p.solid->tag;
    plate["datum"] = {Round3(p.holes.box[0]), Round3(p.holes.box[1]), Round3(p.holes.box[2])};
    nlohmann::ordered_json holes = nlohmann::ordered_json::array();
    for (const NumberedHole& n : p.holes.holes) {
      const Hole& h = n.hole;
      nlohmann::ordered_json j;
      j["number"] = n.Label();
      j["entry"] = {Round3(n.at[0]), Round3(n.at[1]), Round3(n.at[2])};
      j["direction"] = {Round3(h.direction[0]), Round3(h.direction[1]), Round3(h.direction[2])};
      j["kind"] = KindName(h.kind);
      j["through"] = h.through;
      nlohmann::ordered_json sections = nlohmann::ordered_json::array();
      for (const HoleSection& s : h.sections)
        sections.push_back({{"diameter", Round3(s.diameter)},
                            {"length", Round3(s.length)},
                            {"end_diameter", Round3(s.endDiameter)}});
      j["sections"] = std::move(sections);
      j["depth"] = Round3(h.Depth());
      j["point_angle"] = Round3(h.pointAngle);
      j["thread"] = h.thread;
      j["thread_depth"] = Round3(h.threadDepth);
      holes.push_back(std::move(j));
    }
    plate["holes"] = std::move(holes);
    list.push_back(std::move(plate));
  }
  nlohmann::ordered_json j;
  j["units"] = "mm";
  j["plates"] = std::move(list);
  return j.dump(2) + "\n";
}

void WriteMachiningList(const std::vector<Plate>& plates, const std::filesystem::path& dir) {
  WriteFileAtomically(dir / "holes.csv", HolesCsv(plates));
  WriteFileAtomically(dir / "holes.json", HolesJson(plates));
}

}  // namespace korvex::drawings
