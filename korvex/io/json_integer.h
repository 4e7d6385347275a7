// Whole numbers read from the host's JSON files. nlohmann's get<int>() converts whatever number it
// finds: 2.5 becomes 2, 4294967297 becomes 1, and 1e300 is undefined behaviour; a file is outside
// input, so these reads insist on a whole number the type can hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace korvex {

// Throws std::out_of_range naming `what` and the value for anything else than a whole number
// within T's range.
template <class T>
T JsonInteger(const nlohmann::json& j, const std::string& what) {
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  bool fits = false;
  if (j.is_number_unsigned())
    fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi);
  else if (j.is_number_integer())
    fits = j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
  else if (j.is_number_float()) {
    const double d = j.get<double>();
    fits = d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi);
  }
  if (!fits)
    throw std::out_of_range(what + " " + j.dump() + " is not a whole number from " +
                            std::to_string(lo) + " to " + std::to_string(hi));
  return j.is_number_float() ? static_cast<T>(j.get<double>())
                             : static_cast<T>(j.get<std::int64_t>());
}

}  // namespace korvex
