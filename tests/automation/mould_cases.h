// A small mould for Parvane's moves, built through objects created by name (so the same builder
// serves the in-process host and the client proxies), and the table of click sequences with where
// the injection half must end up. Boxes are in millimetres: xmin, ymin, zmin, xmax, ymax, zmax.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cad/cad.h"
#include "demo/mould_moves.h"
#include "platform/com/class_table.h"

namespace korvex::test {

using Box = std::array<double, 6>;
// Tag -> (layer, box in mm).
using SolidBoxes = std::map<int, std::pair<std::string, Box>>;

// Two plates and a pin on "INJECTION" (when asked for), a plate on "EJECTION", a marker on the
// drawing's first layer.
inline void BuildMould(bool withInjection) {
  namespace names = cad::classes;
  auto system = com::Create<cad::CadSystem>(names::kCadSystem);
  auto modeller = com::Create<cad::SolidModeller>(names::kSolidModeller);
  auto point = com::Create<cad::CadPoint>(names::kCadPoint);
  auto x = com::Create<cad::CadVector>(names::kCadVector);
  auto up = com::Create<cad::CadVector>(names::kCadVector);
  auto down = com::Create<cad::CadVector>(names::kCadVector);
  x->Set(1, 0, 0);
  up->Set(0, 0, 1);
  down->Set(0, 0, -1);
  std::int16_t injection = 0, ejection = 0;
  if (withInjection) system->CreateLayer("INJECTION", injection);
  system->CreateLayer("EJECTION", ejection);
  auto place = [&](std::int16_t layer) {
    auto solid = modeller->LastSolid();
    ASSERT_EQ(modeller->Status(), 0);
    solid->Fetch();
    solid->Style()->SetLayer(layer);
    solid->Commit();
  };
  auto box = [&](double dx, double dy, double dz, double ox, double oy, double oz,
                 const cad::CadVector& along) {
    point->Set(ox / 1000, oy / 1000, oz / 1000);
    modeller->CreateBox(dx / 1000, dy / 1000, dz / 1000, *point, *x, along);
  };
  system->BeginGeometry();
  if (withInjection) {
    box(246, 296, 27, 0, 0, 0, *up);
    place(injection);
    box(100, 50, 20, 30, 40, 27, *up);
    place(injection);
    point->Set(0.1, -0.1, 0.047);
    modeller->CreateCylinder(0.008, 0.03, *point, *x, *up);
    place(injection);
  }
  box(246, 296, 36, 0, 0, 0, *down);
  place(ejection);
  box(10, 10, 10, 300, 0, 0, *up);
  place(0);
  system->EndGeometry();
}

struct MoveCase {
  const char* name;
  std::vector<const parvane::MoveRow*> clicks;
  std::function<Box(const Box&)> injection;  // where an injection solid's box goes
  bool withInjection = true;
};

inline void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

inline Box Unchanged(const Box& b) {
  return b;
}
// The half turn about the line through x = -250 mm parallel to Y: (x, y, z) -> (-500 - x, y, -z).
inline Box Flipped(const Box& b) {
  return {-500 - b[3], b[1], -b[5], -500 - b[0], b[4], -b[2]};
}
inline std::function<Box(const Box&)> Lifted(double mm) {
  return [mm](const Box& b) { return Box{b[0], b[1], b[2] + mm, b[3], b[4], b[5] + mm}; };
}

inline std::vector<MoveCase> MoveCases() {
  using namespace parvane;
  return {
      {"Open", {&kOpen}, Flipped},
      {"CloseAlone", {&kClose}, Flipped},
      {"OpenThenClose", {&kOpen, &kClose}, Unchanged},
      {"OpenTwice", {&kOpen, &kOpen}, Unchanged},
      {"Up", {&kUp}, Lifted(200)},
      {"Down", {&kDown}, Lifted(-200)},
      {"UpThenDown", {&kUp, &kDown}, Unchanged},
      {"UpTwice", {&kUp, &kUp}, Lifted(400)},
      {"NoInjectionLayer", {&kOpen, &kUp}, Unchanged, false},
  };
}

// Every solid is still there; injection solids moved as the case says, all others stayed.
inline void ExpectMoved(const MoveCase& c, const SolidBoxes& before, const SolidBoxes& after) {
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [tag, solid] : before) {
    auto it = after.find(tag);
    ASSERT_NE(it, after.end()) << "solid " << tag << " is gone";
    EXPECT_EQ(it->second.first, solid.first) << "solid " << tag << " changed layer";
    const Box expected = solid.first == "INJECTION" ? c.injection(solid.second) : solid.second;
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(it->second.second[i], expected[i], 1e-6)
          << "solid " << tag << " on " << solid.first << ", coordinate " << i;
  }
}

}  // namespace korvex::test
