// The plate drawings module's entry (`korvex drawings`, see korvex/cli/cmd_drawings.cpp): one
// sheet per plate in each format asked for (without --format, every one this program writes: DXF,
// and PDF and SVG unless built headless), and the machining list (holes.csv, holes.json).
#include <cstdio>
#include <exception>
#include <sstream>

#include "korvex/cli/command_module.h"
#include "korvex/drawings/plate_drawings.h"
#include "korvex/drawings/plate_selection.h"
#include "korvex/host/document.h"
#include "korvex/io/host_module.h"
#ifdef KORVEX_SHEETS_MODULE
#include "korvex/sheets_qt/sheets_module.h"
#endif

namespace korvex::cli {
namespace {

#ifdef KORVEX_SHEETS_MODULE
// The PDF and SVG writers of the painter module, loaded only now so that the other commands never
// start Qt. None when the module cannot be loaded (said on stderr once).
std::vector<drawings::SheetFormat> PaintedFormats() {
  static const std::vector<drawings::SheetFormat> formats = [] {
    std::string error;
    auto entry = reinterpret_cast<SheetsEntry>(
        HostModuleEntry(KORVEX_SHEETS_MODULE, KORVEX_NAME_OF(KORVEX_SHEETS_ENTRY), error));
    if (entry == nullptr) {
      std::fprintf(stderr, "korvex drawings: PDF and SVG cannot be written: %s\n", error.c_str());
      return std::vector<drawings::SheetFormat>{};
    }
    std::vector<drawings::SheetFormat> out(4);
    out.resize(static_cast<std::size_t>(entry(out.data(), static_cast<int>(out.size()))));
    return out;
  }();
  return formats;
}
#endif

std::vector<drawings::SheetFormat> KnownFormats() {
  std::vector<drawings::SheetFormat> known = {drawings::DxfFormat()};
#ifdef KORVEX_SHEETS_MODULE
  for (const auto& f : PaintedFormats()) known.push_back(f);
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
}  // namespace korvex::cli

KORVEX_MODULE_COMMAND(const korvex::cli::Args& args) {
  return korvex::cli::Drawings(args);
}
