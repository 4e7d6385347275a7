// The modeller: primitives, booleans and rigid moves on the solids of the current drawing.
//
// Contract the plug-in relies on:
// - Every operation sets Status(): 0 on success. A failed operation (zero, negative or non-finite
//   size, parallel directions, a boolean the kernel reports as failed, a null, undrawn or deleted
//   solid, a list of the wrong kind) leaves the drawing exactly as it was. Status stays set until
//   ClearStatus(); an operation started while Status is non-zero still runs and sets it afresh.
// - CreateBox: origin is the centre of the start face; dx along `first`, dy along second x first
//   completing a right-handed frame, dz along `second`.
// - CreateCylinder: base centre, reference direction (perpendicular to the axis), axis; the solid
//   runs from the base along the axis by height.
// - CreateCone: start radius at the start centre, radius growing by tan(angle) per unit of height
//   along the axis (angle in radians); start radius 0 is an apex, angle 0 is a cylinder.
// - Unite(list) consumes its input solids and makes one new solid (LastSolid(), item 1 of
//   Solids()). Subtract(target, tools) changes target in place (same handle, same tag, same
//   attributes) and consumes the tools. Copy makes a new solid (LastSolid()).
// - Solids(): what the last operation made; after LoadAllSolids() every solid of the drawing, in
//   tag order.
// - Translate/Rotate move the listed solids; Rotate takes its angle in degrees.
#pragma once

#include <memory>

#include "cad/cad_list.h"
#include "cad/geometry.h"
#include "cad/solid.h"

namespace cad {

class SolidModeller : public Object {
 public:
  virtual void CreateBox(double dx, double dy, double dz, const CadPoint& origin,
                         const CadVector& first, const CadVector& second) = 0;
  virtual void CreateCylinder(double radius, double height, const CadPoint& baseCentre,
                              const CadVector& reference, const CadVector& axis) = 0;
  virtual void CreateCone(double startRadius, double height, double angle,
                          const CadPoint& startCentre, const CadVector& reference,
                          const CadVector& axis) = 0;
  virtual void Unite(CadList& solids) = 0;
  virtual void Subtract(Solid& target, CadList& tools) = 0;
  virtual void Copy(Solid& solid) = 0;
  virtual void Delete(Solid& solid) = 0;

  virtual std::shared_ptr<Solid> LastSolid() = 0;
  virtual std::shared_ptr<CadList> Solids() = 0;
  virtual void LoadAllSolids() = 0;

  virtual int Status() const = 0;
  virtual void ClearStatus() = 0;

  virtual void Translate(CadList& solids, const CadVector& direction, double distance) = 0;
  virtual void Rotate(CadList& solids, const CadVector& direction, const CadPoint& axisPoint,
                      double angleDegrees) = 0;
};

}  // namespace cad
