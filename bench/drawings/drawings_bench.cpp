// All plate drawings of a type-1 mould at the middle size of the shipped catalogue, in all three
// formats with the machining list, as `korvex drawings` writes them: from the loaded drawing to
// the last file (hole recognition, hidden-line removal, layout, DXF, PDF, SVG). The mould is built
// once by `korvex build` with the plug-in of this build folder. The target is under one second on
// two cores: run it as `taskset -c 0,1 out/build/bin/drawings_bench`.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "korvex/drawings/plate_drawings.h"
#include "korvex/host/document.h"
#include "korvex/sheets_qt/painter_sheet.h"
#include "tests/common/mould_sizes.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

void AllSheetsOfAType1Mould(benchmark::State& state) {
  const fs::path bin = FENDREL_BIN_DIR;
  const auto sizes = korvex::test::ThreeMouldSizes(korvex::test::ShippedMouldSizes(bin));
  const std::string size = sizes.at(1);
  const fs::path work =
      fs::temp_directory_path() / ("drawings-bench-" + std::to_string(::getpid()));
  const std::string env = "XDG_CONFIG_HOME=" + Quoted(work / "config") + " ";
  if (std::system((env + Quoted(KORVEX_EXE) + " register " + Quoted(FENDREL_LIBRARY) +
                   " >/dev/null && " + env + Quoted(KORVEX_EXE) + " build --type 1 --size " + size +
                   " --no-picture --out " + Quoted(work / "mould") + " >/dev/null")
                      .c_str()) != 0) {
    state.SkipWithError("korvex build failed");
    return;
  }
  const auto doc = korvex::Document::Load(work / "mould" / "drawing.kxd");
  const std::vector<korvex::drawings::SheetFormat> formats = {
      korvex::drawings::DxfFormat(), korvex::sheets::PdfFormat(), korvex::sheets::SvgFormat()};
  std::size_t files = 0;
  for (auto _ : state) {
    const auto plates = korvex::drawings::SelectPlates(*doc, {});
    files = korvex::drawings::WritePlateDrawings(plates, work / "drawings", formats, "2026-01-01")
                .size();
  }
  state.SetLabel("type 1, " + size);
  state.counters["files"] = static_cast<double>(files);
  fs::remove_all(work);
}

}  // namespace

BENCHMARK(AllSheetsOfAType1Mould)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_MAIN();
