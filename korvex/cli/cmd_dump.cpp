// `korvex dump DRAWING.kxd OUT.json`: the JSON dump of a saved drawing; `korvex dump --running
// OUT.json`: that of the drawing the running host serves (automation socket).
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/server/running_host.h"

namespace korvex::cli {
namespace {

int Dump(const Args& args) {
  if (args.size() != 2) return UsageError("dump", "expected a drawing and the JSON file to write");
  // With the dump on standard output the summary goes to the error stream.
  FILE* summary = args[1] == "-" ? stderr : stdout;
  if (args[0] == "--running") {
    WriteFileAtomically(args[1], server::RunningDumpText());
    std::fprintf(summary, "%s: dump of the running drawing\n", args[1].c_str());
    return 0;
  }
  auto doc = Document::Load(args[0]);
  WriteDumpJson(*doc, args[1]);
  std::fprintf(summary, "%s: %zu solids\n", args[1].c_str(), doc->SolidCount());
  return 0;
}

}  // namespace

KORVEX_COMMAND(dump, "dump", "DRAWING.kxd|--running OUT.json|-  write the drawing's JSON dump",
               Dump);

}  // namespace korvex::cli
