// The holes cut into a solid, found from its faces alone: every group of concave cylindrical and
// conical faces on one axis whose stretches along it join up is one hole. Each hole has its
// entry point and direction into the material, its sections from the entry (counterbore, the
// plain part, countersinks), the point angle of a drilled blind end and its kind. Nothing here
// knows how the solid was made, so the list holds for any drawing, not only for built moulds.
//
// Lengths are millimetres; the solid's shape is in model units (metres).
#pragma once

#include <TopoDS_Shape.hxx>

#include <array>
#include <string>
#include <vector>

namespace korvex::drawings {

// One stretch of a hole along its axis: a cylinder (endDiameter == diameter) or a cone between
// two diameters (a countersink, a chamfer).
struct HoleSection {
  double diameter = 0;
  double length = 0;
  double endDiameter = 0;
  bool IsCone() const;
};

enum class HoleKind { Through, Blind, Stepped, Other };

struct Hole {
  std::array<double, 3> entry{0, 0, 0};      // centre of the opening, mm
  std::array<double, 3> direction{0, 0, 1};  // unit, from the entry into the material
  std::vector<HoleSection> sections;         // from the entry
  bool through = false;                      // open at both ends
  double pointAngle = 0;                     // degrees, drill point of a blind end; 0 for none
  HoleKind kind = HoleKind::Other;
  std::string thread;      // "M12" when a screw sits in it, else empty
  double threadDepth = 0;  // length of the tapped stretch
  // Sum of the section lengths: the depth of the full diameter, the drill point not counted.
  double Depth() const;
  double LargestDiameter() const;
};

const char* KindName(HoleKind kind);

// Every hole of the solid, in no particular order. A group of faces whose shape the recogniser
// cannot read (a partial cylinder, an enclosed cavity, overlapping radii) is a hole of kind
// Other with its largest diameter, never dropped.
std::vector<Hole> FindHoles(const TopoDS_Shape& solid);

// The axis of a round part (a screw, a pin): the axis of its largest convex cylindrical face,
// with the part's extent along it. False when the part has no cylindrical face.
struct RoundAxis {
  std::array<double, 3> point{0, 0, 0};      // mm
  std::array<double, 3> direction{0, 0, 1};  // unit
  double from = 0, to = 0;                   // extent along direction from point, mm
};
bool FindRoundAxis(const TopoDS_Shape& part, RoundAxis& axis);

}  // namespace korvex::drawings
