// The envelope tables of the component families and the holes their pieces leave in one plate.
// Depths along a component's axis are measured from its insertion point (a screw's from its
// bearing face), positive into the stack; a plate's near and far faces are the depths at which the
// axis enters and leaves it.
#include "tests/drawings/component_envelopes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace korvex::drawings::test {
namespace {

using Row = std::map<std::string, double>;
using Tables = std::map<std::string, CatalogueTable>;

double Degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}
double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// Half-angle of the drill point of the pin holes.
constexpr double kPinDrillHalfAngle = 60;

// A component's axis: through (x, y), from the point at level z, running up (dz = 1) or down.
struct Axis {
  double x = 0, y = 0, z = 0, dz = 1;
  double Level(double depth) const { return z + dz * depth; }
  double Depth(double level) const { return (level - z) * dz; }
};

Axis FromInsert(const ComponentRecord& c, double sense = 1) {
  if (!c.hasInsert) throw std::runtime_error(c.code + " has no insert record");
  if (std::abs(std::abs(c.direction[2]) - 1) > 1e-9)
    throw std::runtime_error(c.code + " does not stand along Z");
  return {c.origin[0], c.origin[1], c.origin[2], sense * (c.direction[2] > 0 ? 1 : -1)};
}

bool Holds(const PlateBox& p, double x, double y) {
  return x > p.box[0] && x < p.box[3] && y > p.box[1] && y < p.box[4];
}

// The plate the axis is inside of at `depth`.
const PlateBox& PlateAt(const std::vector<PlateBox>& plates, const Axis& a, double depth,
                        const std::string& what) {
  const double z = a.Level(depth);
  for (const PlateBox& p : plates)
    if (Holds(p, a.x, a.y) && z > p.box[2] && z < p.box[5]) return p;
  throw std::runtime_error("no plate holds " + what);
}

// The mould plate of the ejection side, which every guide pillar and return pin ends in.
const PlateBox& EjectionMouldPlate(const std::vector<PlateBox>& plates) {
  for (const PlateBox& p : plates)
    if (p.code.rfind("K20", 0) == 0 && p.box[5] <= 1e-9) return p;
  throw std::runtime_error("no ejection mould plate");
}

// The two parting distances together: the clear gap between the two mould plates.
double PartingGaps(const std::vector<PlateBox>& plates) {
  double injectionBottom = 0;
  for (const PlateBox& p : plates)
    if (p.code.rfind("K20", 0) == 0 && p.box[2] >= -1e-9) injectionBottom = p.box[2];
  return injectionBottom - EjectionMouldPlate(plates).box[5];
}

double Near(const Axis& a, const PlateBox& p) {
  return std::min(a.Depth(p.box[2]), a.Depth(p.box[5]));
}
double Far(const Axis& a, const PlateBox& p) {
  return std::max(a.Depth(p.box[2]), a.Depth(p.box[5]));
}
double Thickness(const PlateBox& p) {
  return p.box[5] - p.box[2];
}

// The pieces are written from depth `from` to depth `to` along the axis.
struct Cut {
  double from, to, diameter, endDiameter;
};
Cut Cylinder(double from, double to, double diameter) {
  return {from, to, diameter, diameter};
}

// A drilling of `diameter` whose point's apex lies at depth `apex`: the full diameter up to the
// point, then the cone to the apex.
std::vector<Cut> PointedDrilling(double from, double apex, double diameter, double halfAngle) {
  const double point = diameter / 2 / std::tan(Radians(halfAngle));
  return {Cylinder(from, apex - point, diameter), {apex - point, apex, diameter, 0}};
}

Envelope Along(const Axis& a, const std::vector<Cut>& cuts) {
  Envelope e{a.x, a.y, {}};
  for (const Cut& c : cuts) {
    Piece p{a.Level(c.from), a.Level(c.to), c.diameter, c.endDiameter};
    if (p.lo > p.hi) {
      std::swap(p.lo, p.hi);
      std::swap(p.dLo, p.dHi);
    }
    e.pieces.push_back(p);
  }
  return e;
}

// ---- The families ------------------------------------------------------------------------------

// Socket-head screw, CODE "Z31/ D x L", from the bearing face its insert record stands on. The
// counterbore's depth is the record's: the lookup deepens it when no listed screw is long enough.
Envelope Z31(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const std::vector<double> n = Numbers(c.code);
  const double D = n.at(1), L = n.at(2);
  const Row& screw = t.at("Z31").Row({{"D", D}});
  const Row& rule = t.at("SHCS1").Row({{"RD1", D}});
  const Axis a = FromInsert(c);
  const double headDepth = c.values.at(7);
  const PlateBox& target = PlateAt(plates, a, L, c.code + "'s tip");
  const double tap = rule.at("RD4"), reach = D / 2 + L;
  const double apex = reach + tap / 2 / std::tan(Radians(rule.at("RA1")));
  std::vector<Cut> cuts{
      Cylinder(-headDepth, 0, screw.at("dk") + rule.at("RD2")),  // counterbore, plate it enters
      Cylinder(0, Near(a, target), D + rule.at("RD3")),          // clearance, plates it passes
  };
  if (apex < Far(a, target)) {  // tap drilling, plate it ends in
    for (const Cut& k : PointedDrilling(0, apex, tap, rule.at("RA1"))) cuts.push_back(k);
  } else {
    cuts.push_back(Cylinder(0, Far(a, target), tap));
  }
  return Along(a, cuts);
}

// The guide hole of a two-length pillar (Z00, Z03) in the ejection mould plate: through it, or,
// when even the shortest guiding length listed is longer than the plate and the gap, blind past it
// to D1/2 beyond the guiding length.
void AddGuideHole(std::vector<Cut>& cuts, const Axis& a, const std::vector<PlateBox>& plates,
                  double D1, double guiding, double hole) {
  const PlateBox& target = EjectionMouldPlate(plates);
  if (guiding > Thickness(target) + PartingGaps(plates)) {
    for (const Cut& k :
         PointedDrilling(0, Near(a, target) + guiding + D1 / 2, hole, kPinDrillHalfAngle))
      cuts.push_back(k);
  } else {
    cuts.push_back(Cylinder(0, Far(a, target), hole));
  }
}

// Guide pillar with a stub, CODE "Z00/ fixing/ D1x guiding"; its insert record points back at the
// stub, in the clamp plate behind the insertion point.
Envelope Z00(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const std::vector<double> n = Numbers(c.code);
  const double D1 = n.at(2), guiding = n.at(3);
  const Row& pin = t.at("Z00").Row({{"D1", D1}});
  const Row& rule = t.at("LP0").Row({{"RD1", D1}});
  const Axis a = FromInsert(c, -1);
  const PlateBox& behind = PlateAt(plates, a, -1e-3, c.code + "'s stub");
  const double fixing = pin.at("D3") + rule.at("RD3");
  std::vector<Cut> cuts{
      Cylinder(-Thickness(behind), 0, fixing),                                   // the clamp plate
      Cylinder(0, pin.at("K") + rule.at("RP1"), pin.at("D4") + rule.at("RD4")),  // collar pocket
      Cylinder(0, Near(a, EjectionMouldPlate(plates)), fixing),                  // plates it passes
  };
  AddGuideHole(cuts, a, plates, D1, guiding, D1 + rule.at("RD2"));
  return Along(a, cuts);
}

// Shouldered guide pillar, CODE "Z03/ collar/ D1x guiding", head first from the insertion point.
Envelope Z03(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const std::vector<double> n = Numbers(c.code);
  const double D1 = n.at(2), guiding = n.at(3);
  const Row& pin = t.at("Z03").Row({{"D1", D1}});
  const Row& rule = t.at("LP3").Row({{"RD1", D1}});
  const Axis a = FromInsert(c);
  std::vector<Cut> cuts{
      Cylinder(0, pin.at("K") + rule.at("RP1"), pin.at("D4") + rule.at("RD4")),  // head pocket
      Cylinder(0, Near(a, EjectionMouldPlate(plates)), pin.at("D3") + rule.at("RD3")),
  };
  AddGuideHole(cuts, a, plates, D1, guiding, D1 + rule.at("RD2"));
  return Along(a, cuts);
}

// Headed guide pillar, CODE "Z011/ D1x L": through the ejection mould plate, or, when even the
// shortest length listed reaches past it, blind to D1/2 beyond the pillar's end.
Envelope Z011(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const std::vector<double> n = Numbers(c.code);
  const double D1 = n.at(1), L = n.at(2);
  const Row& pin = t.at("Z011").Row({{"D1", D1}});
  const Row& rule = t.at("AP11").Row({{"RD1", D1}});
  const Axis a = FromInsert(c);
  const PlateBox& target = EjectionMouldPlate(plates);
  const double hole = D1 + rule.at("RD2");
  std::vector<Cut> cuts{
      Cylinder(0, pin.at("K") + rule.at("RP1"), pin.at("D4") + rule.at("RD4")),  // head pocket
      Cylinder(0, Near(a, target), D1 + rule.at("RD3")),                         // holding plate
  };
  if (L > Far(a, target)) {
    for (const Cut& k : PointedDrilling(Near(a, target), L + D1 / 2, hole, kPinDrillHalfAngle))
      cuts.push_back(k);
  } else {
    cuts.push_back(Cylinder(Near(a, target), Far(a, target), hole));
  }
  return Along(a, cuts);
}

// Guide bush, CODE "Z11/ L/ D1", collar first from the face of the plate it sits in.
Envelope Z11(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const double D1 = Numbers(c.code).at(2);
  const Row& bush = t.at("Z11").Row({{"D1", D1}});
  const Row& rule = t.at("LPB1").Row({{"RD1", D1}});
  const Axis a = FromInsert(c);
  return Along(
      a, {
             Cylinder(0, bush.at("K") + rule.at("RP1"), bush.at("D4") + rule.at("RD3")),  // collar
             Cylinder(0, Thickness(EjectionMouldPlate(plates)), bush.at("D3") + rule.at("RD2")),
         });
}

// Return pin, CODE "Z41/ D1 x length ordered", DIMENSION "D D1 x length fitted", from the head's
// foot; its insert record stands on the head's top. The bore is guided over the last RF1 x RD1
// of the ejection mould plate and wider below.
Envelope Z41(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const double D1 = Numbers(c.code).at(1), fitted = Numbers(c.dimension).at(1);
  const Row& pin = t.at("Z41").Row({{"D1", D1}});
  const Row& rule = t.at("CP1").Row({{"RD1", D1}});
  Axis a = FromInsert(c);
  a.z = a.Level(-pin.at("K"));
  const double guided = rule.at("RF1") * rule.at("RD1");
  return Along(a, {
                      Cylinder(0, pin.at("K") + rule.at("RP1"), pin.at("D2") + rule.at("RD3")),
                      Cylinder(0, Far(a, EjectionMouldPlate(plates)) - guided,
                               rule.at("RD1") + rule.at("RD2")),
                      Cylinder(0, fitted, rule.at("RD1")),
                  });
}

// Support column, CODE "Z551/ D x H", standing on the bottom plate with its spigot in it. It has no
// insert record: its axis is its box's centre.
Envelope Z551(const ComponentRecord& c, const Tables& t, const std::vector<PlateBox>& plates) {
  const std::vector<double> n = Numbers(c.code);
  const Row& column = t.at("Z551").Row({{"D", n.at(1)}, {"H", n.at(2)}});
  const Axis a{(c.box[0] + c.box[3]) / 2, (c.box[1] + c.box[4]) / 2, c.box[5] - n.at(2), -1};
  const PlateBox& bottom = PlateAt(plates, a, 1e-3, c.code + "'s spigot");
  return Along(a, {Cylinder(0, Thickness(bottom), column.at("D1"))});
}

double DiameterAt(const Piece& p, double z) {
  return p.dLo + (p.dHi - p.dLo) * (z - p.lo) / (p.hi - p.lo);
}

}  // namespace

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      std::size_t used = 0;
      out.push_back(std::stod(text.substr(i), &used));
      i += used;
    } else {
      ++i;
    }
  }
  return out;
}

std::map<std::string, CatalogueTable> ReadEnvelopeTables(const std::filesystem::path& dataDb) {
  return ReadCatalogueTables(dataDb, {{"Hasco", "Z00"},
                                      {"Hasco", "Z011"},
                                      {"Hasco", "Z03"},
                                      {"Hasco", "Z11"},
                                      {"Hasco", "Z31"},
                                      {"Hasco", "Z41"},
                                      {"Hasco", "Z551"},
                                      {"rule", "LP0"},
                                      {"rule", "LP3"},
                                      {"rule", "AP11"},
                                      {"rule", "LPB1"},
                                      {"rule", "SHCS1"},
                                      {"rule", "CP1"}});
}

Envelope EnvelopeOf(const ComponentRecord& c, const Tables& tables,
                    const std::vector<PlateBox>& plates) {
  const std::string family = c.code.substr(0, c.code.find('/'));
  if (family == "Z31") return Z31(c, tables, plates);
  if (family == "Z00") return Z00(c, tables, plates);
  if (family == "Z03") return Z03(c, tables, plates);
  if (family == "Z011") return Z011(c, tables, plates);
  if (family == "Z11") return Z11(c, tables, plates);
  if (family == "Z41") return Z41(c, tables, plates);
  if (family == "Z551") return Z551(c, tables, plates);
  throw std::runtime_error("no envelope table for " + c.code);
}

std::vector<ExpectedHole> HolesInPlate(const std::vector<Piece>& pieces, double z0, double z1) {
  constexpr double kSame = 1e-9, kSliver = 1e-3;
  std::vector<Piece> inside;
  std::vector<double> levels{z0, z1};
  for (const Piece& p : pieces) {
    const double lo = std::max(p.lo, z0), hi = std::min(p.hi, z1);
    if (hi - lo < kSliver) continue;
    inside.push_back({lo, hi, DiameterAt(p, lo), DiameterAt(p, hi)});
    levels.push_back(lo);
    levels.push_back(hi);
  }
  std::sort(levels.begin(), levels.end());

  // Stretch by stretch, the widest piece there; which piece it is joins the stretches of one cone.
  struct Stretch {
    Piece piece;
    std::size_t from;
  };
  std::vector<std::vector<Stretch>> runs;
  for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
    const double a = levels[k], b = levels[k + 1];
    if (b - a < kSame) continue;
    std::size_t widest = inside.size();
    for (std::size_t i = 0; i < inside.size(); ++i) {
      const Piece& p = inside[i];
      if (p.lo > a + kSame || p.hi < b - kSame) continue;
      const double mid = (a + b) / 2;
      if (widest == inside.size() || DiameterAt(p, mid) > DiameterAt(inside[widest], mid))
        widest = i;
    }
    if (widest == inside.size()) {
      if (!runs.empty() && !runs.back().empty()) runs.emplace_back();
      continue;
    }
    const Piece& w = inside[widest];
    for (const Piece& p : inside)
      if (p.lo <= a + kSame && p.hi >= b - kSame &&
          (DiameterAt(p, a) > DiameterAt(w, a) + kSame ||
           DiameterAt(p, b) > DiameterAt(w, b) + kSame))
        throw std::runtime_error("two pieces cross between z " + std::to_string(a) + " and " +
                                 std::to_string(b));
    if (runs.empty()) runs.emplace_back();
    std::vector<Stretch>& run = runs.back();
    const Piece here{a, b, DiameterAt(w, a), DiameterAt(w, b)};
    const bool cylinder = std::abs(here.dLo - here.dHi) < kSame;
    if (!run.empty() && std::abs(run.back().piece.hi - a) < kSame) {
      Stretch& last = run.back();
      const bool lastCylinder = std::abs(last.piece.dLo - last.piece.dHi) < kSame;
      if ((cylinder && lastCylinder && std::abs(last.piece.dHi - here.dLo) < 1e-6) ||
          (!cylinder && last.from == widest)) {
        last.piece.hi = b;
        last.piece.dHi = here.dHi;
        continue;
      }
    }
    run.push_back({here, widest});
  }

  std::vector<ExpectedHole> holes;
  for (const std::vector<Stretch>& run : runs) {
    if (run.empty()) continue;
    ExpectedHole hole;
    for (const Stretch& s : run) hole.sections.push_back(s.piece);
    hole.through = std::abs(hole.sections.front().lo - z0) < 1e-6 &&
                   std::abs(hole.sections.back().hi - z1) < 1e-6;
    // A cone closing to its apex at the closed end is the drill point, not a stretch to machine.
    if (!hole.through && hole.sections.size() > 1) {
      const bool topClosed = std::abs(hole.sections.back().hi - z1) > 1e-6;
      const Piece& end = topClosed ? hole.sections.back() : hole.sections.front();
      const double open = topClosed ? end.dLo : end.dHi, shut = topClosed ? end.dHi : end.dLo;
      if (shut < 1e-6 && open > 1e-6) {
        hole.pointAngle = 2 * Degrees(std::atan2(open / 2, end.hi - end.lo));
        if (topClosed)
          hole.sections.pop_back();
        else
          hole.sections.erase(hole.sections.begin());
      }
    }
    holes.push_back(std::move(hole));
  }
  return holes;
}

}  // namespace korvex::drawings::test
