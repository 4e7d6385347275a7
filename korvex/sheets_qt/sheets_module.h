// The entry of the sheet-painter module: it fills `formats` with at most `capacity` writers (PDF,
// SVG) and returns how many it filled. Looked up by name with dlsym.
#pragma once

#include "korvex/drawings/plate_drawings.h"

#define KORVEX_SHEETS_ENTRY korvex_sheet_formats
using SheetsEntry = int (*)(korvex::drawings::SheetFormat* formats, int capacity);
