// Reordering of axis crossings: pairs the two crossings of each plate.
#include "fendrel/components/crossing_order.h"

#include <cstddef>

namespace fendrel {

std::vector<int> OrderCrossings(const std::vector<int>& tags) {
  const int n = static_cast<int>(tags.size());
  std::vector<int> order;
  if (n == 0) return order;
  auto tag = [&tags](int k) { return tags[static_cast<std::size_t>(k - 1)]; };
  const int p = n % 2;

  // With an odd count the first crossing pairs with a later one of its plate, or the second one
  // does; the one without a partner is left out.
  if (p == 1) {
    for (int k = 2; k <= n; ++k)
      if (tag(1) == tag(k)) order.push_back(1);
    for (int k = 3; k <= n; ++k)
      if (tag(2) == tag(k)) order.push_back(2);
  } else {
    order.push_back(1);
  }

  for (int k = p + 2; k <= n; ++k) {
    if (k < n) {
      // The crossing kept last, when the kept ones have kept pace with k.
      const int prevPos = k - 1 - p;
      if (prevPos >= 1 && prevPos <= static_cast<int>(order.size())) {
        const int prev = tag(order[static_cast<std::size_t>(prevPos - 1)]);
        if (prev != tag(k) && prev == tag(k + 1)) {
          order.push_back(k + 1);
          order.push_back(k);
          ++k;
          continue;
        }
      }
    }
    order.push_back(k);
  }
  return order;
}

}  // namespace fendrel
