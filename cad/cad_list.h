// A growable, 1-based list of host values: solids, entities (work planes), numbers or crossings.
// The kind given to Init says what the list is meant to hold (the host checks it where an operation
// needs a particular kind: a Unite of a list of numbers is a failed operation, not a crash).
#pragma once

#include "cad/object.h"

namespace cad {

// Kinds passed as the second argument of CadList::Init.
enum ListKind : int { kListNumbers = 3, kListEntities = 6, kListSolids = 7, kListCrossings = 8 };

class CadList : public Object {
 public:
  // Empties the list and sets its kind; sizeHint is only a capacity hint (the list grows).
  virtual void Init(int sizeHint, int kind) = 0;
  virtual int Kind() const = 0;
  virtual void Add(const Variant& item) = 0;
  virtual int Count() const = 0;
  // 1-based. An index outside 1..Count() is a DispatchError.
  virtual Variant Item(int index) const = 0;

  template <class T>
  std::shared_ptr<T> ItemAs(int index) const {
    return As<T>(Item(index));
  }
};

}  // namespace cad
