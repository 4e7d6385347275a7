// Rasterising the vector primitives of a picture (see scene.h).
#include "scene.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "font.h"

namespace icons {
namespace {

// Visitor with one overload per Shape alternative, so a new primitive without an overload fails to
// compile. The const operators can still paint because the member is a reference.
struct Painter {
  Image& image;

  // Both bounds are painted; a box with reversed bounds paints nothing.
  void operator()(const FillBox& s) const {
    for (int y = s.box.y0; y <= s.box.y1; ++y)
      for (int x = s.box.x0; x <= s.box.x1; ++x) image.set(x, y, s.colour);
  }

  void operator()(const OutlineBox& s) const {
    for (int x = s.box.x0; x <= s.box.x1; ++x) {
      image.set(x, s.box.y0, s.colour);
      image.set(x, s.box.y1, s.colour);
    }
    for (int y = s.box.y0; y <= s.box.y1; ++y) {
      image.set(s.box.x0, y, s.colour);
      image.set(s.box.x1, y, s.colour);
    }
  }

  void operator()(const HatchBox& s) const {
    assert(s.spacing > 0 && "hatch spacing must be positive");
    for (int y = s.box.y0 + 1; y < s.box.y1; ++y)
      for (int x = s.box.x0 + 1; x < s.box.x1; ++x) {
        // The phase comes from image coordinates, not the box corner, so equal hatching in
        // adjoining boxes lines up. As y grows downwards, pixels with equal x + y climb to the
        // right.
        const int k = s.rising ? x + y : x - y;
        if (((k % s.spacing) + s.spacing) % s.spacing == 0) image.set(x, y, s.colour);
      }
  }

  void operator()(const Line& s) const {
    // Bresenham between the rounded end points.
    int x0 = static_cast<int>(std::lround(s.from.x)), y0 = static_cast<int>(std::lround(s.from.y));
    const int x1 = static_cast<int>(std::lround(s.to.x)),
              y1 = static_cast<int>(std::lround(s.to.y));
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // One error term serves all slopes because dy is kept negative. From (0,0) to (4,2) it starts
    // at 4 - 2 = 2, and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
    int err = dx + dy;
    for (;;) {
      image.set(x0, y0, s.colour);
      if (x0 == x1 && y0 == y1) break;
      // Both tests use this saved value, so one pass may step in x and y together.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

  void operator()(const PatternLine& s) const {
    assert(!s.pattern.empty() && "a pattern line needs a pattern");
    // The pattern restarts at x0: with "#####.#." the pixels at offsets 5 and 7 stay unpainted, as
    // do 13 and 15.
    for (int x = s.x0; x <= s.x1; ++x)
      if (s.pattern[static_cast<std::size_t>(x - s.x0) % s.pattern.size()] == '#')
        image.set(x, s.y, s.colour);
  }

  void operator()(const Polygon& s) const {
    assert(s.points.size() >= 3 && "a polygon needs three corners");
    double top = s.points[0].y, bottom = top;
    for (const Point& p : s.points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y) {
      const double yc = y + 0.5;
      crossings.clear();
      for (std::size_t i = 0; i < s.points.size(); ++i) {
        const Point a = s.points[i], b = s.points[(i + 1) % s.points.size()];
        // Half-open test: a corner exactly on the scan row is not counted twice where an edge ends
        // and the next continues, and horizontal edges are skipped, so the division below never
        // sees zero.
        if ((a.y <= yc) != (b.y <= yc))
          crossings.push_back(a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      // Crossings arrive in edge order; sorted, each consecutive pair bounds an inside span. For
      // corners x 30 to 110 and y 66 to 90 this fills columns 30 to 109 and rows 66 to 89.
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
        for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x + 0.5 <= crossings[i + 1];
             ++x)
          image.set(x, y, s.colour);
    }
  }

  void operator()(const Label& s) const { DrawText(image, s.x, s.y, s.text, s.colour, s.scale); }
};

}  // namespace

Image Rasterise(const Scene& scene, int width, int height, Rgb background) {
  Image image(width, height, background);
  const Painter painter{image};
  for (const Shape& shape : scene) std::visit(painter, shape);
  return image;
}

void AddArrow(Scene& scene, Point from, Point to, Rgb colour, bool both_ends) {
  constexpr double kHeadLength = 5.0, kHeadHalfWidth = 2.5;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Also guards the divisions below against a zero length.
  assert(length > 2 * kHeadLength && "an arrow must be longer than its heads");
  const double ux = dx / length, uy = dy / length;
  auto head = [&](Point tip, double sx, double sy) {
    const Point base{tip.x - sx * kHeadLength, tip.y - sy * kHeadLength};
    // The tip reaches half a pixel past the end point; the base corners lie on the perpendicular
    // (-sy, sx). A downward head at (20,89) has its base at y 84, from x 17.5 to 22.5.
    scene.push_back(Polygon{{{tip.x + sx * 0.5, tip.y + sy * 0.5},
                             {base.x - sy * kHeadHalfWidth, base.y + sx * kHeadHalfWidth},
                             {base.x + sy * kHeadHalfWidth, base.y - sx * kHeadHalfWidth}},
                            colour});
  };
  scene.push_back(Line{from, to, colour});
  head(to, ux, uy);
  if (both_ends) head(from, -ux, -uy);
}

void AddCentredLabel(Scene& scene, int cx, int cy, const std::string& text, Rgb colour) {
  scene.push_back(Label{cx - TextWidth(text) / 2, cy - kGlyphHeight / 2, text, colour});
}

void AddCentredLabel(Scene& scene, int cx, int cy, const std::string& text, Rgb colour,
                     Rgb backing) {
  const int x = cx - TextWidth(text) / 2, y = cy - kGlyphHeight / 2;
  // Must precede the label in the scene, or it would paint over the text.
  scene.push_back(FillBox{{x - 1, y - 1, x + TextWidth(text), y + kGlyphHeight}, backing});
  scene.push_back(Label{x, y, text, colour});
}

}  // namespace icons
