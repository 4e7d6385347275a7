// Wire methods of CadSystem. The unit conversions change their argument in place, so their replies
// carry the converted value back in "args"; CreateLayer writes the new index into its second one.
#include "cad/cad_system.h"
#include "korvex/server/dispatch.h"

namespace korvex::server {
namespace {

using S = cad::CadSystem;

template <class F>
auto Sys(std::string_view name, F f) {
  return Entry<S>("CadSystem", name, f);
}

// ToModelUnits and its siblings: one number, converted in place.
template <void (S::*Convert)(double&) const>
Json InPlace(S& s, CallArgs& a) {
  a.ExpectCount(1);
  double v = a.Number(0);
  (s.*Convert)(v);
  a.WriteBack(0, v);
  return nullptr;
}

}  // namespace

void AddSystemMethods(MethodTable& t) {
  t.push_back(Sys("ToModelUnits", InPlace<&S::ToModelUnits>));
  t.push_back(Sys("FromModelUnits", InPlace<&S::FromModelUnits>));
  t.push_back(Sys("AngleToModelUnits", InPlace<&S::AngleToModelUnits>));
  t.push_back(Sys("AngleFromModelUnits", InPlace<&S::AngleFromModelUnits>));
  t.push_back(Sys("BeginGeometry", Nullary<&S::BeginGeometry, S>));
  t.push_back(Sys("EndGeometry", Nullary<&S::EndGeometry, S>));
  t.push_back(Sys("Redraw", Nullary<&S::Redraw, S>));
  t.push_back(Sys("RunHostCommand", WithInt<&S::RunHostCommand, S>));
  t.push_back(Sys("LayerIndex", WithText<&S::LayerIndex, S>));
  t.push_back(Sys("LastError", Nullary<&S::LastError, S>));
  t.push_back(Sys("CreateLayer", [](S& s, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const std::string name = a.String(0);
    // The second argument is out only: any 16-bit number (or null) is accepted on the way in.
    std::int16_t index = a.All()[1].is_null() ? 0 : a.Int16(1);
    s.CreateLayer(name, index);
    a.WriteBack(1, index);
    return nullptr;
  }));
  t.push_back(Sys("LayerState", [](S& s, CallArgs& a) -> Json {
    a.ExpectCount(1);
    return s.LayerState(a.Int16(0));
  }));
  t.push_back(Sys("SetLayerState", [](S& s, CallArgs& a) -> Json {
    a.ExpectCount(2);
    const std::int16_t index = a.Int16(0);
    s.SetLayerState(index, a.Int(1));
    return nullptr;
  }));
  t.push_back(Sys("SetEnabled", WithInt<&S::SetEnabled, S>));
}

}  // namespace korvex::server
