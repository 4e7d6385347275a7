// Module Principale: the placement of a finished solid on its layer, in its colour.
#pragma once

#include <string_view>

#include "fendrel/core/command_state.h"

namespace fendrel {

inline constexpr std::string_view kInjectionLayer = "INJECTION";
inline constexpr std::string_view kEjectionLayer = "EJECTION";

// Puts the solid on the named layer (created when the drawing lacks it) with host colour
// colour - 1. For the two mould layers the other one's flag is cleared before the named one's is
// set. LayerIndex ends as the index of the named layer. An undrawn solid (tag 0) gets no style,
// but the layer is still made and flagged.
void PlaceOnLayer(CommandState& s, short colour, cad::Solid* solid, std::string_view layerName);

}  // namespace fendrel
