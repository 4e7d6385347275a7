// All sheets of a drawing's chosen plates, in each format asked for, with the machining list
// beside them. The formats are writers handed in, so that this library needs no painter: DXF is
// here, PDF and SVG come from the Qt painters (korvex/sheets_qt) where a program links them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "korvex/drawings/plate_selection.h"
#include "korvex/drawings/sheet.h"

namespace korvex::drawings {

struct SheetFormat {
  const char* name;  // "dxf": also the files' suffix
  // Writes straight to `file`; the caller makes the replacement of an old sheet atomic.
  void (*write)(const Sheet& sheet, const std::filesystem::path& file);
};

// The DXF writer; the others are added by whoever links them.
SheetFormat DxfFormat();

// Today's date (UTC) as YYYY-MM-DD.
std::string TodayIso();

// Sheets are named "<position>-<family>-<tag>.<format>" ("02-K20-19.pdf"), then holes.csv and
// holes.json; returns every file written, in that order. Throws std::runtime_error naming a file
// that cannot be written.
std::vector<std::filesystem::path> WritePlateDrawings(const std::vector<Plate>& plates,
                                                      const std::filesystem::path& dir,
                                                      const std::vector<SheetFormat>& formats,
                                                      const std::string& date);

}  // namespace korvex::drawings
