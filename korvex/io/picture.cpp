// The picture writer as the host hands it out: it checks what it is asked for, then renders with
// the picture module beside the host's library (picture/), loaded at the first picture, so that
// the commands that make no picture never load OCCT's 3D view and OpenGL.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "korvex/io/host_module.h"
#include "korvex/io/outputs.h"
#include "korvex/picture/picture_module.h"

namespace korvex {

void WritePicture(const Document& doc, const std::filesystem::path& file, int width, int height) {
  PictureOptions options;
  options.width = width;
  options.height = height;
  WritePicture(doc, file, options);
}

void WritePicture(const Document& doc, const std::filesystem::path& file,
                  const PictureOptions& options) {
  if (!(options.transparency >= 0 && options.transparency <= 1))
    throw std::runtime_error(file.string() + ": a transparency must lie between 0 and 1");
  const int width = options.width;
  const int height = options.height;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw std::runtime_error(file.string() + ": a picture size of " + std::to_string(width) +
                             " x " + std::to_string(height) + " pixels is not possible");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    throw NoDisplayError(
        file.string() +
        ": no picture without an X display (DISPLAY is not set; run under xvfb-run)");
  static std::string error;
  static const auto render = reinterpret_cast<PictureEntry>(
      HostModuleEntry(KORVEX_PICTURE_MODULE, KORVEX_NAME_OF(KORVEX_PICTURE_ENTRY), error));
  if (render == nullptr)
    throw std::runtime_error(file.string() +
                             ": no picture: the picture module cannot be loaded: " + error);
  render(doc, file, options);
}

}  // namespace korvex
