// The export table of the File menu (see exports.h).
#include "korvex/app/exports.h"

#include <stdexcept>

#include "korvex/drawings/plate_drawings.h"
#include "korvex/io/outputs.h"
#include "korvex/sheets_qt/painter_sheet.h"

namespace korvex::app {
namespace {
// Gives WritePicture the two-parameter form that ExportKind::write takes.
void WritePng(const Document& doc, const std::filesystem::path& file) {
  WritePicture(doc, file);
}
// The path chosen is a folder: one sheet per plate in every format, and the machining list.
void WriteSheets(const Document& doc, const std::filesystem::path& dir) {
  // The plates are selected before any writing, so a drawing without plates ends in the error with
  // no sheet written. The same selection then serves the DXF, PDF and SVG formats.
  const auto plates = drawings::SelectPlates(doc, {});
  if (plates.empty())
    throw std::runtime_error(
        "The drawing has no plates (no solid whose CODE begins with K): no "
        "plate drawings written to " +
        dir.string());
  drawings::WritePlateDrawings(plates, dir,
                               {drawings::DxfFormat(), sheets::PdfFormat(), sheets::SvgFormat()},
                               drawings::TodayIso());
}
}  // namespace

const std::vector<ExportKind>& ExportKinds() {
  // Every writer has the same signature, so a caller can run an entry without knowing its format.
  // The last entry takes a folder, hence its empty suffix.
  static const std::vector<ExportKind> kinds = {
      {"STEP...", "STEP AP214 (*.step *.stp)", ".step", &WriteStep},
      {"glTF binary...", "glTF binary (*.glb)", ".glb", &WriteGlb},
      {"Bill of materials (CSV)...", "CSV (*.csv)", ".csv", &WriteBomCsv},
      {"Bill of materials (JSON)...", "JSON (*.json)", ".json", &WriteBomJson},
      {"Bill of materials (XLSX)...", "Excel workbook (*.xlsx)", ".xlsx", &WriteBomXlsx},
      {"Picture...", "PNG picture (*.png)", ".png", &WritePng},
      {"Plate drawings...", "Folder for the sheets (*)", "", &WriteSheets},
  };
  return kinds;
}

// Any extension counts, not just the kind's own: for STEP, "mould" becomes "mould.step" while
// "mould.stp" stays as typed. With the empty suffix of the plate drawings a folder name comes back
// unchanged.
std::filesystem::path WithSuffix(std::filesystem::path file, const ExportKind& kind) {
  if (!file.has_extension()) file += kind.suffix;
  return file;
}

}  // namespace korvex::app
