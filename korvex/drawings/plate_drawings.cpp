// Views and layouts of the plates side by side (hidden-line removal is the work), then the files.
#include "korvex/drawings/plate_drawings.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "korvex/drawings/dxf_sheet.h"
#include "korvex/drawings/machining_list.h"
#include "korvex/drawings/sheet_layout.h"
#include "korvex/host/parallel.h"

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
  std::vector<Sheet> sheets(plates.size());
  std::vector<std::exception_ptr> errors(plates.size());
  ParallelFor(plates.size(), [&](std::size_t i) {
    try {
      sheets[i] = LayOutSheet(plates[i], ProjectPlate(plates[i]), date);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);

  std::filesystem::create_directories(dir);
  std::vector<std::filesystem::path> files;
  for (std::size_t i = 0; i < plates.size(); ++i) {
    char position[16];
    std::snprintf(position, sizeof position, "%02d", plates[i].position);
    for (const SheetFormat& format : formats) {
      const auto file =
          dir / (std::string(position) + "-" + plates[i].ShortName() + "." + format.name);
      format.write(sheets[i], file);
      files.push_back(file);
    }
  }
  WriteMachiningList(plates, dir);
  files.push_back(dir / "holes.csv");
  files.push_back(dir / "holes.json");
  return files;
}

}  // namespace korvex::drawings
