// The order in which axis crossings are kept: pairs of one plate next to each other.
#include <gtest/gtest.h>

#include <string>

#include "fendrel/components/crossing_order.h"

namespace fendrel {
namespace {

// Plates as letters: "ABAB" is A, B, A, B nearest first. The result is read back the same way.
std::string Kept(const std::string& plates) {
  std::vector<int> tags;
  for (char c : plates) tags.push_back(c);
  std::string out;
  for (int k : OrderCrossings(tags)) out += plates[static_cast<std::size_t>(k - 1)];
  return out;
}

TEST(OrderCrossings, PairsThePlatesOfTheStack) {
  struct Case {
    const char* crossed;
    const char* kept;
  };
  const Case cases[] = {
      {"", ""},
      {"AA", "AA"},
      {"AABB", "AABB"},
      // Touching plates whose shared level comes back B before A.
      {"ABAB", "AABB"},
      {"AABCBC", "AABBCC"},
      {"ABABCC", "AABBCC"},
      // Odd counts: the lone first crossing (the axis starts inside a plate) is dropped and the
      // reordering starts at the third crossing.
      {"CAABB", "AABB"},
      {"CABAB", "AABB"},
      {"C", ""},
      // An odd count whose lone crossing is the last one: the first pair is split and the kept
      // crossings no longer pair up (the pair check rejects them).
      {"AABBC", "ABBC"},
      // Both odd-count rules append when the first two crossings each meet their plate again.
      {"ABABC", "ABABC"},
      // Crossings that cannot pair keep their order; the pair check rejects them later.
      {"ABCD", "ABCD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Kept(c.crossed), c.kept) << "crossed " << c.crossed;
}

}  // namespace
}  // namespace fendrel
