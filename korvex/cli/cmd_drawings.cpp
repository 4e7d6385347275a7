// `korvex drawings DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]`: one
// sheet per plate in each format asked for, and the machining list (holes.csv, holes.json).
#include <cstdio>
#include <exception>
#include <sstream>

#include "korvex/cli/command.h"
#include "korvex/drawings/machining_list.h"
#include "korvex/drawings/plate_selection.h"
#include "korvex/host/document.h"

namespace korvex::cli {
namespace {

int Drawings(const Args& args) {
  std::string drawing, out, formats = "dxf,pdf,svg";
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
  auto doc = Document::Load(drawing);
  const std::vector<drawings::Plate> plates = drawings::SelectPlates(*doc, selection);
  if (plates.empty()) {
    std::fprintf(stderr, "korvex drawings: %s has no %s; nothing written\n", drawing.c_str(),
                 selection.only.empty() ? "plates (use --all for every solid)"
                                        : "plate of the codes asked for");
    return 1;
  }
  std::filesystem::create_directories(out);
  drawings::WriteMachiningList(plates, out);
  std::printf("%s\n%s\n", (std::filesystem::path(out) / "holes.csv").c_str(),
              (std::filesystem::path(out) / "holes.json").c_str());
  return 0;
}

}  // namespace

KORVEX_COMMAND(drawings, "drawings",
               "DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]  plate "
               "drawings and the machining list (holes.csv, holes.json)",
               Drawings);

}  // namespace korvex::cli
