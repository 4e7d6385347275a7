// Putting a finished solid on its mould layer in its colour; the two mould layers are made when
// the drawing lacks them, and only the one that received the solid keeps its flag set.
#include "fendrel/core/layer_placement.h"

namespace fendrel {

void PlaceOnLayer(CommandState& s, short colour, cad::Solid* solid, std::string_view layerName) {
  cad::CadSystem& cad = Use(s.CadSystem);
  std::string_view other;
  if (layerName == kEjectionLayer) other = kInjectionLayer;
  if (layerName == kInjectionLayer) other = kEjectionLayer;
  if (!other.empty()) {
    s.LayerIndex = cad.LayerIndex(other);
    if (cad.LayerState(s.LayerIndex) == -1) cad.SetLayerState(s.LayerIndex, 0);
  }
  s.LayerIndex = cad.LayerIndex(layerName);
  if (cad.LastError() == cad::kErrorNoSuchLayer) {
    std::int16_t created = 0;
    cad.CreateLayer(layerName, created);
    s.LayerIndex = cad.LayerIndex(layerName);
  }
  cad.SetLayerState(s.LayerIndex, -1);

  if (!solid || solid->Tag() == 0) return;
  solid->Fetch();
  solid->Style()->SetColour(colour - 1);
  solid->Style()->SetLayer(s.LayerIndex);
  solid->Commit();
}

}  // namespace fendrel
