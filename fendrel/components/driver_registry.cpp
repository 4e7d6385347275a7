// The table of component drivers by family name.
#include "fendrel/components/driver_registry.h"

#include <utility>

#include "fendrel/components/z00.h"
#include "fendrel/components/z011.h"
#include "fendrel/components/z03.h"
#include "fendrel/components/z11.h"
#include "fendrel/components/z31.h"
#include "fendrel/components/z41.h"
#include "fendrel/components/z551.h"

namespace fendrel {
namespace {

struct Entry {
  std::string_view family;
  Driver driver;
};

// One row per family.
// clang-format off
constexpr Entry kDrivers[] = {
    {"Z551", PlaceZ551},
    {"Z11", PlaceZ11},
    {"Z011", PlaceZ011},
    {"Z03", PlaceZ03},
    {"Z00", PlaceZ00},
    {"Z41", PlaceZ41},
    {"Z31", PlaceZ31},
};
// clang-format on

}  // namespace

const Driver* FindDriver(std::string_view family) {
  for (const Entry& e : kDrivers)
    if (e.family == family) return &e.driver;
  return nullptr;
}

}  // namespace fendrel
