// The drawing as JSON in millimetres: the file golden tests compare and outside scripts read.
// Volumes are rounded to 0.001 mm³ and boxes to 0.000001 mm so that kernel rounding does not
// show; records are given exactly as written.
#include <cmath>
#include <nlohmann/json.hpp>

#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/io/record_json.h"
#include "korvex/modeller/shapes.h"

namespace korvex {
namespace {
double Rounded(double v, double step) {
  const double r = std::round(v / step) * step;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}
}  // namespace

std::string DumpJson(const Document& doc) {
  nlohmann::ordered_json j;
  j["units"] = "mm";
  j["layers"] = nlohmann::ordered_json::array();
  for (const Layer& l : doc.Layers())
    j["layers"].push_back({{"index", l.index}, {"name", l.name}, {"state", l.state}});
  j["solids"] = nlohmann::ordered_json::array();
  for (const SolidPtr& s : doc.Solids()) {
    nlohmann::ordered_json o;
    o["tag"] = s->tag;
    o["layer"] = doc.LayerName(s->layer);
    o["colour"] = s->colour;
    o["volume"] = Rounded(shapes::Volume(s->shape) * 1e9, 1e-3);
    auto box = shapes::BoundingBox(s->shape);
    nlohmann::ordered_json bbox = nlohmann::ordered_json::array();
    for (double v : box) bbox.push_back(Rounded(v * 1000, 1e-6));
    o["bbox"] = std::move(bbox);
    o["records"] = nlohmann::ordered_json::array();
    for (const auto& r : s->records) {
      // The same fields as the drawing file, in the order of the documented dump.
      const nlohmann::json plain = RecordToJson(r);
      nlohmann::ordered_json rec;
      for (const char* key : {"class", "texts", "flags", "origin", "direction", "values"})
        if (plain.contains(key)) rec[key] = plain.at(key);
      o["records"].push_back(std::move(rec));
    }
    j["solids"].push_back(std::move(o));
  }
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void WriteDumpJson(const Document& doc, const std::filesystem::path& file) {
  WriteFileAtomically(file, DumpJson(doc));
}

}  // namespace korvex
