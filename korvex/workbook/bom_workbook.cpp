// The bill of materials as an XLSX workbook (see bom_files.h): the same columns as the CSV file,
// positions, quantities and masses as numbers, every text a text cell (never a formula).
#include <xlsxwriter.h>

#include <stdexcept>
#include <string>

#include "korvex/io/bom.h"
#include "korvex/io/bom_catalogue.h"
#include "korvex/io/bom_files.h"
#include "korvex/io/file_write.h"
#include "korvex/workbook/workbook_module.h"

namespace korvex {
namespace {

// Fills one worksheet through libxlsxwriter and writes it to the temporary path that
// ReplaceFileAtomically hands over. The exported entry at the end only forwards to WriteWorkbook,
// which lays out a title, a catalogue line, a heading row and one row for each part. The struct
// here owns the open workbook, so an exception halfway through still closes it and frees its
// memory.
struct XlsxWorkbook {
  lxw_workbook* book;
  ~XlsxWorkbook() {
    if (book) workbook_close(book);
  }
};

void WriteWorkbook(const std::vector<BomRow>& rows, const BomCatalogue& catalogue,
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
    for (lxw_col_t c = 0; c < std::size(kBomColumns); ++c)
      worksheet_write_string(sheet, heading, c, kBomColumns[c], bold);
    // Rows count from 0: the heading is at 3, so the first part lands at 4, which the spreadsheet
    // shows as row 5.
    lxw_row_t r = heading + 1;
    for (const BomRow& row : rows) {
      worksheet_write_number(sheet, r, 0, row.position, nullptr);
      worksheet_write_number(sheet, r, 1, row.quantity, nullptr);
      lxw_col_t c = 2;
      for (const std::string& t : BomTextCells(row))
        worksheet_write_string(sheet, r, c++, t.c_str(), nullptr);
      // After the text cells c is the unit mass column and is not advanced again. A missing mass
      // therefore leaves its cell blank, rather than zero, and the total and note stay in their
      // columns.
      if (const auto unit = row.UnitMassKg()) worksheet_write_number(sheet, r, c, *unit, kilograms);
      if (row.massKg) worksheet_write_number(sheet, r, c + 1, *row.massKg, kilograms);
      worksheet_write_string(sheet, r, c + 2, row.note.c_str(), nullptr);
      ++r;
    }
    worksheet_set_column(sheet, 2, 4, 28, nullptr);
    worksheet_freeze_panes(sheet, heading + 1, 0);
    const lxw_error error = workbook_close(wb.book);
    // workbook_close frees the workbook even when it reports an error, so the pointer is cleared
    // before the throw; otherwise the destructor would close it a second time.
    wb.book = nullptr;
    if (error != LXW_NO_ERROR)
      throw std::runtime_error(file.string() +
                               ": the workbook could not be written: " + lxw_strerror(error));
  });
}

}  // namespace
}  // namespace korvex

// C linkage keeps the name unmangled for dlsym, which checks no types: the parameters must stay in
// step with BomXlsxWriter.
extern "C" __attribute__((visibility("default"))) void KORVEX_BOM_XLSX_ENTRY(
    const std::vector<korvex::BomRow>& rows, const korvex::BomCatalogue& catalogue,
    const std::filesystem::path& file) {
  korvex::WriteWorkbook(rows, catalogue, file);
}
