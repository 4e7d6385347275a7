// The assembled method table and the interface of an object.
#include <algorithm>
#include <map>

#include "cad/cad.h"
#include "korvex/server/dispatch.h"

namespace korvex::server {
namespace {

// Joins the entries of the Add...Methods functions into one map, built on first use and unchanged
// afterwards, which serves both the lookup by wire name and the sorted list of names. If a name is
// registered twice, emplace keeps the first entry. InterfaceOf works apart from the table and
// classifies an object by casts.
const std::map<std::string, MethodEntry, std::less<>>& Table() {
  static const auto table = [] {
    MethodTable entries;
    AddSystemMethods(entries);
    AddModellerMethods(entries);
    AddValueMethods(entries);
    AddGeometryMethods(entries);
    std::map<std::string, MethodEntry, std::less<>> byName;
    for (auto& [name, entry] : entries) byName.emplace(name, std::move(entry));
    return byName;
  }();
  return table;
}

}  // namespace

const MethodEntry* FindMethod(std::string_view name) {
  const auto& table = Table();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> MethodNames() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : Table()) names.push_back(name);
  return names;
}

// The first cast that succeeds decides, so the order matters for an object that implements several
// of these interfaces. CallArgs::Value compares the returned text, so a changed name must change
// there too.
std::string_view InterfaceOf(const cad::Object& o) {
  if (dynamic_cast<const cad::CadSystem*>(&o)) return "CadSystem";
  if (dynamic_cast<const cad::SolidModeller*>(&o)) return "SolidModeller";
  if (dynamic_cast<const cad::Solid*>(&o)) return "Solid";
  if (dynamic_cast<const cad::EntityStyle*>(&o)) return "EntityStyle";
  if (dynamic_cast<const cad::CadList*>(&o)) return "CadList";
  if (dynamic_cast<const cad::CadVector*>(&o)) return "CadVector";
  if (dynamic_cast<const cad::CadPoint*>(&o)) return "CadPoint";
  if (dynamic_cast<const cad::WorkPlane*>(&o)) return "WorkPlane";
  if (dynamic_cast<const cad::GeomOperation*>(&o)) return "GeomOperation";
  if (dynamic_cast<const cad::AttributeRecord*>(&o)) return "AttributeRecord";
  return "Object";
}

}  // namespace korvex::server
