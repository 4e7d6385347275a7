// The space a drawing can hold: every position within 100 m of the origin, every length from 1 µm
// to the extent's width. Beyond that the kernel's booleans crash or loop and the mesher asks for
// gigabytes, so the modeller refuses such numbers with kStatusBadSize before the kernel sees them.
#pragma once

#include <gp_Pnt.hxx>

namespace korvex {

inline constexpr double kModelExtent = 100.0;  // metres either side of the origin
inline constexpr double kMinLength = 1e-6;     // metres

// A size (kMinLength to 2 * kModelExtent); throws ModelError(kStatusBadSize) naming `what`.
void CheckModelLength(double value, const char* what);
// A point inside the extent.
void CheckModelPoint(const gp_Pnt& point, const char* what);
// A move: no longer than the extent's width.
void CheckModelDistance(double value, const char* what);

}  // namespace korvex
