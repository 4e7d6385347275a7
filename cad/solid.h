// A solid of the drawing and its style. A Solid object is a handle: several handles may name the
// same drawn solid, and all of them see its tag, style and deletion.
//
// Tags: a positive integer, unique and never reused within a drawing; 0 for a handle that was never
// drawn (a fresh "Korvex.Solid") and again after the solid is deleted.
#pragma once

#include <memory>

#include "cad/object.h"

namespace cad {

// Host colour numbers 0..15 of the drawing's palette (korvex documents the RGB values).
class EntityStyle : public Object {
 public:
  virtual void SetColour(int colour) = 0;
  virtual void SetLayer(int layerIndex) = 0;
  // 1 when the styled solid is on that layer, 0 otherwise.
  virtual int IsOnLayer(int layerIndex) const = 0;
};

class Solid : public Object {
 public:
  // Also readable by name as "Tag".
  virtual int Tag() const = 0;
  // Fetch reads the solid's current style into the object returned by Style(); Commit writes the
  // style back into the drawing. Changes made between them take effect at Commit.
  virtual void Fetch() = 0;
  virtual std::shared_ptr<EntityStyle> Style() = 0;
  virtual void Commit() = 0;
};

}  // namespace cad
