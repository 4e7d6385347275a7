// The host's system services: unit conversion, the geometry bracket, redraw, host commands and the
// drawing's layers.
//
// Units: the model unit is the metre and angles are radians. ToModelUnits divides a length in
// millimetres by 1000 in place; FromModelUnits multiplies it back and rounds to whole nanometres,
// so a measured length equal to a listed one compares equal.
#pragma once

#include <cstdint>
#include <string_view>

#include "cad/object.h"

namespace cad {

// LastError() after LayerIndex() of a layer the drawing does not have.
inline constexpr int kErrorNoSuchLayer = 11403;
// RunHostCommand: fit the view to the drawing.
inline constexpr int kHostCommandFitView = 78;

class CadSystem : public Object {
 public:
  virtual void ToModelUnits(double& length) const = 0;
  virtual void FromModelUnits(double& length) const = 0;
  virtual void AngleToModelUnits(double& degrees) const = 0;
  virtual void AngleFromModelUnits(double& radians) const = 0;

  // Creations between BeginGeometry and EndGeometry belong together (the view may defer repaints).
  virtual void BeginGeometry() = 0;
  virtual void EndGeometry() = 0;
  virtual void Redraw() = 0;
  virtual void RunHostCommand(int command) = 0;

  // Index of the named layer; for a missing layer LastError() becomes kErrorNoSuchLayer and the
  // returned index is one that LayerState and SetLayerState accept without harm.
  virtual std::int16_t LayerIndex(std::string_view name) = 0;
  virtual int LastError() const = 0;
  virtual void CreateLayer(std::string_view name, std::int16_t& indexOut) = 0;
  // -1 when the layer's flag is set (the layer in use), 0 otherwise.
  virtual int LayerState(std::int16_t index) const = 0;
  virtual void SetLayerState(std::int16_t index, int state) = 0;
  virtual void SetEnabled(int enabled) = 0;
};

}  // namespace cad
