// Points and vectors of the host object model. Both are plain mutable triples in model units
// (metres); the plug-in creates them by name and hands them to the modeller's primitives.
#pragma once

#include "cad/object.h"

namespace cad {

class CadVector : public Object {
 public:
  virtual void Set(double x, double y, double z) = 0;
  virtual double X() const = 0;
  virtual double Y() const = 0;
  virtual double Z() const = 0;
  virtual void SetX(double v) = 0;
  virtual void SetY(double v) = 0;
  virtual void SetZ(double v) = 0;
};

class CadPoint : public Object {
 public:
  virtual void Set(double x, double y, double z) = 0;
  virtual double X() const = 0;
  virtual double Y() const = 0;
  virtual double Z() const = 0;
  virtual void SetX(double v) = 0;
  virtual void SetY(double v) = 0;
  virtual void SetZ(double v) = 0;
};

}  // namespace cad
