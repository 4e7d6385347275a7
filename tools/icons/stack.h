// The one description of the mould stacks that every picture is drawn from: which plates each
// mould type has, how they sit on one another, and the standard components shown in them. Sizes are
// drawing pixels, chosen for 150-pixel pictures (proportions like a mid-size mould, not a real
// one).
#pragma once

#include <string_view>
#include <vector>

namespace icons {

enum class Side { kInjection, kEjection };

// Bit per mould type: 1 is the clamping-plate type, 2 and 3 the types with the K16 bottom plate,
// which differ in the guide pin through the injection plate.
inline constexpr unsigned kType1 = 1u, kType2 = 2u, kType3 = 4u;
inline unsigned TypeBit(int mould_type) {
  return 1u << (mould_type - 1);
}

// A plate placed in the section: X from the mould axis, Z up from the parting plane.
struct PlacedPlate {
  int record;
  std::string_view code;
  Side side;
  int step;
  bool ejector_set;  // rides on the support pillars between the side blocks
  int x0, x1;        // left and right edge
  int z0, z1;        // lower and upper face
};

std::vector<PlacedPlate> LayoutStack(int mould_type);

// Component outlines are stacked cylinders seen from the front: each segment is a centred box.
enum class Finish { kPin, kBush };
struct Segment {
  int half_width;
  int z0, z1;
};
struct PlacedComponent {
  std::string_view code;
  Finish finish;
  bool labelled;          // its code is written beside the picture: the type's guide pin
  bool in_step_pictures;  // shown also where one plate is highlighted
  int x;                  // axis of one of the pair; the other is mirrored
  std::vector<Segment> segments;
};

std::vector<PlacedComponent> LayoutComponents(int mould_type,
                                              const std::vector<PlacedPlate>& plates);

}  // namespace icons
