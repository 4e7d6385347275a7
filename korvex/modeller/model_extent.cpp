// Checks of numbers against the model extent, with the limits in the message.
#include "korvex/modeller/model_extent.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "korvex/modeller/model_error.h"

namespace korvex {
namespace {

// Six significant digits are enough for the limits: kMinLength prints as "1e-06 m" and twice
// kModelExtent as "200 m".
std::string Metres(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g m", v);
  return text;
}

}  // namespace

// NaN compares false with both limits, so it would pass without the isfinite test. The limits
// themselves are accepted.
void CheckModelLength(double value, const char* what) {
  if (!std::isfinite(value) || value < kMinLength || value > 2 * kModelExtent)
    throw ModelError(kStatusBadSize, std::string(what) + " must be a length from " +
                                         Metres(kMinLength) + " to " + Metres(2 * kModelExtent));
}

// Each coordinate is tested alone, so the extent is a cube: (100, 100, 100) passes though it lies
// about 173 m from the origin.
void CheckModelPoint(const gp_Pnt& p, const char* what) {
  for (double c : {p.X(), p.Y(), p.Z()})
    if (!std::isfinite(c) || std::abs(c) > kModelExtent)
      throw ModelError(kStatusBadSize, std::string(what) + " lies outside the model extent (" +
                                           Metres(kModelExtent) + " either side of the origin)");
}

// Unlike a length, a distance may be zero or negative; only its magnitude is limited.
void CheckModelDistance(double value, const char* what) {
  if (!std::isfinite(value) || std::abs(value) > 2 * kModelExtent)
    throw ModelError(kStatusBadSize,
                     std::string(what) + " must be finite and at most " + Metres(2 * kModelExtent));
}

}  // namespace korvex
