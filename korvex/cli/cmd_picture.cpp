// `korvex picture DRAWING.kxd OUT.png [--size WxH] [--see-through PREFIX ...]`: a shaded picture of
// a saved drawing. Solids whose CODE begins with a given prefix are drawn partly transparent, so a
// mould's pins, bushes and screws show inside its plates ("--see-through K").
#include <cstdio>
#include <string>

#include "korvex/cli/command.h"
#include "korvex/cli/stdout_file.h"
#include "korvex/host/document.h"
#include "korvex/io/outputs.h"

namespace korvex::cli {
namespace {

constexpr const char* kName = "picture";

bool ParseSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    return used == text.size() - x - 1 && width > 0 && height > 0;
  } catch (const std::exception&) {
    return false;
  }
}

int Picture(const Args& args) {
  if (args.size() < 2) return UsageError(kName, "expected a drawing and the PNG file to write");
  PictureOptions options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--size" && hasValue) {
      if (!ParseSize(args[++i], options.width, options.height))
        return UsageError(kName, "--size takes WIDTHxHEIGHT in pixels, not \"" + args[i] + "\"");
    } else if (args[i] == "--see-through" && hasValue) {
      options.seeThroughCodes.push_back(args[++i]);
    } else {
      return UsageError(kName, "unknown argument \"" + args[i] + "\"");
    }
  }
  auto doc = Document::Load(args[0]);
  WriteFileOrStdout(args[1], ".png",
                    [&](const std::filesystem::path& file) { WritePicture(*doc, file, options); });
  if (!IsStdout(args[1]))
    std::printf("%s: picture of %zu solids\n", args[1].c_str(), doc->SolidCount());
  return 0;
}

}  // namespace

KORVEX_COMMAND(picture, "picture",
               "DRAWING.kxd OUT.png|- [--size WxH] [--see-through CODE-PREFIX ...]  draw a picture",
               Picture);

}  // namespace korvex::cli
