// The vector primitives the pictures are described in — filled and outlined boxes, hatching,
// lines, dashed lines, filled polygons and labels — and the rasteriser that paints a list of them,
// in order, onto an image. Coordinates are pixels from the top-left corner.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "image.h"

namespace icons {

// Inclusive pixel bounds, so that two boxes sharing an edge row share one outline.
struct Box {
  int x0, y0, x1, y1;
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  int centre_x() const { return (x0 + x1) / 2; }
  int centre_y() const { return (y0 + y1) / 2; }
};

struct Point {
  double x, y;
};

struct FillBox {
  Box box;
  Rgb colour;
};
struct OutlineBox {
  Box box;
  Rgb colour;
};
// Diagonal section lines inside a box (its border excluded); rising lines go up to the right.
struct HatchBox {
  Box box;
  int spacing;
  bool rising;
  Rgb colour;
};
struct Line {
  Point from, to;
  Rgb colour;
};
// A horizontal line at row y following a repeating on/off pattern such as "#####..#..".
struct PatternLine {
  int x0, x1, y;
  std::string pattern;
  Rgb colour;
};
// A filled simple polygon (pixel centres inside by the even-odd rule).
struct Polygon {
  std::vector<Point> points;
  Rgb colour;
};
struct Label {
  int x, y;  // top-left corner
  std::string text;
  Rgb colour;
  int scale = 1;
};

using Shape = std::variant<FillBox, OutlineBox, HatchBox, Line, PatternLine, Polygon, Label>;
using Scene = std::vector<Shape>;

Image Rasterise(const Scene& scene, int width, int height, Rgb background);

// A line from `from` to `to` with a filled arrow head at `to` (and at `from` when both_ends).
void AddArrow(Scene& scene, Point from, Point to, Rgb colour, bool both_ends);

// A label centred on (cx, cy), optionally on a box of `backing` with a one-pixel margin.
void AddCentredLabel(Scene& scene, int cx, int cy, const std::string& text, Rgb colour);
void AddCentredLabel(Scene& scene, int cx, int cy, const std::string& text, Rgb colour,
                     Rgb backing);

}  // namespace icons
