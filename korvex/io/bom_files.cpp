// The bill of materials written as CSV and JSON, and as XLSX through the workbook module (see
// bom_files.h). The texts of the records stay as written; only the extra CODE_TRIMMED column is
// cleaned.
#include "korvex/io/bom_files.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "korvex/io/bom.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/file_write.h"
#include "korvex/io/host_module.h"
#include "korvex/io/outputs.h"
#include "korvex/workbook/workbook_module.h"

namespace korvex {
namespace {

// Masses to the gram, in the C locale's form whatever the user's locale.
std::string Kilograms(std::optional<double> kg) {
  // No mass gives an empty cell, which a reader can tell from a mass of 0.000.
  if (!kg) return "";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, *kg, std::chars_format::fixed, 3);
  return std::string(buffer, end.ptr);
}

}  // namespace

std::vector<std::string> BomTextCells(const BomRow& row) {
  // The order must follow kBomColumns from CODE to SUPPLIER, because the CSV writer puts these
  // cells under those headings by position alone.
  return {row.Text("CODE"),      TrimmedCode(row.Text("CODE")), row.Text("DESCRIPTION"),
          row.Text("DIMENSION"), row.Text("MATERIAL"),          row.Text("TREATMENT"),
          row.Text("SUPPLIER")};
}

std::string CsvText(const std::string& text) {
  std::string out = "\"";
  // Only the first character decides: =A1 is written as "'=A1", while A=1 gets no apostrophe.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    out += '\'';
  for (char c : text) {
    // A quote inside the field is doubled, so 5" pin becomes "5"" pin". Commas and line breaks
    // need nothing more than the surrounding quotes.
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void WriteBomCsv(const Document& doc, const BomCatalogue& catalogue,
                 const std::filesystem::path& file) {
  WriteBomCsv(BillOfMaterials(doc, catalogue), catalogue, file);
}

void WriteBomCsv(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                 const std::filesystem::path& file) {
  // Two lines come before the table, the title and the catalogue's description, then a blank line.
  std::string csv = CsvText("Bill of materials") + "\r\n" + CsvText("Catalogue") + "," +
                    CsvText(catalogue.Description()) + "\r\n\r\n";
  // Comparing pointers is enough here, as c is a copy of an element of this very array; only the
  // first heading goes without a comma.
  for (const char* c : kBomColumns) csv += (c == kBomColumns[0] ? "" : ",") + CsvText(c);
  csv += "\r\n";
  for (const BomRow& row : rows) {
    csv += std::to_string(row.position) + "," + std::to_string(row.quantity);
    for (const std::string& t : BomTextCells(row)) csv += "," + CsvText(t);
    // Masses are written without quotes and always with a decimal point, so the comma stays free
    // to separate the fields.
    csv += "," + Kilograms(row.UnitMassKg()) + "," + Kilograms(row.massKg) + "," +
           CsvText(row.note) + "\r\n";
  }
  WriteFileAtomically(file, csv);
}

void WriteBomJson(const Document& doc, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  WriteBomJson(BillOfMaterials(doc, catalogue), catalogue, file);
}

void WriteBomJson(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  nlohmann::ordered_json about;
  about["description"] = catalogue.Description();
  // The ordered JSON type keeps the metadata in the table's order, after the description.
  for (const auto& [key, value] : catalogue.metadata) about[key] = value;
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const BomRow& row : rows) {
    nlohmann::ordered_json r;
    r["position"] = row.position;
    r["quantity"] = row.quantity;
    // Relies on texts and kBomKeys running in step; a row with more texts than keys would read
    // past the array.
    for (std::size_t i = 0; i < row.texts.size(); ++i) r[kBomKeys[i]] = row.texts[i];
    r["CODE_TRIMMED"] = TrimmedCode(row.Text("CODE"));
    // An unknown mass is null, not 0. Known masses keep their full precision here, where the CSV
    // rounds to three decimals.
    r["unitMassKg"] = row.UnitMassKg() ? nlohmann::ordered_json(*row.UnitMassKg()) : nullptr;
    r["massKg"] = row.massKg ? nlohmann::ordered_json(*row.massKg) : nullptr;
    r["note"] = row.note;
    items.push_back(std::move(r));
  }
  nlohmann::ordered_json j;
  j["catalogue"] = std::move(about);
  j["items"] = std::move(items);
  // Bytes that are not valid UTF-8 come out as the replacement character; the library's default
  // would throw and no file would be written.
  WriteFileAtomically(
      file, j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void WriteBomXlsx(const Document& doc, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  WriteBomXlsx(BillOfMaterials(doc, catalogue), catalogue, file);
}

void WriteBomXlsx(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  // The lookup runs once per process, at the first workbook, and its outcome is kept: after a
  // failure every later call throws with the same reason.
  static const auto [writer, error] = [] {
    std::string why;
    const auto entry = reinterpret_cast<BomXlsxWriter>(
        HostModuleEntry(KORVEX_WORKBOOK_MODULE, KORVEX_NAME_OF(KORVEX_BOM_XLSX_ENTRY), why));
    return std::pair{entry, why};
  }();
  if (writer == nullptr)
    throw std::runtime_error(file.string() + ": the workbook module cannot be loaded: " + error);
  writer(rows, catalogue, file);
}

void WriteBomCsv(const Document& doc, const std::filesystem::path& file) {
  // A catalogue that cannot be found or read does not stop the file: its problem text goes into
  // the catalogue line and the masses stay empty.
  WriteBomCsv(doc, ReadCatalogueInUse(), file);
}

void WriteBomJson(const Document& doc, const std::filesystem::path& file) {
  // The catalogue is looked up and read again on each call of this form; a caller writing several
  // files can read it once and use the other overloads.
  WriteBomJson(doc, ReadCatalogueInUse(), file);
}

void WriteBomXlsx(const Document& doc, const std::filesystem::path& file) {
  WriteBomXlsx(doc, ReadCatalogueInUse(), file);
}

}  // namespace korvex
