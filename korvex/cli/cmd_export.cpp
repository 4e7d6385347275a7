// `korvex export DRAWING.kxd DIR`: every output of a saved drawing into DIR. Without an X display
// the picture is reported and left out; the other files are still written.
#include <cstdio>

#include "korvex/cli/command.h"
#include "korvex/host/document.h"
#include "korvex/io/outputs.h"

namespace korvex::cli {
namespace {

int Export(const Args& args) {
  if (args.size() != 2) return UsageError("export", "expected a drawing and an output folder");
  auto doc = Document::Load(args[0]);
  OutputOptions options;
  bool pictureFailed = false;
  options.onPictureError = [&](const std::string& message) {
    std::fprintf(stderr, "korvex export: %s\n", message.c_str());
    pictureFailed = true;
  };
  for (const auto& file : WriteOutputs(*doc, args[1], options)) std::printf("%s\n", file.c_str());
  return pictureFailed ? 1 : 0;
}

}  // namespace

KORVEX_COMMAND(export_, "export",
               "DRAWING.kxd DIR  write the drawing, dump, STEP, glTF, BOM and picture", Export);

}  // namespace korvex::cli
