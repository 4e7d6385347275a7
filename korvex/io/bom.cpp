// Bill of materials from the "MOULD" records, as rows and as CSV and JSON files.
#include "korvex/io/bom.h"

#include <map>
#include <nlohmann/json.hpp>

#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

const AttributeData* MouldRecord(const SolidEntity& solid) {
  for (auto it = solid.records.rbegin(); it != solid.records.rend(); ++it)
    if (it->className == "MOULD") return &*it;
  return nullptr;
}

// RFC 4180: every field quoted, quotes doubled.
std::string CsvField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::vector<BomRow> BillOfMaterials(const Document& doc) {
  std::vector<BomRow> rows;
  std::map<std::string, std::size_t> byCode;
  for (const SolidPtr& s : doc.Solids()) {
    const AttributeData* record = MouldRecord(*s);
    if (!record) continue;
    const std::string* code = record->Text("CODE");
    const std::string key = code ? *code : std::string();
    auto [it, isNew] = byCode.emplace(key, rows.size());
    if (isNew) {
      BomRow row;
      for (const char* k : kBomKeys) {
        const std::string* text = record->Text(k);
        row.texts.push_back(text ? *text : std::string());
      }
      rows.push_back(std::move(row));
    }
    ++rows[it->second].quantity;
  }
  return rows;
}

void WriteBomCsv(const Document& doc, const std::filesystem::path& file) {
  std::string csv = "\"QUANTITY\"";
  for (const char* k : kBomKeys) csv += "," + CsvField(k);
  csv += "\r\n";
  for (const BomRow& row : BillOfMaterials(doc)) {
    csv += std::to_string(row.quantity);
    for (const auto& t : row.texts) csv += "," + CsvField(t);
    csv += "\r\n";
  }
  WriteFileAtomically(file, csv);
}

void WriteBomJson(const Document& doc, const std::filesystem::path& file) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const BomRow& row : BillOfMaterials(doc)) {
    nlohmann::ordered_json r;
    r["quantity"] = row.quantity;
    for (std::size_t i = 0; i < row.texts.size(); ++i) r[kBomKeys[i]] = row.texts[i];
    rows.push_back(std::move(r));
  }
  nlohmann::ordered_json j;
  j["items"] = std::move(rows);
  WriteFileAtomically(
      file, j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace korvex
