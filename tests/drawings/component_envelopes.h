// What each component family's envelope cuts out of the plates, worked out in millimetres from the
// component's own records (its insert record, CODE and DIMENSION), the catalogue and rule rows of
// its size and the plates of the stack. Each family is a short table of round pieces along the
// component's axis: the counterbore or pocket in the plate it enters, the clearance through the
// plates it passes, the drilling in the plate it ends in with its point when that end is blind.
// The pieces of every component on one axis, clipped to one plate, are the holes that plate must
// show, stretch by stretch.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/drawings/catalogue_rows.h"

namespace korvex::drawings::test {

// The numbers of a DIMENSION or CODE text in order: " 296 x 346 x 86" gives 296, 346, 86, and
// "Z31/ 12 x 35" gives 31, 12, 35.
std::vector<double> Numbers(const std::string& text);

// The tables the envelopes read, from the catalogue's sources under data/DB.
std::map<std::string, CatalogueTable> ReadEnvelopeTables(const std::filesystem::path& dataDb);

struct PlateBox {
  std::string code;
  std::array<double, 6> box{};  // x0, y0, z0, x1, y1, z1, mm
};

// A component as the drawing records it.
struct ComponentRecord {
  std::string code, dimension;  // the MOULD record's CODE and DIMENSION
  std::array<double, 6> box{};  // mm
  bool hasInsert = false;
  std::array<double, 3> origin{0, 0, 0};     // the insert record's, mm
  std::array<double, 3> direction{0, 0, 1};  // the insert record's, unit
  std::map<int, double> values;              // the insert record's slots
};

// A stretch of a vertical axis from z = lo to z = hi, of diameter dLo at lo and dHi at hi (a cone
// where they differ).
struct Piece {
  double lo = 0, hi = 0, dLo = 0, dHi = 0;
};

struct Envelope {
  double x = 0, y = 0;  // the axis, mm
  std::vector<Piece> pieces;
};

// The envelope of one component; a std::runtime_error saying why when its records or the
// catalogue do not give one.
Envelope EnvelopeOf(const ComponentRecord& c, const std::map<std::string, CatalogueTable>& tables,
                    const std::vector<PlateBox>& plates);

// One hole a plate must have: its stretches from the bottom up (z absolute, mm), whether it is open
// at both faces, and the point angle (degrees) of a drilled blind end, 0 for none.
struct ExpectedHole {
  std::vector<Piece> sections;
  bool through = false;
  double pointAngle = 0;
};

// The holes the pieces on one axis leave in a plate lying from z0 to z1: at every level the
// widest piece there, neighbouring stretches of one diameter joined, a gap between two holes.
// A piece that reaches less than a micrometre into the plate leaves nothing to machine.
std::vector<ExpectedHole> HolesInPlate(const std::vector<Piece>& pieces, double z0, double z1);

}  // namespace korvex::drawings::test
