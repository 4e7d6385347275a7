// All the files of a finished drawing in one folder.
#include "korvex/io/outputs.h"

#include <system_error>

#include "korvex/host/document.h"

namespace korvex {

std::vector<std::filesystem::path> WriteOutputs(const Document& doc,
                                                const std::filesystem::path& dir,
                                                const OutputOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw std::runtime_error(dir.string() + ": cannot create the output folder: " + ec.message());
  std::vector<std::filesystem::path> written;
  auto add = [&](const char* name, auto&& write) {
    const auto file = dir / name;
    write(file);
    written.push_back(file);
    if (options.onWritten) options.onWritten(file);
  };
  add("drawing.kxd", [&](const auto& f) { doc.Save(f); });
  add("drawing.json", [&](const auto& f) { WriteDumpJson(doc, f); });
  add("mould.step", [&](const auto& f) { WriteStep(doc, f); });
  add("mould.glb", [&](const auto& f) { WriteGlb(doc, f); });
  add("bom.csv", [&](const auto& f) { WriteBomCsv(doc, f); });
  add("bom.json", [&](const auto& f) { WriteBomJson(doc, f); });
  if (options.picture) {
    try {
      add("mould.png", [&](const auto& f) { WritePicture(doc, f); });
    } catch (const std::exception& e) {
      if (!options.onPictureError) throw;
      options.onPictureError(e.what());
    }
  }
  return written;
}

}  // namespace korvex
