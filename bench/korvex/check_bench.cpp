// The overlap check (`korvex check`) against the number of solids: 1, 4, 16 and 64 copies of a
// type-1 mould, in a row along X and in a square grid, a grid of N boxes each overlapping its
// neighbours, and one plate with N pinned holes. The time per solid should stay about the same as
// the drawing grows. The mould is built once by `korvex build` with the plug-in of this build
// folder. Run as `out/build/bin/check_bench` (figures in bench/korvex/README.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/korvex/built_mould.h"
#include "korvex/host/document.h"
#include "korvex/modeller/overlaps.h"
#include "korvex/modeller/shapes.h"

namespace {

using bench::Mould;
using bench::Moulds;

void Check(benchmark::State& state, const std::shared_ptr<korvex::Document>& doc) {
  std::size_t overlaps = 0;
  for (auto _ : state) overlaps = korvex::FindOverlaps(*doc).size();
  state.counters["solids"] = static_cast<double>(doc->SolidCount());
  state.counters["overlaps"] = static_cast<double>(overlaps);
}

void MouldsInARow(benchmark::State& state) {
  if (!Mould()) return state.SkipWithError("korvex build failed");
  const int copies = static_cast<int>(state.range(0));
  Check(state, Moulds(copies, copies));
}

void MouldsInAGrid(benchmark::State& state) {
  if (!Mould()) return state.SkipWithError("korvex build failed");
  const int copies = static_cast<int>(state.range(0));
  Check(state, Moulds(copies, static_cast<int>(std::lround(std::sqrt(copies)))));
}

// Boxes of 10 mm at a pitch of 9 mm: each shares a strip of 1 mm with its neighbours.
void BoxesInAGrid(benchmark::State& state) {
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  auto doc = korvex::Document::Create();
  for (int i = 0; i < side * side; ++i)
    doc->AddSolid(korvex::shapes::MakeBox(0.010, 0.010, 0.010,
                                          gp_Pnt(0.009 * (i % side), 0.009 * (i / side), 0),
                                          gp_Vec(1, 0, 0), gp_Vec(0, 0, 1)));
  Check(state, doc);
}

// One plate with N holes and a pin in each, a little wider than its hole: every pin overlaps the
// plate, and the plate grows with N.
void PinsInAPlate(benchmark::State& state) {
  const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
  auto doc = korvex::Document::Create();
  const gp_Vec x(1, 0, 0), z(0, 0, 1);
  std::vector<TopoDS_Shape> holes;
  for (int i = 0; i < side * side; ++i) {
    const gp_Pnt at(0.020 * (i % side) + 0.010, 0.020 * (i / side) + 0.010, -0.005);
    holes.push_back(korvex::shapes::MakeCylinder(0.005, 0.030, at, x, z));
    doc->AddSolid(korvex::shapes::MakeCylinder(0.0051, 0.030, at, x, z));
  }
  doc->AddSolid(
      korvex::shapes::Cut(korvex::shapes::MakeBox(0.020 * side, 0.020 * side, 0.020,
                                                  gp_Pnt(0.010 * side, 0.010 * side, 0), x, z),
                          holes));
  Check(state, doc);
}

}  // namespace

BENCHMARK(MouldsInARow)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(MouldsInAGrid)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxesInAGrid)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond);
BENCHMARK(PinsInAPlate)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
