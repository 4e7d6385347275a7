// Fuzz target of the host's drawing loader: the input is a .kxd file. Besides crashes and sanitizer
// reports, a failure is any other exception than std::runtime_error, an error that does not name
// the file, a loaded drawing that breaks the drawing's rules (layer 0 present, the next tag past
// every tag), or one that does not save and load back the same.
//
// The shapes' BRep text is OCCT's to read, and OCCT's reader loops forever on many a damaged text
// (a failed number read inside a loop that waits for a terminator), so the fuzzer does not write
// it: where the input is JSON, every "brep" string is replaced by one of three texts made here
// (a box, a drilled cylinder, and a text that OCCT refuses cleanly), by its name or else by its
// length. Everything else reaches the loader as the fuzzer made it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "korvex/host/document.h"
#include "korvex/io/text_check.h"
#include "korvex/modeller/shapes.h"
#include "tests/fuzz/input_file.h"

namespace {

using Json = nlohmann::json;

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The BRep texts as Save writes them, by the name a seed may give instead of the text.
const std::vector<std::pair<std::string, std::string>>& Shapes() {
  static const auto shapes = [] {
    auto doc = korvex::Document::Create();
    const gp_Vec x(1, 0, 0), z(0, 0, 1);
    doc->AddSolid(korvex::shapes::MakeBox(0.02, 0.01, 0.003, gp_Pnt(0, 0, 0), x, z));
    doc->AddSolid(korvex::shapes::Cut(
        korvex::shapes::MakeCylinder(0.01, 0.02, gp_Pnt(0, 0, 0), x, z),
        {korvex::shapes::MakeCylinder(0.004, 0.03, gp_Pnt(0, 0, -0.005), x, z)}));
    const auto file = fuzz::ScratchFolder() / "shapes.kxd";
    doc->Save(file);
    const Json j = Json::parse(ReadText(file));
    std::string damaged = j["solids"][0]["brep"];
    damaged.replace(damaged.find("Locations"), 9, "Lokations");
    return std::vector<std::pair<std::string, std::string>>{{"box", j["solids"][0]["brep"]},
                                                            {"cylinder", j["solids"][1]["brep"]},
                                                            {"damaged", damaged}};
  }();
  return shapes;
}

void ReplaceShapes(Json& j) {
  if (!j.is_object() || !j.contains("solids") || !j["solids"].is_array()) return;
  for (Json& solid : j["solids"]) {
    if (!solid.is_object() || !solid.contains("brep") || !solid["brep"].is_string()) continue;
    const std::string name = solid["brep"];
    const auto& shapes = Shapes();
    std::size_t pick = name.size() % shapes.size();
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i].first == name) pick = i;
    solid["brep"] = shapes[pick].second;
    solid["brepCheck"] = korvex::TextCheck(shapes[pick].second);
  }
}

bool Same(const korvex::Document& a, const korvex::Document& b) {
  if (a.NextTag() != b.NextTag() || a.Layers().size() != b.Layers().size() ||
      a.SolidCount() != b.SolidCount())
    return false;
  for (std::size_t i = 0; i < a.Layers().size(); ++i) {
    const korvex::Layer &x = a.Layers()[i], &y = b.Layers()[i];
    if (x.index != y.index || x.name != y.name || x.state != y.state) return false;
  }
  const auto as = a.Solids(), bs = b.Solids();
  for (std::size_t i = 0; i < as.size(); ++i)
    if (as[i]->tag != bs[i]->tag || as[i]->layer != bs[i]->layer ||
        as[i]->colour != bs[i]->colour || as[i]->records != bs[i]->records ||
        as[i]->shape.IsNull() != bs[i]->shape.IsNull())
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto file = fuzz::ScratchFolder() / "input.kxd";
  Json j = Json::parse(data, data + size, nullptr, false);
  if (j.is_discarded()) {
    file = fuzz::WriteInput("input.kxd", data, size);
  } else {
    ReplaceShapes(j);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << j.dump();
  }

  std::shared_ptr<korvex::Document> doc;
  try {
    doc = korvex::Document::Load(file);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find(file.string()) == std::string::npos) std::abort();
    return 0;
  }
  if (!doc->FindLayer(std::int16_t{0})) std::abort();
  for (const auto& solid : doc->Solids())
    if (solid->tag <= 0 || solid->tag >= doc->NextTag() || solid->shape.IsNull()) std::abort();

  const auto copy = fuzz::ScratchFolder() / "saved.kxd";
  doc->Save(copy);
  if (!Same(*korvex::Document::Load(copy), *doc)) std::abort();
  return 0;
}
