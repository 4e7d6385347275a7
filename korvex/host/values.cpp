// Points, vectors and lists of the host object model.
#include <string>

#include "korvex/host/objects.h"

namespace korvex {

using dispatch::NameIs;
using dispatch::Number;

namespace {
// Index of "X", "Y" or "Z", -1 for any other name.
int Axis(std::string_view name) {
  if (NameIs(name, "X")) return 0;
  if (NameIs(name, "Y")) return 1;
  if (NameIs(name, "Z")) return 2;
  return -1;
}
}  // namespace

template <class Interface>
cad::Variant HostTriple<Interface>::GetProperty(std::string_view name) {
  const int axis = Axis(name);
  // Must come before the indexing, since -1 is no place in the array.
  if (axis < 0) dispatch::NoMember(ClassName(), name);
  return v_[axis];
}

template <class Interface>
void HostTriple<Interface>::SetProperty(std::string_view name, const cad::Variant& value) {
  const int axis = Axis(name);
  if (axis < 0) dispatch::NoMember(ClassName(), name);
  v_[axis] = Number(value, name);
}

template <class Interface>
std::optional<cad::Variant> HostTriple<Interface>::Call(std::string_view name,
                                                        std::vector<cad::Variant>& args) {
  if (NameIs(name, "Set")) {
    dispatch::ExpectArgs(args, 3, "Set");
    // All three arguments are converted before Set is entered, so a bad one leaves the old
    // coordinates whole.
    Set(Number(args, 0, name), Number(args, 1, name), Number(args, 2, name));
    return cad::Variant{};
  }
  for (const char* setter : {"SetX", "SetY", "SetZ"})
    if (NameIs(name, setter)) {
      dispatch::ExpectArgs(args, 1, setter);
      // The fourth letter gives the index: for "SetY", 'Y' - 'X' is 1. It is taken from the
      // table's spelling, not from the caller's.
      v_[setter[3] - 'X'] = Number(args, 0, name);
      return cad::Variant{};
    }
  return std::nullopt;  // X, Y, Z are properties
}

// The member templates are defined in this source file, so the two kinds in use are instantiated
// here for other files to link against.
template class HostTriple<cad::CadPoint>;
template class HostTriple<cad::CadVector>;

// The first argument is ignored. Calling Init on a filled list empties it.
void HostList::Init(int, int kind) {
  kind_ = kind;
  items_.clear();
}

cad::Variant HostList::Item(int index) const {
  // Items count from 1: with three items, 1 to 3 are valid and 0 or 4 throws.
  if (index < 1 || index > Count())
    throw cad::DispatchError("list item " + std::to_string(index) + " of " +
                             std::to_string(Count()) + " does not exist");
  return items_[index - 1];
}

std::shared_ptr<HostList> HostList::Make(int kind) {
  auto list = std::make_shared<HostList>();
  list->Init(0, kind);
  return list;
}

cad::Variant HostList::GetProperty(std::string_view name) {
  if (NameIs(name, "Count")) return double(Count());
  if (NameIs(name, "Kind")) return double(Kind());
  dispatch::NoMember(ClassName(), name);
}

std::optional<cad::Variant> HostList::Call(std::string_view name, std::vector<cad::Variant>& args) {
  if (NameIs(name, "Init")) {
    dispatch::ExpectArgs(args, 2, "Init");
    Init(dispatch::Integer(args, 0, name), dispatch::Integer(args, 1, name));
    return cad::Variant{};
  }
  if (NameIs(name, "Add")) {
    dispatch::ExpectArgs(args, 1, "Add");
    // The item is not compared with the list's kind here; the modeller checks each item when it
    // reads the list.
    Add(args[0]);
    return cad::Variant{};
  }
  if (NameIs(name, "Item")) {
    dispatch::ExpectArgs(args, 1, "Item");
    return Item(dispatch::Integer(args, 0, name));
  }
  return std::nullopt;
}

}  // namespace korvex
