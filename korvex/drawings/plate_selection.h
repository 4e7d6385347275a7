// Which solids of a drawing get a plate drawing, with what the sheets and the machining list say
// about each: its "MOULD" texts, its position number and quantity from the bill of materials, and
// its numbered holes.
#pragma once

#include <string>
#include <vector>

#include "korvex/drawings/plate_holes.h"
#include "korvex/host/document.h"

namespace korvex::drawings {

struct PlateSelection {
  // Codes (or their beginnings, "K20") to draw; empty: every plate.
  std::vector<std::string> only;
  // Every solid, not only those whose CODE is a plate code (begins with "K").
  bool all = false;
};

struct Plate {
  SolidPtr solid;
  std::vector<std::string> texts;  // DESCRIPTION .. CODE as in the bill of materials (kBomKeys)
  int position = 0;                // 1-based row of its CODE in the bill of materials; 0 for none
  int quantity = 0;                // solids of its CODE in the drawing
  PlateHoles holes;
  const std::string& Code() const { return texts.back(); }
  // For file names: the CODE up to its first "/" (or "solid"), with the tag.
  std::string ShortName() const;
};

bool IsPlateCode(const std::string& code);

// The chosen solids in tag order, with their holes found.
std::vector<Plate> SelectPlates(const Document& doc, const PlateSelection& selection);

}  // namespace korvex::drawings
