// ExchangeSort with the rule's exact outcome in n log n time, whatever the order of the rows. The
// rule's n - 1 passes cost n² comparisons, minutes for a link table of 400 000 rows. What the
// passes do can be told without running them:
// - A value that compares unequal to everything (NaN) is never swapped: it stays where it is and
//   the stretches between such values are sorted apart, each by all n - 1 passes.
// - After n - 1 passes a stretch is sorted, so only the order within each run of equal values is
//   left to find. One pass takes along the first entry that is greater than all before it until a
//   strictly greater one comes, and moves every other entry one place to the left.
// - Take the entries of one value in their order, and let an entry's count be the entries with a
//   greater value to its left. A pass lowers every count above 0 by one, moving such an entry
//   left past the one entry taken along over it; no entry of its value passes it. The entries
//   whose count is 0 lead the value's order; the first of them, when the pass reaches it, is
//   greater than all before it and is taken past the other 0s, to stand behind the last of them.
// - So the entries of one value behave as a queue: before pass p the entries whose count was
//   p - 1 join its end in their order, and each pass moves its front to its end. The queue
//   after the last pass, then the entries whose count never came down to 0, is the run's order.
// The queue is a balanced tree (a treap by position), so a rotation by many passes at once and
// an append cost log n each.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "fendrel/catalogue/catalogue.h"

namespace fendrel {
namespace {

// Entry indices in a queue that can be rotated by any number of steps at once.
class RotatingQueue {
 public:
  void Clear() {
    nodes_.clear();
    root_ = kNone;
  }
  std::size_t Size() const { return SizeOf(root_); }
  void PushBack(std::size_t entry) {
    nodes_.push_back({entry, NextPriority(), kNone, kNone, 1});
    root_ = Merge(root_, static_cast<int>(nodes_.size() - 1));
  }
  // As `steps` times taking the front entry and putting it at the end.
  void RotateLeft(std::size_t steps) {
    if (Size() == 0 || steps % Size() == 0) return;
    int front, back;
    Split(root_, steps % Size(), front, back);
    root_ = Merge(back, front);
  }
  void AppendTo(std::vector<std::size_t>& out) const {
    std::vector<int> path;
    for (int t = root_; t != kNone || !path.empty();) {
      for (; t != kNone; t = nodes_[static_cast<std::size_t>(t)].left) path.push_back(t);
      t = path.back();
      path.pop_back();
      out.push_back(nodes_[static_cast<std::size_t>(t)].entry);
      t = nodes_[static_cast<std::size_t>(t)].right;
    }
  }

 private:
  static constexpr int kNone = -1;
  struct Node {
    std::size_t entry;
    std::uint32_t priority;
    int left, right;
    std::size_t size;
  };

  std::uint32_t NextPriority() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return seed_;
  }
  Node& At(int t) { return nodes_[static_cast<std::size_t>(t)]; }
  std::size_t SizeOf(int t) const {
    return t == kNone ? 0 : nodes_[static_cast<std::size_t>(t)].size;
  }
  void Update(int t) { At(t).size = 1 + SizeOf(At(t).left) + SizeOf(At(t).right); }
  // `a` before `b`; the tree's depth stays about log n, so recursion is shallow.
  int Merge(int a, int b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (At(a).priority > At(b).priority) {
      At(a).right = Merge(At(a).right, b);
      Update(a);
      return a;
    }
    At(b).left = Merge(a, At(b).left);
    Update(b);
    return b;
  }
  // The first `k` entries of `t` into `front`, the rest into `back`.
  void Split(int t, std::size_t k, int& front, int& back) {
    if (t == kNone) {
      front = back = kNone;
      return;
    }
    if (SizeOf(At(t).left) < k) {
      Split(At(t).right, k - SizeOf(At(t).left) - 1, At(t).right, back);
      front = t;
    } else {
      Split(At(t).left, k, front, At(t).left);
      back = t;
    }
    Update(t);
  }

  std::vector<Node> nodes_;
  int root_ = kNone;
  std::uint32_t seed_ = 2463534242u;
};

// Counts of entries added so far at ranks up to a given one.
class RankCounts {
 public:
  explicit RankCounts(std::size_t ranks) : tree_(ranks + 1, 0) {}
  void Add(std::size_t rank) {
    for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  std::size_t UpTo(std::size_t rank) const {
    std::size_t sum = 0;
    for (std::size_t i = rank + 1; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  std::vector<std::size_t> tree_;
};

// Fills `from[first..last)` with the entries that end at those places after `passes` passes over
// a stretch without NaN.
void SortStretch(const std::vector<double>& values, std::size_t first, std::size_t last,
                 std::size_t passes, std::vector<std::size_t>& from) {
  // By value, equal values in their order: each run of equal values is one value's entries.
  std::vector<std::size_t> byValue(last - first);
  std::iota(byValue.begin(), byValue.end(), first);
  std::stable_sort(byValue.begin(), byValue.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<std::size_t> rank(last - first);
  std::size_t ranks = 0;
  for (std::size_t k = 0; k < byValue.size(); ++k) {
    if (k > 0 && values[byValue[k - 1]] < values[byValue[k]]) ++ranks;
    rank[byValue[k] - first] = ranks;
  }
  std::vector<std::size_t> greaterBefore(last - first);
  RankCounts seen(ranks + 1);
  for (std::size_t i = first; i < last; ++i) {
    greaterBefore[i - first] = (i - first) - seen.UpTo(rank[i - first]);
    seen.Add(rank[i - first]);
  }

  RotatingQueue queue;
  std::vector<std::size_t> run;
  for (std::size_t start = 0; start < byValue.size();) {
    std::size_t end = start + 1;
    while (end < byValue.size() && rank[byValue[end] - first] == rank[byValue[start] - first])
      ++end;
    if (end - start == 1) {
      from[first + start] = byValue[start];
      start = end;
      continue;
    }
    queue.Clear();
    std::size_t done = 0, k = start;
    while (k < end && greaterBefore[byValue[k] - first] < passes) {
      const std::size_t count = greaterBefore[byValue[k] - first];
      queue.RotateLeft(count - done);
      done = count;
      for (; k < end && greaterBefore[byValue[k] - first] == count; ++k) queue.PushBack(byValue[k]);
    }
    queue.RotateLeft(passes - done);
    run.clear();
    queue.AppendTo(run);
    run.insert(run.end(), byValue.begin() + static_cast<std::ptrdiff_t>(k),
               byValue.begin() + static_cast<std::ptrdiff_t>(end));
    std::copy(run.begin(), run.end(), from.begin() + static_cast<std::ptrdiff_t>(first + start));
    start = end;
  }
}

template <typename T>
void Permute(std::vector<T>& v, const std::vector<std::size_t>& from) {
  std::vector<T> moved(v.size());
  for (std::size_t i = 0; i < from.size(); ++i) moved[i] = v[from[i]];
  v = std::move(moved);
}

}  // namespace

void ExchangeSort(std::vector<double>& values, std::vector<double>* companions) {
  const std::size_t n = values.size();
  if (n < 2) return;
  std::vector<std::size_t> from(n);
  std::iota(from.begin(), from.end(), 0);
  for (std::size_t first = 0; first < n;) {
    if (std::isnan(values[first])) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last < n && !std::isnan(values[last])) ++last;
    SortStretch(values, first, last, n - 1, from);
    first = last;
  }
  Permute(values, from);
  if (companions) Permute(*companions, from);
}

}  // namespace fendrel
