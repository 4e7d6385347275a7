// The bill of materials written as CSV, JSON and XLSX (see bom_files.h). The texts of the
// records stay as written; only the extra CODE_TRIMMED column is cleaned.
#include "korvex/io/bom_files.h"

#include <xlsxwriter.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "korvex/io/bom.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"

namespace korvex {
namespace {

// The columns of every format, in order.
constexpr const char* kColumns[] = {"POSITION",    "QUANTITY",     "CODE",     "CODE_TRIMMED",
                                    "DESCRIPTION", "DIMENSION",    "MATERIAL", "TREATMENT",
                                    "SUPPLIER",    "UNIT_MASS_KG", "MASS_KG",  "NOTE"};

// Masses to the gram, in the C locale's form whatever the user's locale.
std::string Kilograms(std::optional<double> kg) {
  if (!kg) return "";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, *kg, std::chars_format::fixed, 3);
  return std::string(buffer, end.ptr);
}

std::vector<std::string> TextCells(const BomRow& row) {
  return {row.Text("CODE"),      TrimmedCode(row.Text("CODE")), row.Text("DESCRIPTION"),
          row.Text("DIMENSION"), row.Text("MATERIAL"),          row.Text("TREATMENT"),
          row.Text("SUPPLIER")};
}

struct XlsxWorkbook {
  lxw_workbook* book;
  ~XlsxWorkbook() {
    if (book) workbook_close(book);
  }
};

}  // namespace

std::string CsvText(const std::string& text) {
  std::string out = "\"";
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
    out += '\'';
  for (char c : text) {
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
  std::string csv = CsvText("Bill of materials") + "\r\n" + CsvText("Catalogue") + "," +
                    CsvText(catalogue.Description()) + "\r\n\r\n";
  for (const char* c : kColumns) csv += (c == kColumns[0] ? "" : ",") + CsvText(c);
  csv += "\r\n";
  for (const BomRow& row : rows) {
    csv += std::to_string(row.position) + "," + std::to_string(row.quantity);
    for (const std::string& t : TextCells(row)) csv += "," + CsvText(t);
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
  for (const auto& [key, value] : catalogue.metadata) about[key] = value;
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const BomRow& row : rows) {
    nlohmann::ordered_json r;
    r["position"] = row.position;
    r["quantity"] = row.quantity;
    for (std::size_t i = 0; i < row.texts.size(); ++i) r[kBomKeys[i]] = row.texts[i];
    r["CODE_TRIMMED"] = TrimmedCode(row.Text("CODE"));
    r["unitMassKg"] = row.UnitMassKg() ? nlohmann::ordered_json(*row.UnitMassKg()) : nullptr;
    r["massKg"] = row.massKg ? nlohmann::ordered_json(*row.massKg) : nullptr;
    r["note"] = row.note;
    items.push_back(std::move(r));
  }
  nlohmann::ordered_json j;
  j["catalogue"] = std::move(about);
  j["items"] = std::move(items);
  WriteFileAtomically(
      file, j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void WriteBomXlsx(const Document& doc, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  WriteBomXlsx(BillOfMaterials(doc, catalogue), catalogue, file);
}

void WriteBomXlsx(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                  const std::filesystem::path& file) {
  ReplaceFileAtomically(file, [&](const std::filesystem::path& temp) {
    XlsxWorkbook wb{workbook_new(temp.c_str())};
    if (!wb.book) throw std::runtime_error(file.string() + ": cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book, "Bill of materials");
    lxw_format* bold = workbook_add_format(wb.book);
    format_set_bold(bold);
    lxw_format* kilograms = workbook_add_format(wb.book);
    format_set_num_format(kilograms, "0.000");
    worksheet_write_string(sheet, 0, 0, "Bill of materials", bold);
    worksheet_write_string(sheet, 1, 0, "Catalogue", nullptr);
    worksheet_write_string(sheet, 1, 1, catalogue.Description().c_str(), nullptr);
    const lxw_row_t heading = 3;
    for (lxw_col_t c = 0; c < std::size(kColumns); ++c)
      worksheet_write_string(sheet, heading, c, kColumns[c], bold);
    lxw_row_t r = heading + 1;
    for (const BomRow& row : rows) {
      worksheet_write_number(sheet, r, 0, row.position, nullptr);
      worksheet_write_number(sheet, r, 1, row.quantity, nullptr);
      lxw_col_t c = 2;
      for (const std::string& t : TextCells(row))
        worksheet_write_string(sheet, r, c++, t.c_str(), nullptr);
      if (const auto unit = row.UnitMassKg()) worksheet_write_number(sheet, r, c, *unit, kilograms);
      if (row.massKg) worksheet_write_number(sheet, r, c + 1, *row.massKg, kilograms);
      worksheet_write_string(sheet, r, c + 2, row.note.c_str(), nullptr);
      ++r;
    }
    worksheet_set_column(sheet, 2, 4, 28, nullptr);
    worksheet_freeze_panes(sheet, heading + 1, 0);
    const lxw_error error = workbook_close(wb.book);
    wb.book = nullptr;
    if (error != LXW_NO_ERROR)
      throw std::runtime_error(file.string() +
                               ": the workbook could not be written: " + lxw_strerror(error));
  });
}

void WriteBomCsv(const Document& doc, const std::filesystem::path& file) {
  WriteBomCsv(doc, ReadCatalogueInUse(), file);
}

void WriteBomJson(const Document& doc, const std::filesystem::path& file) {
  WriteBomJson(doc, ReadCatalogueInUse(), file);
}

void WriteBomXlsx(const Document& doc, const std::filesystem::path& file) {
  WriteBomXlsx(doc, ReadCatalogueInUse(), file);
}

}  // namespace korvex
