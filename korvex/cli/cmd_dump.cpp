// `korvex dump DRAWING.kxd OUT.json`: the JSON dump of a saved drawing.
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/host/document.h"
#include "korvex/io/outputs.h"

namespace korvex::cli {
namespace {

int Dump(const Args& args) {
  if (args.size() != 2) return UsageError("dump", "expected a drawing and the JSON file to write");
  auto doc = Document::Load(args[0]);
  WriteDumpJson(*doc, args[1]);
  std::printf("%s: %zu solids\n", args[1].c_str(), doc->SolidCount());
  return 0;
}

}  // namespace

KORVEX_COMMAND(dump, "dump", "DRAWING.kxd OUT.json  write the drawing's JSON dump", Dump);

}  // namespace korvex::cli
