// The export table of the File menu (see exports.h).
#include "korvex/app/exports.h"

#include "korvex/io/outputs.h"

namespace korvex::app {
namespace {
void WritePng(const Document& doc, const std::filesystem::path& file) {
  WritePicture(doc, file);
}
}  // namespace

const std::vector<ExportKind>& ExportKinds() {
  static const std::vector<ExportKind> kinds = {
      {"STEP...", "STEP AP214 (*.step *.stp)", ".step", &WriteStep},
      {"glTF binary...", "glTF binary (*.glb)", ".glb", &WriteGlb},
      {"Bill of materials (CSV)...", "CSV (*.csv)", ".csv", &WriteBomCsv},
      {"Bill of materials (JSON)...", "JSON (*.json)", ".json", &WriteBomJson},
      {"Bill of materials (XLSX)...", "Excel workbook (*.xlsx)", ".xlsx", &WriteBomXlsx},
      {"Picture...", "PNG picture (*.png)", ".png", &WritePng},
  };
  return kinds;
}

std::filesystem::path WithSuffix(std::filesystem::path file, const ExportKind& kind) {
  if (!file.has_extension()) file += kind.suffix;
  return file;
}

}  // namespace korvex::app
