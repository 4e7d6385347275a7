// ExchangeSort with the rule's exact outcome in near-linear time. The rule's n - 1 passes cost
// n² comparisons, minutes for a link table of 400 000 rows. Two shortcuts give the same result:
// - When no two entries of equal value differ (in value bits or companion), the order among
//   equal entries cannot be seen, and any sort gives the rule's result.
// - Otherwise the passes are run only until the values stand sorted: from then on every pass
//   moves the first entry of each run of equal values to the end of its run, so the passes left
//   come down to one rotation per run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "fendrel/catalogue/catalogue.h"

namespace fendrel {
namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sorts when the order of equal entries cannot matter; false (nothing changed) when it can.
bool SortWhenTiesAreAlike(std::vector<double>& values, std::vector<double>* companions) {
  if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
    return false;
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::size_t a = order[i - 1], b = order[i];
    if (values[a] != values[b]) continue;
    if (!SameBits(values[a], values[b])) return false;
    if (companions && !SameBits((*companions)[a], (*companions)[b])) return false;
  }
  std::vector<double> sorted(values.size());
  for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = values[order[i]];
  values = std::move(sorted);
  if (companions) {
    std::vector<double> moved(companions->size());
    for (std::size_t i = 0; i < order.size(); ++i) moved[i] = (*companions)[order[i]];
    *companions = std::move(moved);
  }
  return true;
}

}  // namespace

void ExchangeSort(std::vector<double>& values, std::vector<double>* companions) {
  if (SortWhenTiesAreAlike(values, companions)) return;
  const std::size_t n = values.size();
  const auto swap = [&](std::size_t i) {
    std::swap(values[i], values[i + 1]);
    if (companions) std::swap((*companions)[i], (*companions)[i + 1]);
  };
  std::size_t pass = 0;
  for (; pass + 1 < n; ++pass) {
    bool sorted = true;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (values[i] >= values[i + 1]) swap(i);
      if (i > 0 && !(values[i - 1] <= values[i])) sorted = false;
    }
    if (n >= 2 && !(values[n - 2] <= values[n - 1])) sorted = false;
    if (sorted) {
      ++pass;
      break;
    }
  }
  if (pass + 1 >= n) return;
  // Sorted with passes left: each one rotates every run of equal values left by one. (Values
  // that compare unequal to themselves cannot be here: they stop the array counting as sorted.)
  const std::size_t left = n - 1 - pass;
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start + 1;
    while (end < n && values[end] == values[start]) ++end;
    const std::size_t k = end - start;
    if (k > 1) {
      const std::size_t r = left % k;
      std::rotate(values.begin() + start, values.begin() + start + r, values.begin() + end);
      if (companions)
        std::rotate(companions->begin() + start, companions->begin() + start + r,
                    companions->begin() + end);
    }
    start = end;
  }
}

}  // namespace fendrel
