// Sheets as PDF and SVG, drawn with Qt's painters (QPdfWriter, QSvgGenerator) at true paper size.
// No window system is needed: without a running Qt application one is made on the "offscreen"
// platform, so the writers work in CI without a display.
#pragma once

#include <filesystem>

#include "korvex/drawings/plate_drawings.h"
#include "korvex/drawings/sheet.h"

namespace korvex::sheets {

// Both throw std::runtime_error naming the file when it cannot be written.
void WritePdfSheet(const drawings::Sheet& sheet, const std::filesystem::path& file);
void WriteSvgSheet(const drawings::Sheet& sheet, const std::filesystem::path& file);

drawings::SheetFormat PdfFormat();
drawings::SheetFormat SvgFormat();

}  // namespace korvex::sheets
