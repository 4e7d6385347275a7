// The glTF file of a type-1 mould (296_346) on its own: the parts meshed once, as the exports mesh
// them, then the file written again and again. Reported: the write's time (median of the
// repetitions) and the file's size, to weigh a change of the writer by.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "korvex/io/assembly.h"
#include "korvex/io/assembly_writers.h"
#include "plugin_build.h"

namespace fs = std::filesystem;

namespace {

void BM_WriteGlb(benchmark::State& state) {
  bench::Built b;
  try {
    b = bench::BuildMould(1, "296_346", false);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  b.doc->FinishPendingWork();
  const korvex::Assembly assembly = korvex::MakeAssembly(*b.doc);
  for (const korvex::AssemblyPart& part : assembly.parts) korvex::MeshPart(part);
  // The root node is named after the file: one name, whatever the process.
  const fs::path dir = fs::temp_directory_path() / ("korvex-glb-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (auto _ : state) korvex::WriteGlbAssembly(assembly, dir / "mould.glb");
  state.counters["bytes"] = static_cast<double>(fs::file_size(dir / "mould.glb"));
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RegisterPlugin();
  benchmark::RegisterBenchmark("BM_WriteGlb/type1/296_346", BM_WriteGlb)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(7)
      ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
