// Writing the STEP file of 1, 4 and 16 type-1 moulds (296_346) in a row, as the exports write it:
// the product structure of the finished drawing, then the file, on one thread. Reported: the time
// per file (medians of 7 repetitions), the file's size and its solids. The mould is built once by
// `korvex build` with the plug-in of this build folder. Run as
// `taskset -c 0 out/build/bin/step_bench` (figures in bench/korvex/README.md).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/korvex/built_mould.h"
#include "korvex/io/assembly.h"
#include "korvex/io/assembly_writers.h"

namespace {

void StepFile(benchmark::State& state) {
  if (!bench::Mould()) return state.SkipWithError("korvex build failed");
  const int copies = static_cast<int>(state.range(0));
  const auto doc = bench::Moulds(copies, copies);
  const korvex::Assembly assembly = korvex::MakeAssembly(*doc);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("step-bench-" + std::to_string(::getpid()) + ".step");
  for (auto _ : state) korvex::WriteStepAssembly(assembly, file);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["solids"] = static_cast<double>(assembly.instances.size());
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(StepFile)->Arg(1)->Arg(4)->Arg(16)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);
BENCHMARK_MAIN();
