// `korvex drawings DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]`: the
// plate drawings and the machining list, made by the plate drawings module
// (korvex/drawings/drawings_command.cpp), so that the other commands start without OCCT's
// hidden-line removal and the DXF library.
#include "korvex/cli/command.h"
#include "korvex/cli/command_module.h"

namespace korvex::cli {
namespace {

int Drawings(const Args& args) {
  return RunCommandModule("drawings", KORVEX_PLATE_DRAWINGS_MODULE, args);
}

}  // namespace

KORVEX_COMMAND(drawings, "drawings",
               "DRAWING.kxd --out DIR [--format dxf,pdf,svg] [--only CODE...] [--all]  plate "
               "drawings and the machining list (holes.csv, holes.json)",
               Drawings);

}  // namespace korvex::cli
