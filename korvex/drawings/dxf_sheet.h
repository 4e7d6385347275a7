// A sheet as DXF (AutoCAD 2000 format, through Debian's dxflib), in true size: the views are the
// plate at 1:1 in millimetres, the frame, table and title block enlarged by the sheet's scale, so
// that a CAM program takes the geometry as it is. One layer per pen; hidden lines dashed.
#pragma once

#include <filesystem>

#include "korvex/drawings/sheet.h"

namespace korvex::drawings {

// Throws std::runtime_error naming the file when it cannot be written.
void WriteDxfSheet(const Sheet& sheet, const std::filesystem::path& file);

}  // namespace korvex::drawings
