// The bill of materials as files: CSV (RFC 4180), JSON and an XLSX workbook. Each starts with
// what the catalogue is (demonstration data or a supplier's file, its source, version and date),
// then one row per order code: position, quantity, CODE as recorded, the code trimmed for typing,
// the record's texts as written, the mass of one piece and of the row (kg; empty where the
// catalogue has no density for the material) and the cut-to note.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvex {

class Document;
struct BomCatalogue;
struct BomRow;

void WriteBomCsv(const Document& doc, const BomCatalogue& catalogue,
                 const std::filesystem::path& file);
void WriteBomJson(const Document& doc, const BomCatalogue& catalogue,
                  const std::filesystem::path& file);
// Masses and positions are numeric cells, every text a text cell (never a formula).
void WriteBomXlsx(const Document& doc, const BomCatalogue& catalogue,
                  const std::filesystem::path& file);

// The same from a bill already made (BillOfMaterials with the same catalogue), so that one bill
// serves all three files.
void WriteBomCsv(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                 const std::filesystem::path& file);
void WriteBomJson(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                  const std::filesystem::path& file);
void WriteBomXlsx(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
                  const std::filesystem::path& file);

// The columns of every format, in order, and a row's text cells among them (from CODE to
// SUPPLIER), for the writers of each format.
inline constexpr const char* kBomColumns[] = {
    "POSITION", "QUANTITY",  "CODE",     "CODE_TRIMMED", "DESCRIPTION", "DIMENSION",
    "MATERIAL", "TREATMENT", "SUPPLIER", "UNIT_MASS_KG", "MASS_KG",     "NOTE"};
std::vector<std::string> BomTextCells(const BomRow& row);

// A CSV field, quoted. A text a spreadsheet would run as a formula (starting with = + - @, a tab
// or a carriage return) gets a leading apostrophe, so that it is shown, not evaluated.
std::string CsvText(const std::string& text);

}  // namespace korvex
