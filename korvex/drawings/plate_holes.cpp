// Threads from the screws on a hole's axis, then types and numbers of a plate's holes.
#include "korvex/drawings/plate_holes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "korvex/modeller/shapes.h"

namespace korvex::drawings {
namespace {

double Dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The screw lies on the hole's axis: parallel, and its point on the hole's line.
bool OnAxis(const Hole& hole, const RoundAxis& axis) {
  // Both directions are unit vectors, so the product is the cosine of their angle. The inner abs
  // accepts a screw pointing either way; the tolerance allows about 0.00004 radians of tilt.
  if (std::abs(std::abs(Dot(hole.direction, axis.direction)) - 1) > 1e-9) return false;
  std::array<double, 3> off{};
  for (int k = 0; k < 3; ++k) off[k] = axis.point[k] - hole.entry[k];
  // Taking away the part of the offset that runs along the hole leaves the sideways distance,
  // which may be at most 0.001 mm. How far along the axis the screw lies does not matter here.
  const double along = Dot(off, hole.direction);
  double miss = 0;
  for (int k = 0; k < 3; ++k) miss += std::pow(off[k] - along * hole.direction[k], 2);
  return std::sqrt(miss) <= 1e-3;
}

std::string Rounded(double v) {
  char text[32];
  // Values that would print as "-0.000" are made 0 first, or two equal holes could get different
  // keys.
  std::snprintf(text, sizeof text, "%.3f", std::abs(v) < 5e-4 ? 0.0 : v);
  return text;
}

// Holes alike for the tool shop: same kind, sections, point, thread and side of entry.
std::string TypeKey(const Hole& h) {
  // Compared as text to three decimals, so that numeric noise does not split a type. The direction
  // is part of the key: the same hole drilled from the opposite face is another type. The position
  // is left out.
  std::string key = KindName(h.kind);
  for (int k = 0; k < 3; ++k) key += " " + Rounded(h.direction[k]);
  for (const HoleSection& s : h.sections)
    key += "|" + Rounded(s.diameter) + "x" + Rounded(s.length) + ">" + Rounded(s.endDiameter);
  key += "|" + Rounded(h.pointAngle) + "|" + h.thread + "x" + Rounded(h.threadDepth);
  return key;
}

}  // namespace

std::string ScrewSize(const std::string& dimension) {
  std::size_t i = dimension.find_first_not_of(' ');
  if (i == std::string::npos || dimension[i] != 'M') return "";
  i = dimension.find_first_not_of(' ', i + 1);
  if (i == std::string::npos) return "";
  // For "M 12 x 35" the number starts at index 2 and ends at 4, giving "M12"; "M8x1.25" stops at
  // the x and gives "M8".
  const std::size_t end = dimension.find_first_not_of("0123456789.", i);
  const std::string number = dimension.substr(i, end == std::string::npos ? end : end - i);
  // At least one digit is required, because AddThreads hands the text after the M to std::stod,
  // which throws when it finds no number.
  if (number.empty() || number.find_first_of("0123456789") == std::string::npos) return "";
  return "M" + number;
}

std::vector<Screw> FindScrews(const Document& doc) {
  std::vector<Screw> screws;
  for (const SolidPtr& s : doc.Solids()) {
    const AttributeData* record = s->MouldRecord();
    const std::string* dimension = record ? record->Text("DIMENSION") : nullptr;
    if (!dimension) continue;
    Screw screw;
    screw.size = ScrewSize(*dimension);
    // The size is tested first, so the axis is searched only for solids whose text names a screw.
    if (screw.size.empty() || !FindRoundAxis(s->shape, screw.axis)) continue;
    screws.push_back(std::move(screw));
  }
  return screws;
}

void AddThreads(std::vector<Hole>& holes, const std::vector<Screw>& screws) {
  for (Hole& hole : holes)
    for (const Screw& screw : screws) {
      if (!OnAxis(hole, screw.axis)) continue;
      const double nominal = std::stod(screw.size.substr(1));
      // The screw's extent measured from the hole's entry along the hole's direction.
      std::array<double, 3> off{};
      for (int k = 0; k < 3; ++k) off[k] = screw.axis.point[k] - hole.entry[k];
      const double base = Dot(off, hole.direction);
      // An antiparallel screw runs against the hole, so its extent is mirrored: with base 10, from
      // 0 and to 35 it covers -25 to 10 along the hole. The min and max below put the ends back in
      // order.
      const double sign = Dot(hole.direction, screw.axis.direction) > 0 ? 1 : -1;
      const double a = base + sign * screw.axis.from, b = base + sign * screw.axis.to;
      const double reachFrom = std::min(a, b), reachTo = std::max(a, b);
      double at = 0;
      for (const HoleSection& s : hole.sections) {
        const double from = at, to = at + s.length;
        at = to;
        // A stretch as wide as the screw or wider only lets it pass: an M12 screw goes through
        // 13.5 and can be tapped into 10.2.
        if (s.IsCone() || s.diameter >= nominal) continue;
        // The overlap of the stretch with the screw's reach. A stretch from 0 to 24 and a screw
        // from -25 to 20 give a thread 20 deep; ends that merely touch give nothing.
        const double tapped = std::min(to, reachTo) - std::max(from, reachFrom);
        if (tapped <= 1e-3) continue;
        hole.thread = screw.size;
        hole.threadDepth = tapped;
        break;
      }
    }
}

std::string TypeLetter(std::size_t index) {
  std::string letters;
  ++index;
  while (index > 0) {
    // There is no letter for zero, so one is taken off before each digit: 25 gives Z, and 26 gives
    // A with 1 carried over, hence AA.
    --index;
    letters.insert(letters.begin(), static_cast<char>('A' + index % 26));
    index /= 26;
  }
  return letters;
}

PlateHoles NumberHoles(std::vector<Hole> holes, const std::array<double, 6>& box) {
  PlateHoles plate;
  plate.box = box;
  std::vector<NumberedHole> numbered;
  for (Hole& h : holes) {
    NumberedHole n;
    // Must be read before h is moved from on the next line.
    for (int k = 0; k < 3; ++k) n.at[k] = h.entry[k] - box[k];
    n.hole = std::move(h);
    numbered.push_back(std::move(n));
  }
  // Comparing rounded values keeps holes of one column together: X 10 and 10.0000001 count as
  // equal, and Y decides.
  const auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
  std::stable_sort(numbered.begin(), numbered.end(),
                   [&](const NumberedHole& a, const NumberedHole& b) {
                     if (rounded(a.at[0]) != rounded(b.at[0])) return a.at[0] < b.at[0];
                     if (rounded(a.at[1]) != rounded(b.at[1])) return a.at[1] < b.at[1];
                     return a.at[2] < b.at[2];
                   });
  std::map<std::string, std::size_t> typeOf;
  std::vector<int> counts;
  for (NumberedHole& n : numbered) {
    // emplace leaves a known key's index alone and gives a new key the next free one. Keys P, Q, P
    // in position order become A1, B1, A2.
    auto [it, isNew] = typeOf.emplace(TypeKey(n.hole), counts.size());
    if (isNew) counts.push_back(0);
    n.type = TypeLetter(it->second);
    n.number = ++counts[it->second];
  }
  // Stability keeps the numbers ascending within each type. Shorter letters come first, or AA
  // would sort before B.
  std::stable_sort(
      numbered.begin(), numbered.end(), [](const NumberedHole& a, const NumberedHole& b) {
        return a.type.size() != b.type.size() ? a.type.size() < b.type.size() : a.type < b.type;
      });
  plate.holes = std::move(numbered);
  for (std::size_t i = 0; i < plate.holes.size(); ++i) {
    const NumberedHole& n = plate.holes[i];
    // Equal types are now adjacent, so a change of letter starts a new entry, with i as its first
    // hole.
    if (plate.types.empty() || plate.types.back().letter != n.type)
      plate.types.push_back({n.type, 0, i});
    ++plate.types.back().count;
  }
  return plate;
}

PlateHoles HolesOfPlate(const SolidEntity& plate, const std::vector<Screw>& screws) {
  std::array<double, 6> box = shapes::BoundingBox(plate.shape);
  // The shape is in metres, whereas FindHoles already returns millimetres.
  for (double& v : box) v *= 1000;
  std::vector<Hole> holes = FindHoles(plate.shape);
  // Threads must be set before numbering, since they are part of the type key. SelectPlates runs
  // this for several plates at once with the same screws, which are only read.
  AddThreads(holes, screws);
  return NumberHoles(std::move(holes), box);
}

}  // namespace korvex::drawings
