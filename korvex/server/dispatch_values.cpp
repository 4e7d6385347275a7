// Wire methods of CadList, CadVector and CadPoint. List items are any value: numbers, strings,
// null or object references (of objects that hold no others; see CallArgs::Value).
#include "cad/cad_list.h"
#include "cad/geometry.h"
#include "korvex/server/dispatch.h"

namespace korvex::server {
namespace {

void AddList(MethodTable& t) {
  using L = cad::CadList;
  t.push_back(Entry<L>("CadList", "Init", [](L& l, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const int sizeHint = a.Int(0), kind = a.Int(1);
    l.Init(sizeHint, kind);
    return nullptr;
  }));
  t.push_back(Entry<L>("CadList", "Kind", Nullary<&L::Kind, L>));
  t.push_back(Entry<L>("CadList", "Add", [](L& l, CallArgs& a) -> Json {
    a.ExpectCount(1);
    l.Add(a.Value(0));
    return nullptr;
  }));
  t.push_back(Entry<L>("CadList", "Count", Nullary<&L::Count, L>));
  t.push_back(Entry<L>("CadList", "Item", [](L& l, CallArgs& a) -> Json {
    a.ExpectCount(1);
    return a.FromVariant(l.Item(a.Int(0)));
  }));
}

// CadVector and CadPoint have the same members.
template <class T>
void AddTriple(MethodTable& t, std::string_view name) {
  t.push_back(Entry<T>(name, "Set", [](T& v, CallArgs& a) -> Json {
    a.ExpectCount(3);
    const double x = a.Number(0), y = a.Number(1), z = a.Number(2);
    v.Set(x, y, z);
    return nullptr;
  }));
  t.push_back(Entry<T>(name, "X", Nullary<&T::X, T>));
  t.push_back(Entry<T>(name, "Y", Nullary<&T::Y, T>));
  t.push_back(Entry<T>(name, "Z", Nullary<&T::Z, T>));
  t.push_back(Entry<T>(name, "SetX", WithNumber<&T::SetX, T>));
  t.push_back(Entry<T>(name, "SetY", WithNumber<&T::SetY, T>));
  t.push_back(Entry<T>(name, "SetZ", WithNumber<&T::SetZ, T>));
}

}  // namespace

void AddValueMethods(MethodTable& t) {
  AddList(t);
  AddTriple<cad::CadVector>(t, "CadVector");
  AddTriple<cad::CadPoint>(t, "CadPoint");
}

}  // namespace korvex::server
