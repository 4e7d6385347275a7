// The plate and component tables of the mould stacks and their layout into the section (see
// stack.h). Plates are placed the way the plug-in lays them out: each starts at the parting plane
// or at a face of a plate placed before it and grows up or down by its thickness.
#include "stack.h"

#include <cassert>

namespace icons {
namespace {

// Plan sizes along X and thicknesses of the section, in drawing pixels.
constexpr int kMouldWidth = 112;     // K20 and K16
constexpr int kClampingWidth = 136;  // K10, overhanging for the clamps
constexpr int kSideBlockGap = 64;
constexpr int kSideBlockWidth = (kMouldWidth - kSideBlockGap) / 2;
constexpr int kSideBlockX = (kMouldWidth + kSideBlockGap) / 4;
constexpr int kInnerWidth = 58;   // K60 and K70
constexpr int kPillarHeight = 8;  // lift of the ejector set above the bottom plate

// Where a plate starts: at the parting plane or at a face of a plate laid out before it.
enum Face { kParting, kUpperFace, kLowerFace };
enum Growth { kUp, kDown };
constexpr Side kInj = Side::kInjection, kEj = Side::kEjection;
constexpr unsigned kAllTypes = kType1 | kType2 | kType3;

struct PlateRow {
  int record;
  std::string_view code;
  Side side;
  int step;
  unsigned types;
  int width, centre_x, thickness;
  Face start_face;
  int on;  // the record whose face it starts at
  int lift;
  Growth growth;
  bool ejector_set;
};

// Records in the order they can be laid out (each refers only to rows above it).
// clang-format off
constexpr PlateRow kPlates[] = {
//  rec code  side step types          width            centre x      thick start       on lift           grows  ejector set
    {1, "K20", kInj, 10, kAllTypes,       kMouldWidth,     0,            26, kParting,   0, 0,             kUp,   false},
    {2, "K10", kInj, 20, kType1,          kClampingWidth,  0,            14, kUpperFace, 1, 0,             kUp,   false},
    {3, "K20", kEj,  30, kAllTypes,       kMouldWidth,     0,            26, kParting,   0, 0,             kDown, false},
    {4, "K40", kEj,  40, kAllTypes,       kSideBlockWidth, kSideBlockX,  44, kLowerFace, 3, 0,             kDown, false},
    {5, "K40", kEj,  40, kAllTypes,       kSideBlockWidth, -kSideBlockX, 44, kLowerFace, 3, 0,             kDown, false},
    {8, "K10", kEj,  50, kType1,          kClampingWidth,  0,            14, kLowerFace, 4, 0,             kDown, false},
    {9, "K16", kEj,  80, kType2 | kType3, kMouldWidth,     0,            16, kLowerFace, 4, 0,             kDown, false},
    {7, "K70", kEj,  70, kAllTypes,       kInnerWidth,     0,            12, kLowerFace, 4, kPillarHeight, kUp,   true},
    {6, "K60", kEj,  60, kAllTypes,       kInnerWidth,     0,            12, kUpperFace, 7, 0,             kUp,   true},
};
// clang-format on

const PlacedPlate& Find(const std::vector<PlacedPlate>& plates, int record) {
  for (const PlacedPlate& p : plates)
    if (p.record == record) return p;
  assert(false && "a plate refers to a record that is not laid out before it");
  return plates.front();
}

// A level in the stack: a face of a plate record, moved up (+) or down (−) by an offset.
struct Anchor {
  int record;
  Face face;
  int offset;
};
struct SegmentRow {
  int half_width;
  Anchor from, to;
};
struct ComponentRow {
  std::string_view code;
  Finish finish;
  unsigned types;
  bool labelled;
  bool in_step_pictures;
  int x;
  std::vector<SegmentRow> segments;  // later segments are drawn over earlier ones
};

constexpr int kGuideX = kSideBlockX;           // the guide pins stand over the side blocks
constexpr int kPillarX = kInnerWidth / 2 - 7;  // pillars and return pins share their pitch
constexpr int kHead = 3;                       // height of heads and collars

// Faces used below: 1 injection K20, 2 injection K10, 3 ejection K20, 4 side block (its lower face
// is the bottom plate's upper face), 6 K60, 7 K70. The guide pins reach three quarters into K20.
// clang-format off
const std::vector<ComponentRow> kComponents = {
    // The bush the guide pin runs in, collar at the outer face of the ejection K20.
    {"Z11", Finish::kBush, kAllTypes, false, false, kGuideX,
     {{6, {3, kLowerFace, 0}, {3, kLowerFace, kHead}},
      {5, {3, kLowerFace, 0}, {3, kUpperFace, 0}}}},
    // Stepped guide pillar: stub into the clamping plate, collar, fixing and guiding shanks.
    {"Z00", Finish::kPin, kType1, true, false, kGuideX,
     {{4, {1, kUpperFace, 0},  {1, kUpperFace, kHead}},
      {5, {1, kUpperFace, -kHead}, {1, kUpperFace, 0}},
      {4, {1, kLowerFace, 0},  {1, kUpperFace, 0}},
      {3, {3, kLowerFace, 8},  {1, kLowerFace, 0}},
      {2, {3, kLowerFace, 6},  {3, kLowerFace, 8}}}},
    // Head, collar through the injection plate, thinner shank.
    {"Z03", Finish::kPin, kType2, true, false, kGuideX,
     {{6, {1, kUpperFace, -kHead}, {1, kUpperFace, 0}},
      {5, {1, kLowerFace, 0},  {1, kUpperFace, 0}},
      {2, {3, kLowerFace, 8},  {1, kLowerFace, 0}},
      {1, {3, kLowerFace, 6},  {3, kLowerFace, 8}}}},
    // Head and one straight shank.
    {"Z011", Finish::kPin, kType3, true, false, kGuideX,
     {{6, {1, kUpperFace, -kHead}, {1, kUpperFace, 0}},
      {3, {3, kLowerFace, 8},  {1, kUpperFace, 0}},
      {2, {3, kLowerFace, 6},  {3, kLowerFace, 8}}}},
    // Support pillars under the ejector set, spigot in the bottom plate.
    {"Z551", Finish::kPin, kAllTypes, false, true, kPillarX,
     {{4, {4, kLowerFace, 0},  {7, kLowerFace, 0}},
      {2, {4, kLowerFace, -4}, {4, kLowerFace, 0}}}},
    // Return pins: head held between K70 and K60, shank up to the parting plane.
    {"Z41", Finish::kPin, kAllTypes, false, false, kPillarX,
     {{3, {6, kLowerFace, 0},  {6, kLowerFace, 2}},
      {1, {6, kLowerFace, 0},  {3, kUpperFace, 0}}}},
};
// clang-format on

int Level(const std::vector<PlacedPlate>& plates, const Anchor& a) {
  const PlacedPlate& p = Find(plates, a.record);
  return (a.face == kUpperFace ? p.z1 : p.z0) + a.offset;
}

}  // namespace

std::vector<PlacedPlate> LayoutStack(int mould_type) {
  assert(mould_type >= 1 && mould_type <= 3 && "mould types are 1, 2 and 3");
  std::vector<PlacedPlate> plates;
  for (const PlateRow& row : kPlates) {
    if (!(row.types & TypeBit(mould_type))) continue;
    int start = 0;
    if (row.start_face != kParting) {
      const PlacedPlate& base = Find(plates, row.on);
      start = row.start_face == kUpperFace ? base.z1 : base.z0;
    }
    start += row.lift;
    const int other = (row.growth == kUp) ? start + row.thickness : start - row.thickness;
    plates.push_back({row.record, row.code, row.side, row.step, row.ejector_set,
                      row.centre_x - row.width / 2, row.centre_x + row.width / 2,
                      (row.growth == kUp) ? start : other, (row.growth == kUp) ? other : start});
  }
  return plates;
}

std::vector<PlacedComponent> LayoutComponents(int mould_type,
                                              const std::vector<PlacedPlate>& plates) {
  std::vector<PlacedComponent> parts;
  for (const ComponentRow& row : kComponents) {
    if (!(row.types & TypeBit(mould_type))) continue;
    PlacedComponent part{row.code, row.finish, row.labelled, row.in_step_pictures, row.x, {}};
    for (const SegmentRow& s : row.segments)
      part.segments.push_back({s.half_width, Level(plates, s.from), Level(plates, s.to)});
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace icons
