// The order in which the plate-face crossings of a component's axis are kept, so that the two
// crossings of each plate stand next to each other. Where two plates touch, the host reports their
// crossings at the shared level in either order (A, B, A, B); this puts them back to A, A, B, B.
// An odd count (the axis starts inside or on a plate) drops the unpaired first crossing.
#pragma once

#include <vector>

namespace fendrel {

// `tags` holds the body tag of each crossing, nearest first. Returns the 1-based positions in
// `tags` of the crossings kept, in their new order (normally n rounded down to even of them).
std::vector<int> OrderCrossings(const std::vector<int>& tags);

}  // namespace fendrel
