// The holes of one plate as a toolmaker reads them: measured from the plate's datum corner (the
// corner of its box with the least X, Y and Z), the thread of every hole a screw sits in, holes of
// the same sections grouped into lettered types (A, B, ...) and numbered within each (A1, A2, ...).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "korvex/drawings/holes.h"
#include "korvex/host/document.h"

namespace korvex::drawings {

// A screw of the drawing: a solid whose "MOULD" DIMENSION reads "M <size> ...", with its axis.
struct Screw {
  RoundAxis axis;
  std::string size;  // "M12"
};
std::vector<Screw> FindScrews(const Document& doc);

// The M size of a DIMENSION text ("M 12 x 35" gives "M12"), or "" when it names none.
std::string ScrewSize(const std::string& dimension);

// Where a screw lies on a hole's axis, the narrowest stretch it reaches into that is narrower
// than the screw is tapped, as deep as the screw reaches into it.
void AddThreads(std::vector<Hole>& holes, const std::vector<Screw>& screws);

struct NumberedHole {
  Hole hole;
  std::string type;                   // "A"
  int number = 0;                     // 1, 2, ... within its type
  std::array<double, 3> at{0, 0, 0};  // the entry from the datum corner, mm
  std::string Label() const { return type + std::to_string(number); }
};

struct HoleType {
  std::string letter;
  int count = 0;
  std::size_t first = 0;  // index of the type's first hole in PlateHoles::holes
};

struct PlateHoles {
  std::array<double, 6> box{};      // the plate's box, mm
  std::vector<NumberedHole> holes;  // by type, then number
  std::vector<HoleType> types;      // in letter order
};

// Holes are ordered by X, then Y from the datum; types get their letters in that order.
PlateHoles NumberHoles(std::vector<Hole> holes, const std::array<double, 6>& boxMm);
PlateHoles HolesOfPlate(const SolidEntity& plate, const std::vector<Screw>& screws);

// Spreadsheet-style letters: A .. Z, AA, AB, ...
std::string TypeLetter(std::size_t index);

}  // namespace korvex::drawings
