// `korvex drawings DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]`: one
// sheet per plate in each format asked for (without --format, every one this program writes: DXF,
// and PDF and SVG unless built headless), and the machining list (holes.csv, holes.json).
#include <cstdio>
#include <exception>
#include <sstream>

#include "korvex/cli/command.h"
#include "korvex/drawings/plate_drawings.h"
#include "korvex/drawings/plate_selection.h"
#include "korvex/host/document.h"
#ifdef KORVEX_WITH_SHEET_PAINTERS
#include "korvex/sheets_qt/painter_sheet.h"
#endif

namespace korvex::cli {
namespace {

std::vector<drawings::SheetFormat> KnownFormats() {
  std::vector<drawings::SheetFormat> known = {drawings::DxfFormat()};
#ifdef KORVEX_WITH_SHEET_PAINTERS
  known.push_back(sheets::PdfFormat());
  known.push_back(sheets::SvgFormat());
#endif
  return known;
}

// "dxf,pdf" as writers, in the order given; false with the name that is not known.
bool ParseFormats(const std::string& list, std::vector<drawings::SheetFormat>& out,
                  std::string& unknown) {
  const std::vector<drawings::SheetFormat> known = KnownFormats();
  std::stringstream items(list);
  for (std::string item; std::getline(items, item, ',');) {
    bool found = false;
    for (const auto& f : known)
      if (item == f.name) {
        out.push_back(f);
        found = true;
      }
    if (!found) {
      unknown = item;
      return false;
    }
  }
  return !out.empty();
}

int Drawings(const Args& args) {
  std::string drawing, out, formats;  // empty: every format this program writes
  drawings::PlateSelection selection;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--out" && hasValue) {
      out = args[++i];
    } else if (a == "--format" && hasValue) {
      formats = args[++i];
    } else if (a == "--all") {
      selection.all = true;
    } else if (a == "--only") {
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
        selection.only.push_back(args[++i]);
      if (selection.only.empty()) return UsageError("drawings", "--only needs at least one code");
    } else if (a.rfind("--", 0) == 0 || !drawing.empty()) {
      return UsageError("drawings", "unexpected argument \"" + a + "\"");
    } else {
      drawing = a;
    }
  }
  if (drawing.empty() || out.empty())
    return UsageError("drawings", "expected a drawing and --out DIR");
  std::vector<drawings::SheetFormat> writers;
  if (formats.empty())
    writers = KnownFormats();
  else if (std::string unknown; !ParseFormats(formats, writers, unknown))
    return UsageError("drawings", "unknown format \"" + unknown + "\" (this program writes dxf" +
                                      (KnownFormats().size() > 1 ? ", pdf, svg)" : ")"));
  auto doc = Document::Load(drawing);
  const std::vector<drawings::Plate> plates = drawings::SelectPlates(*doc, selection);
  if (plates.empty()) {
    std::fprintf(stderr, "korvex drawings: %s has no %s; nothing written\n", drawing.c_str(),
                 selection.only.empty() ? "plates (use --all for every solid)"
                                        : "plate of the codes asked for");
    return 1;
  }
  for (const auto& file : drawings::WritePlateDrawings(plates, out, writers, drawings::TodayIso()))
    std::printf("%s\n", file.c_str());
  return 0;
}

}  // namespace

KORVEX_COMMAND(drawings, "drawings",
               "DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]  plate "
               "drawings and the machining list (holes.csv, holes.json)",
               Drawings);

}  // namespace korvex::cli
