// What Parvane's buttons do to the host's drawing: the four moves of the injection half (every
// solid on layer "INJECTION") and ReadAllSolids. Host objects are created by name, so the same code
// drives the host in-process (tests) and the running host through the client proxies.
//
// The amounts are model units handed over without conversion: the half turn about the line through
// (-0.25, 0, 0) parallel to Y takes (x, y, z) to (-0.5 - x, y, -z), and UP / DOWN shift by 0.2.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cad/cad_list.h"

namespace parvane {

enum class MoveKind { Rotate, Translate };

struct MoveRow {
  std::string_view caption;
  MoveKind kind;
  std::array<double, 3> direction;
  std::array<double, 3> axisPoint;  // rotations only
  double amount;                    // degrees for a rotation, model units for a shift
};

inline constexpr MoveRow kOpen{"OPEN", MoveKind::Rotate, {0, 1, 0}, {-0.25, 0, 0}, 180};
inline constexpr MoveRow kClose{"CLOSE", MoveKind::Rotate, {0, 1, 0}, {-0.25, 0, 0}, -180};
inline constexpr MoveRow kUp{"UP", MoveKind::Translate, {0, 0, 1}, {0, 0, 0}, 0.2};
inline constexpr MoveRow kDown{"DOWN", MoveKind::Translate, {0, 0, 1}, {0, 0, 0}, -0.2};

inline constexpr const char* kInjectionLayer = "INJECTION";

// The move procedure of one button. Throws what the host objects throw (com::ComError when no
// host can be reached, cad::DispatchError when the host refuses a call).
void MoveInjectionHalf(const MoveRow& row);

// Collects every solid of the drawing into Lista and their number into Nsol. False, with Lista and
// Nsol as they were, when the host cannot load the solids.
bool ReadAllSolids(cad::CadList& Lista, std::int16_t& Nsol);

}  // namespace parvane
