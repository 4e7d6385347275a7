// The exchange sort of a link table's lengths at 10 000, 100 000 and 400 000 rows, in the row
// orders a grown table can have: already sorted, falling, shuffled, and few distinct lengths
// whose companions differ (the ties whose order the result must keep), shuffled, sorted and
// falling. Every
// order should cost about n log n; the rule's own passes cost n².
// Run as `out/build/bin/exchange_sort_bench`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "fendrel/catalogue/catalogue.h"

namespace {

enum Order { kSorted, kFalling, kShuffled, kFewLengths, kFewLengthsSorted, kFewLengthsFalling };

void Table(Order order, std::size_t n, std::vector<double>& values,
           std::vector<double>& companions) {
  std::mt19937 random(7);
  values.resize(n);
  companions.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool few = order >= kFewLengths;
    values[i] =
        few ? 10.0 + 5.0 * static_cast<double>(i % 12) : 10.0 + 0.001 * static_cast<double>(i);
    companions[i] = static_cast<double>(i % 1000);
  }
  if (order == kFalling) std::reverse(values.begin(), values.end());
  if (order == kShuffled || order == kFewLengths) {
    std::shuffle(values.begin(), values.end(), random);
    std::shuffle(companions.begin(), companions.end(), random);
  }
  if (order == kFewLengthsSorted) std::sort(values.begin(), values.end());
  if (order == kFewLengthsFalling) std::sort(values.begin(), values.end(), std::greater<>());
}

void BM_ExchangeSort(benchmark::State& state) {
  const auto order = static_cast<Order>(state.range(0));
  const auto n = static_cast<std::size_t>(state.range(1));
  std::vector<double> values, companions;
  for (auto _ : state) {
    state.PauseTiming();
    Table(order, n, values, companions);
    state.ResumeTiming();
    fendrel::ExchangeSort(values, &companions);
    benchmark::DoNotOptimize(values.data());
  }
  static const char* const names[] = {"sorted",
                                      "falling",
                                      "shuffled",
                                      "few lengths shuffled",
                                      "few lengths sorted",
                                      "few lengths falling"};
  state.SetLabel(names[order]);
}

}  // namespace

BENCHMARK(BM_ExchangeSort)
    ->ArgsProduct({{kSorted, kFalling, kShuffled, kFewLengths, kFewLengthsSorted,
                    kFewLengthsFalling},
                   {10000, 100000, 400000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_MAIN();
