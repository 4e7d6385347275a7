// Drawing the dialog pictures from the stack description (see pictures.h). Every picture is built
// as a list of vector primitives first and rasterised at the end, so that draw order — fills,
// section lines, outlines, components, labels — is explicit in one place.
#include "pictures.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "font.h"
#include "scene.h"
#include "stack.h"

namespace icons {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kInk{25, 25, 25};
constexpr Rgb kPartingLine{200, 50, 50};
constexpr Rgb kHighlight{255, 140, 0};
constexpr Rgb kHighlightHatch{228, 108, 0};
constexpr Rgb kHighlightOutline{90, 40, 0};

struct PlateColours {
  Rgb fill, hatch, outline, label;
};
constexpr PlateColours kInjectionColours{{182, 206, 232}, {156, 183, 214}, {40, 50, 70}, kInk};
constexpr PlateColours kEjectionColours{{198, 222, 188}, {170, 199, 158}, {40, 60, 40}, kInk};
constexpr PlateColours kEjectorSetColours{{234, 220, 178}, {210, 193, 148}, {70, 60, 30}, kInk};
constexpr PlateColours kGreyColours{
    {222, 222, 222}, {222, 222, 222}, {150, 150, 150}, {135, 135, 135}};
constexpr PlateColours kHighlightColours{kHighlight, kHighlightHatch, kHighlightOutline, kInk};

struct PartColours {
  Rgb fill, outline;
};
constexpr PartColours kPinColours{{122, 128, 140}, {45, 48, 56}};
constexpr PartColours kBushColours{{214, 168, 80}, {110, 80, 30}};
constexpr PartColours kGreyPartColours{{196, 196, 196}, {150, 150, 150}};

// clang-format off
const std::vector<Picture> kPictures = {
    {"M12241.bmp",   PictureKind::kMouldType,   1, 0},
    {"M2241S.bmp",   PictureKind::kMouldType,   2, 0},
    {"M2241L.bmp",   PictureKind::kMouldType,   3, 0},
    {"12241K2F.bmp", PictureKind::kPlateStep,   1, 10},
    {"12241K1F.bmp", PictureKind::kPlateStep,   1, 20},
    {"12241K2M.bmp", PictureKind::kPlateStep,   1, 30},
    {"12241K4M.bmp", PictureKind::kPlateStep,   1, 40},
    {"12241K1M.bmp", PictureKind::kPlateStep,   1, 50},
    {"12241K7M.bmp", PictureKind::kPlateStep,   1, 70},
    {"12241K6M.bmp", PictureKind::kPlateStep,   1, 60},
    {"2241SK2F.bmp", PictureKind::kPlateStep,   2, 10},
    {"2241SK2M.bmp", PictureKind::kPlateStep,   2, 30},
    {"2241SK4M.bmp", PictureKind::kPlateStep,   2, 40},
    {"2241SK1M.bmp", PictureKind::kPlateStep,   2, 80},
    {"2241SK7M.bmp", PictureKind::kPlateStep,   2, 70},
    {"2241SK6M.bmp", PictureKind::kPlateStep,   2, 60},
    {"12241SP.bmp",  PictureKind::kPlateSketch, 0, 0},
};
// clang-format on

// Maps the section's X (from the mould axis) and Z (up from the parting plane) to pixels.
struct Frame {
  int axis_x = kPictureSize / 2;
  int parting_y = 0;
  int px(int x) const { return axis_x + x; }
  int py(int z) const { return parting_y - z; }
  Box box(int x0, int x1, int z0, int z1) const { return {px(x0), py(z1), px(x1), py(z0)}; }
};

PlateColours MouldTypeColours(const PlacedPlate& plate) {
  if (plate.ejector_set) return kEjectorSetColours;
  return plate.side == Side::kInjection ? kInjectionColours : kEjectionColours;
}

void AddComponent(Scene& scene, const Frame& frame, const PlacedComponent& part,
                  const PartColours& colours) {
  for (int x : {-part.x, part.x}) {
    for (const Segment& s : part.segments)
      scene.push_back(
          FillBox{frame.box(x - s.half_width, x + s.half_width, s.z0, s.z1), colours.fill});
    for (const Segment& s : part.segments)
      scene.push_back(
          OutlineBox{frame.box(x - s.half_width, x + s.half_width, s.z0, s.z1), colours.outline});
    // The outline of a wider segment crosses the narrower one it sits on; clear the fill again
    // inside each segment so that only the outer contour and the shoulders show.
    for (const Segment& s : part.segments)
      if (s.half_width >= 1 && s.z1 - s.z0 >= 2)
        scene.push_back(FillBox{{frame.px(x - s.half_width + 1), frame.py(s.z1) + 1,
                                 frame.px(x + s.half_width - 1), frame.py(s.z0) - 1},
                                colours.fill});
  }
}

// The front section of a mould type's stack. highlight_step 0 draws the mould type in the colours
// of its halves with all its components; otherwise the plates of that step stand out and the rest
// is grey.
Image DrawSection(int mould_type, int highlight_step) {
  const std::vector<PlacedPlate> plates = LayoutStack(mould_type);
  const std::vector<PlacedComponent> parts = LayoutComponents(mould_type, plates);
  const bool type_picture = highlight_step == 0;
  auto highlighted = [&](const PlacedPlate& p) { return p.step == highlight_step; };
  auto colours_of = [&](const PlacedPlate& p) {
    if (type_picture) return MouldTypeColours(p);
    return highlighted(p) ? kHighlightColours : kGreyColours;
  };
  if (!type_picture)
    assert(std::any_of(plates.begin(), plates.end(), highlighted) &&
           "a plate-step picture names a step its mould type does not have");

  // Fit the stack, and above it a line for the guide pin's code, into the picture.
  int top = plates.front().z1, bottom = plates.front().z0;
  for (const PlacedPlate& p : plates) {
    top = std::max(top, p.z1);
    bottom = std::min(bottom, p.z0);
  }
  const int caption = type_picture ? kGlyphHeight + 5 : 0;
  Frame frame;
  frame.parting_y = (kPictureSize - (top - bottom) - caption) / 2 + caption + top;

  Scene scene;
  for (const PlacedPlate& p : plates)
    scene.push_back(FillBox{frame.box(p.x0, p.x1, p.z0, p.z1), colours_of(p).fill});
  for (const PlacedPlate& p : plates)
    if (type_picture || highlighted(p))
      scene.push_back(HatchBox{frame.box(p.x0, p.x1, p.z0, p.z1), 5, p.side == Side::kInjection,
                               colours_of(p).hatch});
  // Highlighted outlines last, so a shared edge takes the strong colour.
  for (int pass = 0; pass < 2; ++pass)
    for (const PlacedPlate& p : plates)
      if ((pass == 1) == (!type_picture && highlighted(p)))
        scene.push_back(OutlineBox{frame.box(p.x0, p.x1, p.z0, p.z1), colours_of(p).outline});

  for (const PlacedComponent& part : parts) {
    if (type_picture)
      AddComponent(scene, frame, part, part.finish == Finish::kBush ? kBushColours : kPinColours);
    else if (part.in_step_pictures)
      AddComponent(scene, frame, part, kGreyPartColours);
  }

  for (const PlacedPlate& p : plates) {
    const Box b = frame.box(p.x0, p.x1, p.z0, p.z1);
    const PlateColours c = colours_of(p);
    AddCentredLabel(scene, b.centre_x() + 1, b.centre_y(), std::string(p.code), c.label, c.fill);
  }

  // The parting plane, dash-dotted beyond the plates on both sides.
  int widest = 0;
  for (const PlacedPlate& p : plates)
    if (p.z0 == 0 || p.z1 == 0) widest = std::max({widest, -p.x0, p.x1});
  scene.push_back(PatternLine{1, frame.px(-widest) - 2, frame.py(0), "#####.#.", kPartingLine});
  scene.push_back(
      PatternLine{frame.px(widest) + 2, kPictureSize - 2, frame.py(0), "#####.#.", kPartingLine});

  if (type_picture)
    for (const PlacedComponent& part : parts) {
      if (!part.labelled) continue;
      int head = part.segments.front().z1;
      for (const Segment& s : part.segments) head = std::max(head, s.z1);
      const int x = frame.px(-part.x);
      const int label_y = frame.py(top) - caption;
      AddCentredLabel(scene, x + 1, label_y + kGlyphHeight / 2, std::string(part.code), kInk);
      scene.push_back(Line{{double(x), double(label_y + kGlyphHeight + 1)},
                           {double(x), double(frame.py(head) - 1)},
                           kInk});
    }

  return Rasterise(scene, kPictureSize, kPictureSize, kBackground);
}

// A plate in oblique view, in the colour that marks the plate of the current step in the first
// picture, with its plan size dimensioned lightly and its thickness — the one value the plate
// dialog asks for — dimensioned boldly.
Image DrawPlateSketch() {
  constexpr double left = 30, right = 110, top = 66, thickness = 24;
  constexpr double depth_x = 28, depth_y = -21;  // receding plan depth, along Y
  constexpr double bottom = top + thickness;
  const Point fl{left, top}, fr{right, top}, bl{left, bottom}, br{right, bottom};
  const Point tl{left + depth_x, top + depth_y}, tr{right + depth_x, top + depth_y};
  const Point rb{right + depth_x, bottom + depth_y};
  const Rgb plan_dims{110, 110, 110};

  Scene scene;
  scene.push_back(Polygon{{fl, fr, tr, tl}, {255, 196, 120}});
  scene.push_back(Polygon{{fl, fr, br, bl}, kHighlight});
  scene.push_back(Polygon{{fr, tr, rb, br}, {214, 110, 0}});
  for (auto [a, b] : {std::pair{fl, fr},
                      {fr, tr},
                      {tr, tl},
                      {tl, fl},
                      {fl, bl},
                      {bl, br},
                      {br, fr},
                      {br, rb},
                      {rb, tr}})
    scene.push_back(Line{a, b, kHighlightOutline});

  // Thickness, left of the front face: a doubled arrow line and a large letter.
  scene.push_back(Line{{left - 17, top}, {left - 3, top}, kInk});
  scene.push_back(Line{{left - 17, bottom}, {left - 3, bottom}, kInk});
  AddArrow(scene, {left - 10, top + 1}, {left - 10, bottom - 1}, kInk, true);
  scene.push_back(Line{{left - 11, top + 4}, {left - 11, bottom - 4}, kInk});
  scene.push_back(Label{int(left) - 28, int(top + thickness / 2) - kGlyphHeight, "T", kInk, 2});

  // Length along X under the front face.
  scene.push_back(Line{{left, bottom + 3}, {left, bottom + 15}, plan_dims});
  scene.push_back(Line{{right, bottom + 3}, {right, bottom + 15}, plan_dims});
  AddArrow(scene, {left + 1, bottom + 12}, {right - 1, bottom + 12}, plan_dims, true);
  AddCentredLabel(scene, int((left + right) / 2) + 1, int(bottom + 12), "X", plan_dims,
                  kBackground);

  // Width along Y beside the receding lower edge, offset along its outward normal.
  const double nx = 0.6, ny = 0.8;  // unit normal of the receding edge (28, -21)
  auto along = [&](Point p, double d) { return Point{p.x + nx * d, p.y + ny * d}; };
  scene.push_back(Line{along(br, 3), along(br, 14), plan_dims});
  scene.push_back(Line{along(rb, 3), along(rb, 14), plan_dims});
  AddArrow(scene, along(br, 11), along(rb, 11), plan_dims, true);
  const Point y_label = along({(br.x + rb.x) / 2, (br.y + rb.y) / 2}, 19);
  AddCentredLabel(scene, int(y_label.x), int(y_label.y), "Y", plan_dims);

  return Rasterise(scene, kPictureSize, kPictureSize, kBackground);
}

}  // namespace

const std::vector<Picture>& AllPictures() {
  return kPictures;
}

Image Draw(const Picture& picture) {
  switch (picture.kind) {
    case PictureKind::kMouldType:
      return DrawSection(picture.mould_type, 0);
    case PictureKind::kPlateStep:
      return DrawSection(picture.mould_type, picture.step);
    case PictureKind::kPlateSketch:
      return DrawPlateSketch();
  }
  assert(false && "unknown picture kind");
  return Image(kPictureSize, kPictureSize, kBackground);
}

}  // namespace icons
