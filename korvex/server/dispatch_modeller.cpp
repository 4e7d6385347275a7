// Wire methods of SolidModeller, Solid and EntityStyle.
#include "cad/solid.h"
#include "cad/solid_modeller.h"
#include "korvex/server/dispatch.h"

namespace korvex::server {
namespace {

using M = cad::SolidModeller;

// Ties a handler to SolidModeller under its wire name. F is deduced, so the lambdas and the
// ready-made Nullary handlers below go through the same helper.
template <class F>
auto Mod(std::string_view name, F f) {
  return Entry<M>("SolidModeller", name, f);
}

// The index counts from zero in the request's "args", and the quoted name has to stay in step with
// the type beside it.
cad::CadPoint& PointArg(CallArgs& a, std::size_t i) {
  return a.Ref<cad::CadPoint>(i, "CadPoint");
}
cad::CadVector& VectorArg(CallArgs& a, std::size_t i) {
  return a.Ref<cad::CadVector>(i, "CadVector");
}
cad::CadList& ListArg(CallArgs& a, std::size_t i) {
  return a.Ref<cad::CadList>(i, "CadList");
}
cad::Solid& SolidArg(CallArgs& a, std::size_t i) {
  return a.Ref<cad::Solid>(i, "Solid");
}

// The lambdas check the argument count before they read an argument. They answer null, so nothing
// the modeller call may return reaches the client through that reply.
void AddModeller(MethodTable& t) {
  t.push_back(Mod("CreateBox", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(6);
    // The numbers go into locals because C++ leaves the evaluation order of call arguments open.
    // This way they are read as 0, 1, 2, before the references are looked up.
    const double dx = a.Number(0), dy = a.Number(1), dz = a.Number(2);
    m.CreateBox(dx, dy, dz, PointArg(a, 3), VectorArg(a, 4), VectorArg(a, 5));
    return nullptr;
  }));
  t.push_back(Mod("CreateCylinder", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(5);
    const double r = a.Number(0), h = a.Number(1);
    m.CreateCylinder(r, h, PointArg(a, 2), VectorArg(a, 3), VectorArg(a, 4));
    return nullptr;
  }));
  t.push_back(Mod("CreateCone", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(6);
    const double r = a.Number(0), h = a.Number(1), angle = a.Number(2);
    m.CreateCone(r, h, angle, PointArg(a, 3), VectorArg(a, 4), VectorArg(a, 5));
    return nullptr;
  }));
  t.push_back(Mod("Unite", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(1);
    m.Unite(ListArg(a, 0));
    return nullptr;
  }));
  t.push_back(Mod("Subtract", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(2);
    // A separate statement makes sure the solid is resolved before the list.
    cad::Solid& target = SolidArg(a, 0);
    m.Subtract(target, ListArg(a, 1));
    return nullptr;
  }));
  t.push_back(Mod("Copy", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(1);
    m.Copy(SolidArg(a, 0));
    return nullptr;
  }));
  t.push_back(Mod("Delete", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(1);
    m.Delete(SolidArg(a, 0));
    return nullptr;
  }));
  t.push_back(Mod("LastSolid", Nullary<&M::LastSolid, M>));
  t.push_back(Mod("Solids", Nullary<&M::Solids, M>));
  t.push_back(Mod("LoadAllSolids", Nullary<&M::LoadAllSolids, M>));
  t.push_back(Mod("Status", Nullary<&M::Status, M>));
  t.push_back(Mod("ClearStatus", Nullary<&M::ClearStatus, M>));
  t.push_back(Mod("Translate", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(3);
    cad::CadList& list = ListArg(a, 0);
    cad::CadVector& direction = VectorArg(a, 1);
    m.Translate(list, direction, a.Number(2));
    return nullptr;
  }));
  t.push_back(Mod("Rotate", [](M& m, CallArgs& a) -> Json {
    a.ExpectCount(4);
    // The wire order is list, direction, axis point, number. The three references are resolved in
    // that order and the number is read last.
    cad::CadList& list = ListArg(a, 0);
    cad::CadVector& direction = VectorArg(a, 1);
    cad::CadPoint& axisPoint = PointArg(a, 2);
    m.Rotate(list, direction, axisPoint, a.Number(3));
    return nullptr;
  }));
}

// The compiler checks the member pointers but not the strings. Clients send these names, so
// renaming a C++ member must leave its string alone.
void AddSolid(MethodTable& t) {
  using S = cad::Solid;
  t.push_back(Entry<S>("Solid", "Tag", Nullary<&S::Tag, S>));
  t.push_back(Entry<S>("Solid", "Fetch", Nullary<&S::Fetch, S>));
  t.push_back(Entry<S>("Solid", "Style", Nullary<&S::Style, S>));
  t.push_back(Entry<S>("Solid", "Commit", Nullary<&S::Commit, S>));
}

void AddStyle(MethodTable& t) {
  using E = cad::EntityStyle;
  t.push_back(Entry<E>("EntityStyle", "SetColour", WithInt<&E::SetColour, E>));
  t.push_back(Entry<E>("EntityStyle", "SetLayer", WithInt<&E::SetLayer, E>));
  t.push_back(Entry<E>("EntityStyle", "IsOnLayer", WithInt<&E::IsOnLayer, E>));
}

}  // namespace

// Pushes onto the caller's table, so entries already in it stay.
void AddModellerMethods(MethodTable& t) {
  AddModeller(t);
  AddSolid(t);
  AddStyle(t);
}

}  // namespace korvex::server
