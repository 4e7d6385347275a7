// holes.csv and holes.json.
#include "korvex/drawings/machining_list.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "korvex/io/bom_files.h"
#include "korvex/io/file_write.h"

namespace korvex::drawings {
namespace {

// Dividing by the power of ten (not multiplying by its inverse) gives the double nearest the
// decimal, which prints as that decimal.
double Rounded(double v, double perMm) {
  const double r = std::round(v * perMm) / perMm;
  // A tiny negative value rounds to -0, which compares equal to 0 and so leaves here as plain 0.
  return r == 0 ? 0 : r;
}
double Round3(double v) {
  return Rounded(v, 1e3);
}
// The JSON list is read by programs: lengths to the nanometre, so that what rounding leaves of a
// kernel's exact figures (80.98000000001) goes, and nothing a program could measure.
double Exact(double v) {
  return Rounded(v, 1e6);
}

}  // namespace

std::string Mm(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.3f", Round3(value));
  // For a finite value the text has a decimal point, so stripping zeros stops there at the latest:
  // "100.000" becomes "100." and then "100", while "13.500" becomes "13.5".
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
  // The angle is 0 when there is no drill point, and the text then ends with the last section.
  if (hole.pointAngle > 0) text += " / " + Mm(hole.pointAngle) + "\u00b0";
  return text;
}

// The fields of a row must keep the order of the fifteen headings. Texts go through CsvText,
// numbers are written bare.
std::string HolesCsv(const std::vector<Plate>& plates) {
  std::string csv =
      "\"PLATE\",\"TAG\",\"HOLE\",\"X\",\"Y\",\"Z\",\"DX\",\"DY\",\"DZ\",\"KIND\",\"SECTIONS\","
      "\"DEPTH\",\"POINT_ANGLE\",\"THREAD\",\"THREAD_DEPTH\"\r\n";
  for (const Plate& p : plates)
    for (const NumberedHole& n : p.holes.holes) {
      const Hole& h = n.hole;
      csv += CsvText(p.Code()) + "," + std::to_string(p.solid->tag) + "," + CsvText(n.Label());
      // The position written is the one from the datum corner; h.entry still holds the model's own
      // coordinates.
      for (double v : n.at) csv += "," + Mm(v);
      for (double v : h.direction) csv += "," + Mm(v);
      csv += "," + CsvText(KindName(h.kind)) + "," + CsvText(SectionsText(h)) + "," +
             Mm(h.Depth()) + "," + Mm(h.pointAngle) + "," + CsvText(h.thread) + "," +
             Mm(h.threadDepth) + "\r\n";
    }
  return csv;
}

std::string HolesJson(const std::vector<Plate>& plates) {
  // Made an array explicitly, since a default-constructed value would print as null instead of []
  // when there are no plates. The holes and sections below need the same.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Plate& p : plates) {
    nlohmann::ordered_json plate;
    plate["code"] = p.Code();
    plate["tag"] = p.solid->tag;
    // The least corner of the plate's box in model coordinates. Adding it to a hole's entry gives
    // the point in the model: datum X 100 and entry X 25 mean X 125.
    plate["datum"] = {Exact(p.holes.box[0]), Exact(p.holes.box[1]), Exact(p.holes.box[2])};
    nlohmann::ordered_json holes = nlohmann::ordered_json::array();
    for (const NumberedHole& n : p.holes.holes) {
      const Hole& h = n.hole;
      nlohmann::ordered_json j;
      j["number"] = n.Label();
      j["entry"] = {Exact(n.at[0]), Exact(n.at[1]), Exact(n.at[2])};
      j["direction"] = {Exact(h.direction[0]), Exact(h.direction[1]), Exact(h.direction[2])};
      j["kind"] = KindName(h.kind);
      j["through"] = h.through;
      nlohmann::ordered_json sections = nlohmann::ordered_json::array();
      // A braced list whose elements are all pairs starting with a string becomes an object, so
      // each section is an object with three keys.
      for (const HoleSection& s : h.sections)
        sections.push_back({{"diameter", Exact(s.diameter)},
                            {"length", Exact(s.length)},
                            {"end_diameter", Exact(s.endDiameter)}});
      j["sections"] = std::move(sections);
      j["depth"] = Exact(h.Depth());
      j["point_angle"] = Exact(h.pointAngle);
      j["thread"] = h.thread;
      j["thread_depth"] = Exact(h.threadDepth);
      holes.push_back(std::move(j));
    }
    plate["holes"] = std::move(holes);
    list.push_back(std::move(plate));
  }
  nlohmann::ordered_json j;
  j["units"] = "mm";
  j["plates"] = std::move(list);
  // The ordered type prints keys as they were inserted. dump throws on text that is not valid
  // UTF-8, so codes and threads must be UTF-8.
  return j.dump(2) + "\n";
}

void WriteMachiningList(const std::vector<Plate>& plates, const std::filesystem::path& dir) {
  // The folder must exist by now; WritePlateDrawings creates it first and reports these same two
  // names in its result.
  WriteFileAtomically(dir / "holes.csv", HolesCsv(plates));
  WriteFileAtomically(dir / "holes.json", HolesJson(plates));
}

}  // namespace korvex::drawings
