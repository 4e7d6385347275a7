// A work plane entity: kind 1 is a point, kind 3 a plane (a point and a normal). Its definition is
// reached by name only:
//   Definition()->GetProperty("Point")  an object with numeric properties "x", "y", "Z"
//   Definition()->GetProperty("Vector") an object with numeric properties "cx", "cy", "cz"
//   Definition()->Invoke("Put", {x, y, z}) sets the point; Invoke("Get", {x, y, z}) writes it back
//   into the three arguments.
// All coordinates are model units.
#pragma once

#include "cad/object.h"

namespace cad {

enum WorkPlaneKind : int { kWorkPlanePoint = 1, kWorkPlanePlane = 3 };

class WorkPlane : public Object {
 public:
  virtual void SetKind(int kind) = 0;
  virtual int Kind() const = 0;
  virtual ObjectPtr Definition() = 0;
  // Makes this a point entity at `point`, an object with numeric properties "x", "y", "Z" (such as
  // the "Point" member of another work plane's definition).
  virtual void SetFrom(Object& point) = 0;
};

}  // namespace cad
