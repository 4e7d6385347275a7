// Plates chosen by code, with their bill-of-materials row and their holes; the holes of several
// plates are found side by side.
#include "korvex/drawings/plate_selection.h"

#include <cctype>
#include <map>

#include "korvex/host/parallel.h"
#include "korvex/io/bom.h"

namespace korvex::drawings {
bool IsPlateCode(const std::string& code) {
  return code.size() > 1 && code[0] == 'K' && std::isdigit(static_cast<unsigned char>(code[1]));
}

std::string Plate::ShortName() const {
  std::string family = Code().substr(0, Code().find('/'));
  std::string name;
  for (char c : family)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') name += c;
  if (name.empty()) name = "solid";
  return name + "-" + std::to_string(solid->tag);
}

std::vector<Plate> SelectPlates(const Document& doc, const PlateSelection& selection) {
  // The bill of materials' rows by the tags of their solids: the position numbers and quantities
  // are the ones the bill of materials and the window's solid list show.
  const std::vector<BomRow> bom = BillOfMaterials(doc);
  std::map<int, const BomRow*> rowOf;
  for (const BomRow& row : bom)
    for (int tag : row.tags) rowOf.emplace(tag, &row);
  const auto chosen = [&](const std::string& code) {
    if (!selection.all && !IsPlateCode(code)) return false;
    if (selection.only.empty()) return true;
    for (const std::string& want : selection.only)
      if (code.compare(0, want.size(), want) == 0) return true;
    return false;
  };
  std::vector<Plate> plates;
  for (const SolidPtr& s : doc.Solids()) {
    const std::string* code = s->Code();
    const std::string text = code ? *code : std::string();
    if (!chosen(text)) continue;
    Plate p;
    p.solid = s;
    // The texts are the solid's own: two plates may share a code but not a description.
    const AttributeData* record = s->MouldRecord();
    for (const char* key : kBomKeys) {
      const std::string* value = record ? record->Text(key) : nullptr;
      p.texts.push_back(value ? *value : std::string());
    }
    const auto row = rowOf.find(s->tag);
    p.position = row != rowOf.end() ? row->second->position : 0;
    p.quantity = row != rowOf.end() ? row->second->quantity : 1;
    plates.push_back(std::move(p));
  }
  doc.FinishPendingWork();
  const std::vector<Screw> screws = FindScrews(doc);
  ParallelFor(plates.size(),
              [&](std::size_t i) { plates[i].holes = HolesOfPlate(*plates[i].solid, screws); });
  return plates;
}

}  // namespace korvex::drawings
