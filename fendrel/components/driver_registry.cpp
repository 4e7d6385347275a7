// The table of component drivers by family name.
#include "fendrel/components/driver_registry.h"

#include <utility>

namespace fendrel {
namespace {

struct Entry {
  std::string_view family;
  Driver driver;
};

// One row per family whose driver exists.
constexpr Entry kDrivers[] = {
    {"", nullptr},  // keeps the table non-empty until the first family arrives
};

}  // namespace

const Driver* FindDriver(std::string_view family) {
  for (const Entry& e : kDrivers)
    if (!family.empty() && e.family == family && e.driver) return &e.driver;
  return nullptr;
}

}  // namespace fendrel
