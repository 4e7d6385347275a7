// Geometric queries on entities and solids, selected by a code:
//   49 OpMoveAlong:     entities {point}; values {dx, dy, dz, distance}; ResultEntities item 1 is a
//                       new point entity moved by distance along the (normalised) direction.
//   57 OpPlaneDistance: entities {plane, plane}; ResultValue is the distance between them.
//   71 OpAxisCrossings: entities {plane}; solids {...}. The half-line from the plane's origin along
//                       its normal; every face crossing at parameter >= 0 (within tolerance),
//                       nearest first, one crossing per solid per level (a ray through an edge is
//                       one crossing). Results: one crossing object per crossing, exposing its
//                       solid as the property "body"; ResultEntities: the plane of each crossed
//                       face, in the same order. Where two solids touch, their crossings at the
//                       shared level come in either order. A ray down an existing hole crosses
//                       nothing of that solid there.
// Failed() is true when the inputs do not fit the code or the kernel fails; results are then empty.
#pragma once

#include <memory>

#include "cad/cad_list.h"

namespace cad {

enum GeomCode : int { kOpMoveAlong = 49, kOpPlaneDistance = 57, kOpAxisCrossings = 71 };

class GeomOperation : public Object {
 public:
  virtual void SetInputEntities(CadList& entities) = 0;
  virtual void SetInputValues(CadList& values) = 0;
  virtual void SetInputSolids(CadList& solids) = 0;
  virtual void SetCode(int code) = 0;
  virtual void Execute() = 0;
  virtual bool Failed() const = 0;
  virtual std::shared_ptr<CadList> ResultEntities() = 0;
  virtual double ResultValue() const = 0;
  virtual std::shared_ptr<CadList> Results() = 0;
};

}  // namespace cad
