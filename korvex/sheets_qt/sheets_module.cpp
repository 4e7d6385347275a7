// The sheet painters as a module (libkorvex-sheets.so) that `korvex drawings` loads when it writes
// PDF or SVG, so that no other command of the program starts Qt. The entry hands out the writers.
#include "korvex/sheets_qt/sheets_module.h"

#include "korvex/sheets_qt/painter_sheet.h"

extern "C" __attribute__((visibility("default"))) int KORVEX_SHEETS_ENTRY(
    korvex::drawings::SheetFormat* formats, int capacity) {
  const korvex::drawings::SheetFormat painted[] = {korvex::sheets::PdfFormat(),
                                                   korvex::sheets::SvgFormat()};
  int n = 0;
  for (const auto& f : painted)
    if (n < capacity) formats[n++] = f;
  return n;
}
