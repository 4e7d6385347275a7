// Views and layouts of the plates one after the other (the kernel's hidden-line removal is not
// safe to run side by side), then the files.
#include "korvex/drawings/plate_drawings.h"

#include <chrono>
#include <cstdio>

#include "korvex/drawings/dxf_sheet.h"
#include "korvex/drawings/machining_list.h"
#include "korvex/drawings/sheet_layout.h"
#include "korvex/io/file_write.h"

namespace korvex::drawings {

SheetFormat DxfFormat() {
  return {"dxf", &WriteDxfSheet};
}

std::string TodayIso() {
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{today};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::vector<std::filesystem::path> WritePlateDrawings(const std::vector<Plate>& plates,
                                                      const std::filesystem::path& dir,
                                                      const std::vector<SheetFormat>& formats,
                                                      const std::string& date) {
  std::vector<Sheet> sheets;
  for (const Plate& plate : plates) sheets.push_back(LayOutSheet(plate, ProjectPlate(plate), date));

  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  for (std::size_t i = 0; i < plates.size(); ++i) {
    char position[16];
    std::snprintf(position, sizeof position, "%02d", plates[i].position);
    for (const SheetFormat& format : formats) {
      const auto file =
          dir / (std::string(position) + "-" + plates[i].ShortName() + "." + format.name);
      // Each writer makes its file in a private folder, so that a link planted at the sheet's
      // name, or a half-written sheet, can never take the place of the old one.
      ReplaceFileAtomically(
          file, [&](const std::filesystem::path& tmp) { format.write(sheets[i], tmp); });
      files.push_back(file);
    }
  }
  WriteMachiningList(plates, dir);
  files.push_back(dir / "holes.csv");
  files.push_back(dir / "holes.json");
  return files;
}

}  // namespace korvex::drawings
