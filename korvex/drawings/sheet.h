// A drawing sheet as plain primitives on paper: lines, circles, arcs and texts in millimetres
// from the paper's lower left corner, each with the pen (and the DXF layer) it is drawn with.
// The layout makes one; the DXF, PDF and SVG writers only draw what it holds.
#pragma once

#include <string>
#include <vector>

namespace korvex::drawings {

enum class Pen { Visible, Hidden, Centre, Dimension, Text, Frame };
inline constexpr Pen kPens[] = {Pen::Visible,   Pen::Hidden, Pen::Centre,
                                Pen::Dimension, Pen::Text,   Pen::Frame};
// The layer of a pen: "VISIBLE", "HIDDEN", "CENTRE", "DIMENSIONS", "TEXT", "FRAME".
const char* LayerName(Pen pen);

struct SheetLine {
  Pen pen;
  double x0, y0, x1, y1;
};
struct SheetCircle {
  Pen pen;
  double cx, cy, r;
};
// Counter-clockwise from a0 to a1, degrees.
struct SheetArc {
  Pen pen;
  double cx, cy, r, a0, a1;
};
enum class Align { Left, Centre, Right };
struct SheetText {
  Pen pen;
  double x, y;       // the baseline's left end, middle or right end
  double height;     // of capitals, mm
  std::string text;  // UTF-8; may hold "Ø" and "°"
  Align align = Align::Left;
};

struct Sheet {
  std::string paper;             // "A4" .. "A0", landscape
  double width = 0, height = 0;  // mm
  double scale = 1;              // drawn size = true size / scale (2 is 1:2)
  std::vector<SheetLine> lines;
  std::vector<SheetCircle> circles;
  std::vector<SheetArc> arcs;
  std::vector<SheetText> texts;
};

// "1:2.5" for 2.5.
std::string ScaleText(double scale);

}  // namespace korvex::drawings
