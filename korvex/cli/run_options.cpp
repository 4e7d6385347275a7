// Reading the mould answer options (see run_options.h).
#include "korvex/cli/run_options.h"

#include <cmath>
#include <stdexcept>

namespace korvex::cli {

// What a mould can have: its centre within the model's extent (100 m either side), its halves
// at no negative distance from the parting plane (they would overlap) and at most 10 m from it.
constexpr double kMaxPositionMm = 100000;
constexpr double kMaxGapMm = 10000;

bool ReadMouldOption(const std::string& a, const std::string& v, runs::MouldChanges& changes) {
  double x = 0, y = 0;
  if (a == "--type") {
    if (v != "1" && v != "2" && v != "3") throw std::invalid_argument("--type is 1, 2 or 3");
    changes.type = v[0] - '0';
  } else if (a == "--size") {
    if (v.empty()) throw std::invalid_argument("--size needs a size code");
    changes.size = v;
  } else if (a == "--at") {
    if (!runs::ParsePair(v, x, y)) throw std::invalid_argument("--at needs X,Y in millimetres");
    if (std::abs(x) > kMaxPositionMm || std::abs(y) > kMaxPositionMm)
      throw std::invalid_argument("--at " + v + ": X and Y lie from -100000 to 100000 mm");
    changes.at = {x, y};
  } else if (a == "--gaps") {
    if (!runs::ParsePair(v, x, y)) throw std::invalid_argument("--gaps needs B4,B5 in millimetres");
    if (x < 0 || y < 0 || x > kMaxGapMm || y > kMaxGapMm)
      throw std::invalid_argument("--gaps " + v +
                                  ": each lies from 0 to 10000 mm (a negative gap makes the "
                                  "halves overlap)");
    changes.gaps = {x, y};
  } else if (a == "--thickness") {
    const std::size_t eq = v.find('=');
    double step = 0, mm = 0;
    if (eq == std::string::npos || !runs::ParseNumber(v.substr(0, eq), step) ||
        !runs::ParseNumber(v.substr(eq + 1), mm) || mm <= 0 || mm > kMaxGapMm)
      throw std::invalid_argument(
          "--thickness needs STEP=MM with MM above 0 and at most 10000, e.g. 10=27");
    if (!(step >= 10 && step <= 80) || step != static_cast<int>(step))
      throw std::invalid_argument("no plate step " + v.substr(0, eq));
    changes.thickness[static_cast<int>(step)] = mm;
  } else {
    return false;
  }
  return true;
}

}  // namespace korvex::cli
