// Reading the mould answer options (see run_options.h).
#include "korvex/cli/run_options.h"

#include <stdexcept>

namespace korvex::cli {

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
    changes.at = {x, y};
  } else if (a == "--gaps") {
    if (!runs::ParsePair(v, x, y)) throw std::invalid_argument("--gaps needs B4,B5 in millimetres");
    changes.gaps = {x, y};
  } else if (a == "--thickness") {
    const std::size_t eq = v.find('=');
    double step = 0, mm = 0;
    if (eq == std::string::npos || !runs::ParseNumber(v.substr(0, eq), step) ||
        !runs::ParseNumber(v.substr(eq + 1), mm) || mm <= 0)
      throw std::invalid_argument("--thickness needs STEP=MM, e.g. 10=27");
    if (!(step >= 10 && step <= 80) || step != static_cast<int>(step))
      throw std::invalid_argument("no plate step " + v.substr(0, eq));
    changes.thickness[static_cast<int>(step)] = mm;
  } else {
    return false;
  }
  return true;
}

}  // namespace korvex::cli
