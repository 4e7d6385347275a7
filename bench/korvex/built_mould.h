// The drawing of a type-1 mould (296_346), built once per program by `korvex build` with the
// plug-in of this build folder, and copies of it side by side: the host benchmarks' input of the
// size a user's job has.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "korvex/host/document.h"
#include "korvex/modeller/shapes.h"

namespace bench {

inline std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

// Null when the build fails.
inline std::shared_ptr<korvex::Document> Mould() {
  static const std::shared_ptr<korvex::Document> mould = [] {
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("built-mould-" + std::to_string(::getpid()));
    const std::string env = "XDG_CONFIG_HOME=" + Quoted(work / "config") + " ";
    std::shared_ptr<korvex::Document> doc;
    if (std::system((env + Quoted(KORVEX_EXE) + " register " + Quoted(FENDREL_LIBRARY) +
                     " >/dev/null && " + env + Quoted(KORVEX_EXE) +
                     " build --type 1 --size 296_346 --no-picture --out " + Quoted(work / "mould") +
                     " >/dev/null")
                        .c_str()) == 0)
      doc = korvex::Document::Load(work / "mould" / "drawing.kxd");
    std::filesystem::remove_all(work);
    return doc;
  }();
  return mould;
}

// `copies` of the mould, `perRow` to a row along X, rows along Y, each a metre from the next.
inline std::shared_ptr<korvex::Document> Moulds(int copies, int perRow) {
  auto doc = korvex::Document::Create();
  const auto mould = Mould();
  for (int i = 0; i < copies; ++i) {
    gp_Trsf move;
    move.SetTranslation(gp_Vec(1.0 * (i % perRow), 1.0 * (i / perRow), 0));
    for (const korvex::SolidPtr& s : mould->Solids()) {
      auto copy = doc->AddSolid(korvex::shapes::Moved(s->shape, move), 0, s->colour);
      for (const auto& record : s->records) doc->AddRecord(*copy, record);
    }
  }
  return doc;
}

}  // namespace bench
