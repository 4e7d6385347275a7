// Paper and scale, then the views, dimensions, hole labels, hole table and title block placed on
// the sheet. All sizes of the layout are paper millimetres.
#include "korvex/drawings/sheet_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "korvex/drawings/machining_list.h"

namespace korvex::drawings {
namespace {

struct Paper {
  const char* name;
  double width, height;  // landscape
};
constexpr Paper kPapers[] = {
    {"A4", 297, 210}, {"A3", 420, 297}, {"A2", 594, 420}, {"A1", 841, 594}, {"A0", 1189, 841}};
constexpr double kScales[] = {1, 2, 2.5, 5, 10};

// The frame: 20 mm filing margin on the left, 10 mm elsewhere.
constexpr double kLeft = 20, kMargin = 10;
constexpr double kTitleWidth = 180, kTitleHeight = 40;
constexpr double kRowHeight = 6;
constexpr double kDimSpace = 16;  // room for a dimension beside a view
constexpr double kViewGap = 16;   // between the front and the top view
constexpr double kText = 3.5, kSmall = 2.5, kLabel = 1.8;

struct Column {
  const char* title;
  double width;
};
constexpr Column kColumns[] = {{"HOLE", 12},     {"X", 16},      {"Y", 16},
                               {"SECTIONS", 60}, {"DEPTH", 14},  {"KIND", 18},
                               {"FROM", 14},     {"THREAD", 18}, {"QTY", 12}};

double TableHeight(const Plate& plate) {
  return kRowHeight * static_cast<double>(plate.holes.holes.size() + 1);
}

// The plate's true size: X, Y and thickness (Z), mm.
std::array<double, 3> Size(const Plate& plate) {
  const auto& b = plate.holes.box;
  return {b[3] - b[0], b[4] - b[1], b[5] - b[2]};
}

bool Fits(const Plate& plate, const Paper& paper, double scale) {
  const auto [w, l, t] = Size(plate);
  const double innerW = paper.width - kLeft - kMargin, innerH = paper.height - 2 * kMargin;
  const double viewsW = w / scale + 2 * kDimSpace,
               viewsH = (t + l) / scale + kViewGap + 2 * kDimSpace;
  return viewsW + kTitleWidth + 5 <= innerW && viewsH <= innerH &&
         TableHeight(plate) + kTitleHeight + 5 <= innerH;
}

class Builder {
 public:
  explicit Builder(Sheet& sheet) : s_(sheet) {}
  void Line(Pen pen, double x0, double y0, double x1, double y1) {
    s_.lines.push_back({pen, x0, y0, x1, y1});
  }
  void Rect(Pen pen, double x0, double y0, double x1, double y1) {
    Line(pen, x0, y0, x1, y0);
    Line(pen, x1, y0, x1, y1);
    Line(pen, x1, y1, x0, y1);
    Line(pen, x0, y1, x0, y0);
  }
  void Text(Pen pen, double x, double y, double h, std::string text, Align align = Align::Left) {
    s_.texts.push_back({pen, x, y, h, std::move(text), align});
  }
  // A text that stays inside `width`: smaller where it would run over (capitals ~0.7 h wide).
  void FittedText(double x, double y, double h, double width, std::string text) {
    const double n = static_cast<double>(std::max<std::size_t>(1, Utf8Length(text)));
    Text(Pen::Text, x, y, std::min(h, width / (0.75 * n)), std::move(text));
  }
  // A dimension between two points along x (horizontal) or y, its line `offset` away.
  void Dimension(double x0, double y0, double x1, double y1, bool horizontal, double offset,
                 const std::string& value) {
    const double arrow = 2.5, wing = 0.9;
    if (horizontal) {
      const double y = y0 + offset;
      Line(Pen::Dimension, x0, y0, x0, y + (offset > 0 ? 1.5 : -1.5));
      Line(Pen::Dimension, x1, y1, x1, y + (offset > 0 ? 1.5 : -1.5));
      Line(Pen::Dimension, x0, y, x1, y);
      for (const auto& [x, d] : {std::pair{x0, 1.0}, {x1, -1.0}}) {
        Line(Pen::Dimension, x, y, x + d * arrow, y + wing);
        Line(Pen::Dimension, x, y, x + d * arrow, y - wing);
      }
      Text(Pen::Dimension, (x0 + x1) / 2, y + 1, kText, value, Align::Centre);
    } else {
      const double x = x0 + offset;
      Line(Pen::Dimension, x0, y0, x + (offset > 0 ? 1.5 : -1.5), y0);
      Line(Pen::Dimension, x1, y1, x + (offset > 0 ? 1.5 : -1.5), y1);
      Line(Pen::Dimension, x, y0, x, y1);
      for (const auto& [y, d] : {std::pair{y0, 1.0}, {y1, -1.0}}) {
        Line(Pen::Dimension, x, y, x + wing, y + d * arrow);
        Line(Pen::Dimension, x, y, x - wing, y + d * arrow);
      }
      Text(Pen::Dimension, x - 1, (y0 + y1) / 2, kText, value, Align::Right);
    }
  }
  // The view's edges, true size `scale` times smaller, its (0, 0) at (ox, oy).
  void View(const ViewEdges& v, double ox, double oy, double scale) {
    for (const SheetLine& l : v.lines)
      Line(l.pen, ox + l.x0 / scale, oy + l.y0 / scale, ox + l.x1 / scale, oy + l.y1 / scale);
    for (const SheetCircle& c : v.circles)
      s_.circles.push_back({c.pen, ox + c.cx / scale, oy + c.cy / scale, c.r / scale});
    for (const SheetArc& a : v.arcs)
      s_.arcs.push_back({a.pen, ox + a.cx / scale, oy + a.cy / scale, a.r / scale, a.a0, a.a1});
  }

  static std::size_t Utf8Length(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

 private:
  Sheet& s_;
};

void HoleTable(Builder& b, const Plate& plate, double x0, double yTop) {
  double y = yTop;
  const auto row = [&](const std::array<std::string, std::size(kColumns)>& cells) {
    double x = x0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      b.Rect(Pen::Frame, x, y - kRowHeight, x + kColumns[i].width, y);
      if (!cells[i].empty())
        b.FittedText(x + 1, y - kRowHeight + 1.8, kSmall, kColumns[i].width - 2, cells[i]);
      x += kColumns[i].width;
    }
    y -= kRowHeight;
  };
  std::array<std::string, std::size(kColumns)> header;
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = kColumns[i].title;
  row(header);
  for (std::size_t i = 0; i < plate.holes.holes.size(); ++i) {
    const NumberedHole& n = plate.holes.holes[i];
    const Hole& h = n.hole;
    std::string qty;
    for (const HoleType& t : plate.holes.types)
      if (t.first == i) qty = std::to_string(t.count) + "x";
    const char* face =
        std::abs(h.direction[2]) > 0.5 ? (h.direction[2] < 0 ? "top" : "bottom") : "side";
    row({n.Label(), Mm(n.at[0]), Mm(n.at[1]), SectionsText(h),
         h.through ? std::string("THRU") : Mm(h.Depth()), KindName(h.kind), face,
         h.thread.empty() ? std::string() : h.thread + " x " + Mm(h.threadDepth), qty});
  }
}

void TitleBlock(Builder& b, const Plate& plate, const Sheet& sheet, const std::string& date,
                double x0, double y0) {
  // Cells: label, value, and their place in the block (x from its left, row from the top).
  struct Cell {
    const char* label;
    std::string value;
    double x, width;
    int row;
  };
  const auto& t = plate.texts;  // DESCRIPTION, DIMENSION, MATERIAL, TREATMENT, SUPPLIER, CODE
  const Cell cells[] = {
      {"DESCRIPTION", t[0], 0, 120, 0},
      {"POS.", plate.position > 0 ? std::to_string(plate.position) : "-", 120, 30, 0},
      {"QTY IN MOULD", std::to_string(plate.quantity), 150, 30, 0},
      {"DIMENSION", t[1], 0, 90, 1},
      {"MATERIAL", t[2], 90, 90, 1},
      {"TREATMENT", t[3], 0, 90, 2},
      {"SCALE", ScaleText(sheet.scale), 90, 45, 2},
      {"SHEET", sheet.paper, 135, 45, 2},
      {"CODE", t[5], 0, 135, 3},
      {"DATE", date, 135, 45, 3},
  };
  const double rowH = kTitleHeight / 4;
  for (const Cell& c : cells) {
    const double top = y0 + kTitleHeight - rowH * c.row;
    b.Rect(Pen::Frame, x0 + c.x, top - rowH, x0 + c.x + c.width, top);
    b.Text(Pen::Text, x0 + c.x + 1, top - kLabel - 1, kLabel, c.label);
    b.FittedText(x0 + c.x + 1.5, top - rowH + 1.8, kText, c.width - 3, c.value);
  }
}

}  // namespace

const char* LayerName(Pen pen) {
  switch (pen) {
    case Pen::Visible:
      return "VISIBLE";
    case Pen::Hidden:
      return "HIDDEN";
    case Pen::Centre:
      return "CENTRE";
    case Pen::Dimension:
      return "DIMENSIONS";
    case Pen::Text:
      return "TEXT";
    case Pen::Frame:
      return "FRAME";
  }
  return "0";
}

std::string ScaleText(double scale) {
  return scale >= 1 ? "1:" + Mm(scale) : Mm(1 / scale) + ":1";
}

PlateViews ProjectPlate(const Plate& plate) {
  return {ProjectView(plate.solid->shape, ViewSide::Top),
          ProjectView(plate.solid->shape, ViewSide::Front)};
}

Sheet LayOutSheet(const Plate& plate, const PlateViews& views, const std::string& date) {
  Sheet sheet;
  const Paper* chosen = nullptr;
  for (int pass = 0; pass < 2 && !chosen; ++pass)
    for (double scale : kScales) {
      for (const Paper& paper : kPapers) {
        const bool allowed = pass == 0 ? paper.width <= 594 : true;
        if (allowed && Fits(plate, paper, scale)) {
          chosen = &paper;
          sheet.scale = scale;
          break;
        }
      }
      if (chosen) break;
    }
  if (!chosen) {  // larger than A0 holds at 1:10: drawn on A0 at 1:10 regardless
    chosen = &kPapers[std::size(kPapers) - 1];
    sheet.scale = kScales[std::size(kScales) - 1];
  }
  sheet.paper = chosen->name;
  sheet.width = chosen->width;
  sheet.height = chosen->height;
  Builder b(sheet);
  const double fx0 = kLeft, fy0 = kMargin, fx1 = sheet.width - kMargin,
               fy1 = sheet.height - kMargin;
  b.Rect(Pen::Frame, fx0, fy0, fx1, fy1);

  // The right column: the title block at the bottom, the hole table above it.
  const double tx0 = fx1 - kTitleWidth;
  TitleBlock(b, plate, sheet, date, tx0, fy0);
  HoleTable(b, plate, tx0, fy1);

  // The views: the front view above the top view, both centred in what is left of the frame.
  const double s = sheet.scale;
  const auto& box = plate.holes.box;
  const auto [w, l, t] = Size(plate);
  const double areaX0 = fx0 + kDimSpace, areaX1 = tx0 - 5 - kDimSpace;
  const double left = (areaX0 + areaX1) / 2 - w / s / 2;
  const double usedH = (l + t) / s + kViewGap;
  const double bottom = (fy0 + kDimSpace + fy1 - kDimSpace) / 2 - usedH / 2;
  // Top view: its datum corner (box xmin, ymin) at (left, bottom).
  const double topOx = left - box[0] / s, topOy = bottom - box[1] / s;
  b.View(views.top, topOx, topOy, s);
  // Front view: X as in the top view, the plate's lowest face kViewGap above the top view.
  const double frontBottom = bottom + l / s + kViewGap;
  b.View(views.front, topOx, frontBottom - box[2] / s, s);

  b.Dimension(left, bottom, left + w / s, bottom, true, -9, Mm(w));
  b.Dimension(left, bottom, left, bottom + l / s, false, -9, Mm(l));
  b.Dimension(left, frontBottom, left, frontBottom + t / s, false, -9, Mm(t));
  b.Text(Pen::Text, left + 1, bottom + 1, kLabel, "X0 Y0");

  // Hole centres and numbers in the top view.
  for (const NumberedHole& n : plate.holes.holes) {
    const double cx = left + n.at[0] / s, cy = bottom + n.at[1] / s;
    const double r = n.hole.LargestDiameter() / 2 / s;
    const double arm = r + 1.5;
    if (std::abs(n.hole.direction[2]) > 0.5) {
      b.Line(Pen::Centre, cx - arm, cy, cx + arm, cy);
      b.Line(Pen::Centre, cx, cy - arm, cx, cy + arm);
    }
    b.Text(Pen::Text, cx + r * std::numbers::sqrt2 / 2 + 0.5,
           cy + r * std::numbers::sqrt2 / 2 + 0.5, kSmall, n.Label());
  }
  b.FittedText(fx0 + 2, frontBottom + t / s + 4, kText, tx0 - 5 - fx0 - 4,
               plate.Code().empty() ? "solid " + std::to_string(plate.solid->tag) : plate.Code());
  return sheet;
}

}  // namespace korvex::drawings
