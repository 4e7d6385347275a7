// A complete mould of each type at the smallest, the middle and the largest size of the shipped
// catalogue, built headless by the plug-in as `korvex build` runs it, against the least work that
// makes the same solids. Each repetition builds once (the build: from the size dialog's OK to the
// finished solids, as `korvex build --timings` counts it), then makes every finished solid again
// from the modeller's recipes with the least work (single-threaded), and checks that both have
// the same volumes. Reported (medians of the repetitions): the build's time, its processor time
// (every core), the reference's time, build / reference, and the exports' time.
//
// "plain" runs the modeller with every shortcut off: each operation done in full when asked.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "korvex/host/document.h"
#include "korvex/host/recipe.h"
#include "korvex/io/outputs.h"
#include "korvex/modeller/shapes.h"
#include "least_work.h"
#include "plugin_build.h"
#include "tests/common/mould_sizes.h"

namespace fs = std::filesystem;

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Every finished solid made again with the least work; false where a volume differs.
bool Reference(const korvex::Document& doc, double& ms, double& cpuMs, std::string& why) {
  std::vector<std::pair<int, korvex::RecipePtr>> recipes;
  for (const korvex::SolidPtr& s : doc.Solids()) recipes.emplace_back(s->tag, s->recipe);
  std::vector<TopoDS_Shape> made;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuMs();
  for (const auto& [tag, recipe] : recipes) {
    if (!recipe) {
      why = "solid " + std::to_string(tag) + " has no recipe";
      return false;
    }
    made.push_back(bench::LeastWork(*recipe));
  }
  ms = MsSince(start);
  cpuMs = CpuMs() - cpu;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const double want = korvex::shapes::Volume(doc.FindSolid(recipes[i].first)->shape);
    const double got = korvex::shapes::Volume(made[i]);
    if (std::abs(got - want) > 1e-9 * std::abs(want)) {
      why = "solid " + std::to_string(recipes[i].first) + ": the reference's volume " +
            std::to_string(got * 1e9) + " mm3, the build's " + std::to_string(want * 1e9);
      return false;
    }
  }
  return true;
}

void BM_Mould(benchmark::State& state, int type, std::string size, bool plain) {
  const fs::path out =
      fs::temp_directory_path() / ("korvex-build-bench-" + std::to_string(getpid()));
  double build = 0, buildCpu = 0, reference = 0, referenceCpu = 0, exportMs = 0;
  for (auto _ : state) {
    bench::Built b;
    try {
      b = bench::BuildMould(type, size, plain);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    double refMs = 0, refCpu = 0;
    std::string why;
    if (!Reference(*b.doc, refMs, refCpu, why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    korvex::OutputOptions options;
    options.picture = false;
    korvex::WriteOutputs(*b.doc, out, options);
    exportMs += MsSince(start);
    state.SetIterationTime(b.buildMs / 1e3);
    build += b.buildMs, buildCpu += b.buildCpuMs, reference += refMs, referenceCpu += refCpu;
  }
  fs::remove_all(out);
  const double n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / n;
  state.counters["build_cpu_ms"] = buildCpu / n;
  state.counters["reference_ms"] = reference / n;
  state.counters["ratio"] = build / reference;
  state.counters["cpu_ratio"] = buildCpu / referenceCpu;
  state.counters["export_ms"] = exportMs / n;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RegisterPlugin();
  const std::vector<std::string> chosen =
      korvex::test::ThreeMouldSizes(korvex::test::ShippedMouldSizes(FENDREL_BIN_DIR));
  if (chosen.empty()) return 1;
  for (bool plain : {false, true})
    for (int type = 1; type <= 3; ++type)
      for (const std::string& size : chosen)
        benchmark::RegisterBenchmark(
            ("BM_Mould/type" + std::to_string(type) + "/" + size + (plain ? "/plain" : "/host"))
                .c_str(),
            BM_Mould, type, size, plain)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
