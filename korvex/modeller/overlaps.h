// Solids that share volume: the check of a finished mould. Boxes prune the pairs before any
// boolean is computed. A screw (CODE starting "Z31") reaching into a plate (CODE starting "K") is
// its thread in the plate it holds: expected, and marked so.
#pragma once

#include <vector>

#include "korvex/host/document.h"

namespace korvex {

struct Overlap {
  SolidPtr first, second;  // first has the smaller tag
  double volumeMm3 = 0;
  bool screwThread = false;
};

// Pairs whose common volume exceeds `minVolumeMm3`, in tag order.
std::vector<Overlap> FindOverlaps(const Document& doc, double minVolumeMm3 = 1.0);

}  // namespace korvex
