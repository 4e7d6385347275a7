// A check value of a text: 16 hex digits of its 64-bit FNV-1a hash. The drawing file stores one per
// shape, because OCCT's shape reader can loop forever on a damaged shape text: a text whose check
// does not match is refused before the reader sees it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace korvex {

inline std::string TextCheck(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

}  // namespace korvex
