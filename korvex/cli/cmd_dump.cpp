// `korvex dump DRAWING.kxd OUT.json`: the JSON dump of a saved drawing; `korvex dump --running
// OUT.json`: that of the drawing the running host serves (automation socket).
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/cli/stdout_file.h"
#include "korvex/host/document.h"
#include "korvex/io/file_write.h"
#include "korvex/io/outputs.h"
#include "korvex/server/running_host.h"

namespace korvex::cli {
namespace {

int Dump(const Args& args) {
  if (args.size() != 2) return UsageError("dump", "expected a drawing and the JSON file to write");
  // With "-" the dump alone goes to standard output, so that it can be piped on.
  if (args[0] == "--running") {
    WriteTextOrStdout(args[1], server::RunningDumpText());
    if (!IsStdout(args[1])) std::printf("%s: dump of the running drawing\n", args[1].c_str());
    return 0;
  }
  auto doc = Document::Load(args[0]);
  WriteTextOrStdout(args[1], DumpJson(*doc));
  if (!IsStdout(args[1])) std::printf("%s: %zu solids\n", args[1].c_str(), doc->SolidCount());
  return 0;
}

}  // namespace

KORVEX_COMMAND(dump, "dump", "DRAWING.kxd|--running OUT.json|-  write the drawing's JSON dump",
               Dump);

}  // namespace korvex::cli
