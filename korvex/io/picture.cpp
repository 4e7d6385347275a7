// The picture writer as the host hands it out: it checks what it is asked for, then renders with
// the picture module beside the host's library (picture/), loaded at the first picture, so that
// the commands that make no picture never load OCCT's 3D view and OpenGL.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "korvex/io/outputs.h"
#include "korvex/picture/picture_module.h"

#define KORVEX_STRING(x) #x
#define KORVEX_NAME_OF(x) KORVEX_STRING(x)

namespace korvex {
namespace {

struct LoadedRenderer {
  PictureEntry entry = nullptr;
  std::string error;  // why there is no entry
};

// The module is looked for beside the library this code is in, wherever the program is.
LoadedRenderer LoadRenderer() {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<const void*>(&LoadRenderer), &self) == 0 ||
      self.dli_fname == nullptr)
    return {nullptr, "the host's library cannot be found"};
  const std::filesystem::path module =
      std::filesystem::path(self.dli_fname).parent_path() / KORVEX_PICTURE_MODULE;
  // Kept loaded to the end: OCCT's clean-up at exit runs code of the module.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {nullptr, ::dlerror()};
  auto entry =
      reinterpret_cast<PictureEntry>(::dlsym(handle, KORVEX_NAME_OF(KORVEX_PICTURE_ENTRY)));
  if (entry == nullptr) return {nullptr, module.string() + " is not the picture module"};
  return {entry, {}};
}

}  // namespace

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
  static const LoadedRenderer renderer = LoadRenderer();
  if (renderer.entry == nullptr)
    throw std::runtime_error(
        file.string() + ": no picture: the picture module cannot be loaded: " + renderer.error);
  renderer.entry(doc, file, options);
}

}  // namespace korvex
