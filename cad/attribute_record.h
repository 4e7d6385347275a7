// An attribute record that the plug-in fills and attaches to solids. One record object is reused
// for many writes: AttachTo attaches a copy of the record as it stands, and later changes do not
// touch copies already attached. AttachTo(0) (a solid never drawn) changes nothing.
//
// Reuse rules: SetClass starts a new record of that class (its texts are cleared); SetInsertFlagA
// starts a new insert description (its values are cleared). SetText of a key already present
// replaces its value in place, keeping the order in which keys were first written.
#pragma once

#include <string_view>

#include "cad/object.h"

namespace cad {

class AttributeRecord : public Object {
 public:
  virtual void SetClass(std::string_view name) = 0;
  virtual void SetText(std::string_view key, std::string_view value) = 0;
  virtual void SetInsertFlagA(int flag) = 0;
  virtual void SetInsertFlagB(int flag) = 0;
  virtual void SetInsertFlagC(int flag) = 0;
  virtual void SetOrigin(double x, double y, double z) = 0;
  virtual void SetDirection(double x, double y, double z) = 0;
  virtual void SetValue(int index, double value) = 0;
  virtual void AttachTo(int tag) = 0;
};

}  // namespace cad
