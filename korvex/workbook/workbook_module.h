// The entry of the workbook module (libkorvex-workbook.so beside the host's library): the bill of
// materials written as an XLSX workbook, looked up by name with dlsym (io/bom_files.cpp).
#pragma once

#include <filesystem>
#include <vector>

#define KORVEX_BOM_XLSX_ENTRY korvex_write_bom_xlsx

namespace korvex {
struct BomCatalogue;
struct BomRow;
}  // namespace korvex

using BomXlsxWriter = void (*)(const std::vector<korvex::BomRow>& rows,
                               const korvex::BomCatalogue& catalogue,
                               const std::filesystem::path& file);
